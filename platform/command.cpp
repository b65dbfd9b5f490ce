// command.cpp: the DOS command interpreter.
//
// Only three kinds of command line are ever handed to the layer: a batch file with its words
// (bare, or behind "c:\command.com /c"), "DEL mask", and "c:\command.com" alone for the
// operator's shell. A batch file runs as `/bin/sh NAME ARGS...` with the words passed as separate
// arguments, so nothing in a command line built from data is ever read by a shell; DEL is done
// here with the directory search. The child gets /dev/null as its standard input so a batch file
// can never eat the operator's keys, and a process group of its own, so that the whole of it can
// be ended when the program must stop and the batch file does not end within its grace.
#include "platform/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/dirsearch.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr const char* INTERPRETER = "c:\\command.com";

// After a stop signal a running batch file has this long to end by itself; then its process group
// gets SIGTERM, and SIGKILL when it is still there KILLWAITMS later.
constexpr int STOPGRACEMS = 5000;
constexpr int KILLWAITMS = 1000;
// The longest a wait for a batch file goes without looking at the stop flag, for a stop signal
// that comes just before the wait begins.
constexpr int STOPCHECKMS = 100;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// words(s): s split at runs of blanks.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !blank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// exitstatus(status): a wait status as runcommand reports it: the exit code, 128 + the signal
// when one ended the child; -1 for anything else.
int exitstatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// waitfor(pid): waits for a child; its exitstatus, or -1 on error.
int waitfor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exitstatus(status);
}

// reaped(pid, rc): true when the child has ended, its exitstatus in rc, or cannot be waited for
// (rc -1). Does not wait.
bool reaped(pid_t pid, int& rc) {
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  if (r == pid) {
    rc = exitstatus(status);
    return true;
  }
  if (r < 0 && errno != EINTR) {
    rc = -1;
    return true;
  }
  return false;
}

// pausefor(pidfd, ms): waits up to ms for the child behind pidfd to end (without a pidfd, a
// moment); a signal cuts the wait short.
void pausefor(int pidfd, int ms) {
  if (pidfd >= 0) {
    struct pollfd p = {pidfd, POLLIN, 0};
    poll(&p, 1, ms);
    return;
  }
  struct timespec ts = {0, 20 * 1000000L};
  nanosleep(&ts, nullptr);
}

// waitbatch(pid): waits for a batch file and returns its exitstatus, -1 on error. Once a stop
// signal has come (see catchstopsignals) the batch file has STOPGRACEMS left to end; then its
// process group is ended, so a batch file that hangs never holds up the end of the run.
int waitbatch(pid_t pid) {
  using Clock = std::chrono::steady_clock;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int rc = -1;
  bool stopping = false;
  Clock::time_point deadline;
  bool ended = false;
  while (!(ended = reaped(pid, rc))) {
    int ms = STOPCHECKMS;
    if (stoprequested()) {
      if (!stopping) deadline = Clock::now() + std::chrono::milliseconds(STOPGRACEMS);
      stopping = true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      ms = static_cast<int>(std::min<long long>(left.count(), STOPCHECKMS));
    }
    pausefor(pidfd, ms);
  }
  if (!ended) {
    kill(-pid, SIGTERM);
    auto killat = Clock::now() + std::chrono::milliseconds(KILLWAITMS);
    while (!(ended = reaped(pid, rc)) && Clock::now() < killat) pausefor(pidfd, STOPCHECKMS);
    if (!ended) {
      kill(-pid, SIGKILL);
      rc = waitfor(pid);
    }
  }
  // After a stop nothing the batch file started may outlive the run.
  if (stopping) kill(-pid, SIGKILL);
  if (pidfd >= 0) close(pidfd);
  return rc;
}

// runbatch(line): runs /bin/sh NAME ARGS... with /dev/null as standard input, in a process group
// of its own, and waits (see waitbatch). A batch file that is not there is skipped without a
// word, as the programs expect of a missing one; after a stop signal no batch file is started.
int runbatch(const std::string& line) {
  std::vector<std::string> argv = words(line);
  if (argv.empty()) return 0;
  if (stoprequested()) return -1;
  std::string name = resolvename(argv[0]);
  struct stat st;
  // A batch file is a file the shell opens: a link the layer would not follow counts as missing.
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || linkrefused(name)) return 127;
  // A name beginning with "-" would be read by the shell as an option.
  if (name[0] == '-') name = "./" + name;
  argv[0] = name;
  argv.insert(argv.begin(), "sh");

  // Everything the child needs is built before fork: after it only exec-safe calls are made.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // The batch file's console lines come after what the program has written of its own.
  flushconsole();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);  // the program may ignore it; its batch files must not inherit that
    signal(SIGXFSZ, SIG_DFL);  // ignored by the program (nofilesizesignal), likewise
    // A group of its own is a background group of the program's terminal, where the kernel
    // stops a process that reads the terminal, changes its settings or (under "stty tostop")
    // writes to it; a stopped batch file would hold the program up for good. Ignored, these
    // stops do not happen: the writes go through and a read fails. The shell keeps them ignored.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != 0) {
      dup2(null, 0);
      close(null);
    } else if (null < 0) {
      close(0);
    }
    execv("/bin/sh", cargv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so the group exists before any kill of it
  return waitbatch(pid);
}

// runshell(): the operator's interactive shell ($SHELL, else /bin/sh; /bin/sh also when $SHELL
// cannot be started) on the terminal, in its normal mode. Like system(), the caller ignores the
// keyboard's interrupt and quit signals while the shell runs, so a Ctrl-C typed at the shell does
// not stop the program beneath it.
int runshell() {
  const char* env = std::getenv("SHELL");
  std::string shell = (env && *env) ? env : "/bin/sh";
  std::string arg0 = shell;
  std::vector<char*> cargv = {arg0.data(), nullptr};
  std::string fallback = "/bin/sh";
  std::vector<char*> fallbackargv = {fallback.data(), nullptr};

  struct sigaction ign {}, oldint {}, oldquit {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &oldint);
  sigaction(SIGQUIT, &ign, &oldquit);
  consolesuspend();
  flushconsole();
  pid_t pid = fork();
  int rc = -1;
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execv(shell.c_str(), cargv.data());
    execv(fallback.c_str(), fallbackargv.data());
    _exit(127);
  }
  if (pid > 0) rc = waitfor(pid);
  consoleresume();
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGQUIT, &oldquit, nullptr);
  return rc;
}

// runline(line): a command as command.com would take it after "/c": DEL or a batch file.
int runline(const std::string& line) {
  std::string s = trim(line);
  if (startswithnocase(s, "del") && (s.size() == 3 || blank(s[3]))) {
    return delfiles(trim(s.substr(3))) >= 0 ? 0 : 1;
  }
  return runbatch(s);
}

}  // namespace

int runcommand(const std::string& cmdline) {
  closeappends();  // the command may move or read the logs: none is held open while it runs
  std::string s = trim(cmdline);
  if (startswithnocase(s, INTERPRETER)) {
    std::string rest = trim(s.substr(std::string(INTERPRETER).size()));
    if (rest.empty()) return runshell();
    if (rest.size() >= 2 && rest[0] == '/' && asciilower(rest[1]) == 'c') return runline(rest.substr(2));
    return -1;  // no other use of the interpreter is known to the programs
  }
  return runline(s);
}

int delfiles(const std::string& mask) {
  // Only the last name counts: whatever directory a mask names, DEL works in this one.
  size_t cut = mask.find_last_of("/\\");
  std::string name = trim(cut == std::string::npos ? mask : mask.substr(cut + 1));
  if (name.empty()) return 0;
  std::vector<std::string> doomed;
  DirSearch search(".", name);
  FindEntry e;
  while (search.next(e)) {
    if (!(e.attrib & FA_RDONLY)) doomed.push_back(e.name);  // DEL spares read-only files
  }
  int count = 0;
  for (const auto& n : doomed) {
    if (faultunlink(n.c_str()) == 0) ++count;
  }
  return count;
}

}  // namespace platform
