// harness.cpp: running the built programs in scratch directories.
//
// A run has three steps: startchild() forks the program with its three standard streams on pipes,
// Pump feeds its input piece by piece while it collects both outputs, and reap() waits for its
// end. The pipe to the program's input is non-blocking, so a piece the program is slow to read
// never stops the outputs from being drained or the time-out from being kept.
#include "tests/support/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace e2e {

std::string bin(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return std::string(TEST_BIN_DIR) + "/" + name;
}

std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

using Clock = std::chrono::steady_clock;

// A started program: its pid and the parent's ends of its three pipes (-1 once closed).
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

// msleft(until): the whole milliseconds from now until then; 0 once it has passed.
int msleft(Clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// closefd(fd): closes fd unless it is closed already, and marks it closed.
void closefd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// faketimelibrary(): the path of faketime's preload library, "" when it is not where Debian puts it.
std::string faketimelibrary() {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib",
                          "/usr/local/lib"}) {
    std::string path = std::string(dir) + "/faketime/libfaketime.so.1";
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

// faketime's library gives the first process of each run a semaphore and a shared memory of its
// own in /dev/shm, named for its pid, and removes them only when that process image exits: a run
// that exec()s another program or is killed leaves them behind, some two thousand a whole suite.
// A later process that gets the same pid finds them in its way (the faketime command then ends
// at once with no output). So the child removes any left under its own pid before
// it starts the program (they cannot be a live process's: the pid is the child's), and the test
// process removes those of every run it started when it ends, once no run can use them.
void removeclockleftovers(pid_t pid) {
  for (const char* form : {"/dev/shm/faketime_shm_%ld", "/dev/shm/sem.faketime_sem_%ld"}) {
    char name[64];
    std::snprintf(name, sizeof name, form, static_cast<long>(pid));
    unlink(name);
  }
}

class ClockLeftovers {
 public:
  void add(pid_t pid) { pids_.push_back(pid); }
  ~ClockLeftovers() {
    for (pid_t pid : pids_) removeclockleftovers(pid);
  }

 private:
  std::vector<pid_t> pids_;
};

ClockLeftovers& clockleftovers() {
  static ClockLeftovers leftovers;
  return leftovers;
}

// startchild(r): the program of r started in its directory with its environment and clock.
// Throws std::runtime_error when no pipe or process can be made; a program that cannot be
// executed ends with exit code 127 (126 when its directory is missing).
Child startchild(const Run& r) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");

  // The program runs with faketime's library preloaded rather than under the faketime command,
  // which stays in between as a parent process: signals sent to the pid must reach the program.
  bool faked = !r.faketime.empty() || !r.clockfile.empty();
  std::string fakelib = faked ? faketimelibrary() : "";
  if (!r.clockfile.empty() && fakelib.empty()) {
    throw std::runtime_error("a clock file needs faketime's library, which is not installed");
  }
  std::vector<std::string> argv;
  if (!r.faketime.empty() && fakelib.empty()) {
    argv = {"faketime", "-f", r.faketime};
  }
  argv.push_back(bin(r.program));
  argv.insert(argv.end(), r.args.begin(), r.args.end());

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    signal(SIGPIPE, SIG_DFL);  // the test process ignores it; the program must not inherit that
    if (!r.dir.empty() && chdir(r.dir.c_str()) != 0) _exit(126);
    // faketime's library is preloaded ahead of the sanitizer runtime; that is harmless here.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    setenv("TZ", "UTC", 0);
    if (!fakelib.empty()) removeclockleftovers(getpid());
    if (!r.clockfile.empty()) {
      // FAKETIME would win over the file; without the cache the file is read on every call.
      setenv("LD_PRELOAD", fakelib.c_str(), 1);
      unsetenv("FAKETIME");
      setenv("FAKETIME_TIMESTAMP_FILE", r.clockfile.c_str(), 1);
      setenv("FAKETIME_NO_CACHE", "1", 1);
    } else if (!fakelib.empty()) {
      setenv("LD_PRELOAD", fakelib.c_str(), 1);
      setenv("FAKETIME", r.faketime.c_str(), 1);
    }
    for (const auto& [k, v] : r.env) setenv(k.c_str(), v.c_str(), 1);
    if (r.uid != 0 && (setgroups(0, nullptr) != 0 || setgid(r.gid) != 0 || setuid(r.uid) != 0)) {
      _exit(125);
    }
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  if (!fakelib.empty()) clockleftovers().add(pid);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program that stops reading its input must cost the test a failed write, not its life.
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
  return Child{pid, in[1], out[0], err[0]};
}

// The input and output side of one run: which piece is next and when it is due, what of it is
// still to be written, and both outputs so far.
class Pump {
 public:
  Pump(const Run& r, Child& c) : r_(r), c_(c) {
    start_ = Clock::now();
    deadline_ = start_ + std::chrono::milliseconds(r.timeoutms);
    lastsent_ = start_;
    if (r_.input.empty()) allsent();
  }

  // pumpall(res): feeds the input and collects the outputs into res until the program has closed
  // both outputs or the time-out has killed it.
  void pumpall(Result& res) {
    while (c_.out >= 0 || c_.err >= 0) {
      feed(res);
      // The tick sees all the output that came before it, so a clock it moves never runs ahead
      // of what the program has shown.
      bool tickstop = r_.tick && r_.tick(res.out);
      if (!termsent_ && (tickstop || (termarmed_ && Clock::now() >= termat_))) {
        kill(c_.pid, SIGTERM);
        termsent_ = true;
      }
      if (Clock::now() >= deadline_) {
        kill(c_.pid, SIGKILL);
        res.timedout = true;
        break;
      }
      wait(res);
    }
    closefd(c_.in);
    closefd(c_.out);
    closefd(c_.err);
  }

 private:
  // due(res): when the next piece may go; Clock::time_point::max() while it waits for a text.
  Clock::time_point due(const Result& res) {
    const Keys& k = r_.input[piece_];
    if (k.after.empty()) return lastsent_ + std::chrono::milliseconds(k.delayms);
    if (!seen_) {
      if (res.out.find(k.after, mark_) == std::string::npos) return Clock::time_point::max();
      seen_ = true;
      seenat_ = Clock::now();
    }
    return seenat_ + std::chrono::milliseconds(k.delayms);
  }

  // feed(res): starts the next piece when it is due and writes what the pipe takes of it. When
  // the program has closed its input, the rest of the input is dropped.
  void feed(const Result& res) {
    if (pending_.empty() && piece_ < r_.input.size() && Clock::now() >= due(res)) {
      pending_ = r_.input[piece_].bytes;
      if (pending_.empty()) finishpiece(res);
    }
    while (!pending_.empty() && c_.in >= 0) {
      ssize_t n = ::write(c_.in, pending_.data(), pending_.size());
      if (n > 0) {
        pending_.erase(0, static_cast<size_t>(n));
        if (pending_.empty()) finishpiece(res);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        if (n < 0 && errno != EAGAIN) {
          closefd(c_.in);
          pending_.clear();
          piece_ = r_.input.size();
          allsent();
        }
        break;
      }
    }
  }

  void finishpiece(const Result& res) {
    ++piece_;
    lastsent_ = Clock::now();
    mark_ = res.out.size();
    seen_ = false;
    if (piece_ == r_.input.size()) allsent();
  }

  // allsent(): the input is over: closes it unless it is to stay open, and arms the SIGTERM.
  void allsent() {
    if (!r_.keepstdin) closefd(c_.in);
    if (r_.termafterms >= 0 && !termarmed_) {
      termarmed_ = true;
      termat_ = Clock::now() + std::chrono::milliseconds(r_.termafterms);
    }
  }

  // wait(res): waits for output, for room in the input pipe while a piece is pending, or for the
  // next thing due, and takes in what output came.
  void wait(Result& res) {
    int ms = msleft(deadline_);
    if (pending_.empty() && piece_ < r_.input.size()) {
      Clock::time_point next = due(res);
      // A piece waiting for a text is looked at again whenever output comes.
      if (next != Clock::time_point::max()) ms = std::min(ms, msleft(next));
    }
    if (termarmed_ && !termsent_) ms = std::min(ms, msleft(termat_));
    if (r_.tick) ms = std::min(ms, r_.tickms);
    pollfd fds[3];
    int nfds = 0;
    if (c_.out >= 0) fds[nfds++] = {c_.out, POLLIN, 0};
    if (c_.err >= 0) fds[nfds++] = {c_.err, POLLIN, 0};
    if (c_.in >= 0 && !pending_.empty()) fds[nfds++] = {c_.in, POLLOUT, 0};
    if (poll(fds, nfds, std::max(ms, 1)) <= 0) return;
    for (int i = 0; i < nfds; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == c_.out) drain(c_.out, res.out);
      else if (fds[i].fd == c_.err) drain(c_.err, res.err);
    }
  }

  // drain(fd, into): appends what fd holds; closes fd at its end or on an error.
  static void drain(int& fd, std::string& into) {
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      closefd(fd);
    }
  }

  const Run& r_;
  Child& c_;
  Clock::time_point start_, deadline_, lastsent_, seenat_, termat_;
  size_t piece_ = 0;         // the next piece to start
  std::string pending_;      // what of the current piece is still to be written
  size_t mark_ = 0;          // the output's length when the last piece was sent
  bool seen_ = false;        // the next piece's `after` text has been seen
  bool termarmed_ = false, termsent_ = false;
};

// reap(pid, deadline, res): the exit code of the child once it has ended; 128 + signal when a
// signal ended it. A child that has closed both outputs but goes on past the deadline (one that
// ignores SIGTERM, its outputs sent elsewhere) is killed then, and res says it timed out.
int reap(pid_t pid, std::chrono::steady_clock::time_point deadline, Result& res) {
  int status = 0;
  for (;;) {
    pid_t ended = waitpid(pid, &status, res.timedout ? 0 : WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (ended == 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      res.timedout = true;
    } else if (ended == 0) {
      usleep(2000);
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Result run(const Run& r) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.timeoutms);
  Child c = startchild(r);
  Result res;
  Pump(r, c).pumpall(res);
  res.code = reap(c.pid, deadline, res);
  return res;
}

Background::Background(Run r) {
  r.tick = [this](const std::string& out) {
    std::lock_guard<std::mutex> lock(m_);
    if (out.size() != out_.size()) {
      out_ = out;
      cv_.notify_all();
    }
    return stopping_;
  };
  thread_ = std::thread([this, r] {
    Result res = run(r);
    std::lock_guard<std::mutex> lock(m_);
    result_ = res;
    out_ = res.out;
    done_ = true;
    cv_.notify_all();
  });
}

Background::~Background() {
  stop();
  if (thread_.joinable()) thread_.join();
}

bool Background::waitfor(const std::string& text, int ms, size_t from) {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    return done_ || (out_.size() > from && out_.find(text, from) != std::string::npos);
  }) && out_.size() > from && out_.find(text, from) != std::string::npos;
}

std::string Background::out() {
  std::lock_guard<std::mutex> lock(m_);
  return out_;
}

Result Background::stop() {
  {
    std::unique_lock<std::mutex> lock(m_);
    stopping_ = true;
    cv_.wait(lock, [&] { return done_; });
  }
  if (thread_.joinable()) thread_.join();
  return result_;
}

bool Background::ended() {
  std::lock_guard<std::mutex> lock(m_);
  return done_;
}

const std::string DEMOSITE = std::string(TEST_SOURCE_DIR) + "/examples/site";

void copydemosite(const Scratch& s, Stories stories, const std::string& site) {
  namespace fs = std::filesystem;
  if (stories == Stories::ASIS) {
    fs::copy(site, s.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(s.path("feed"));
    return;
  }
  for (const auto& e : fs::directory_iterator(site)) {
    if (e.is_regular_file()) fs::copy_file(e.path(), s.path(e.path().filename()));
  }
  fs::create_directories(s.path("feed"));
  for (const auto& e : fs::directory_iterator(site + "/stories")) {
    if (e.path().extension() != ".TSN") continue;  // the directory's own notes are no story
    fs::copy_file(e.path(), s.path("feed/" + e.path().filename().string()));
  }
}

Result runin(const Scratch& s, const std::string& program, std::vector<std::string> args) {
  Run r;
  r.program = program;
  r.args = std::move(args);
  r.dir = s.dir();
  return run(r);
}

Site::Site() {
  s.write("TEAMS.DAT", " NYY          Yank A\n BOS          Bost A\n");
  s.write("WIZARD.BAT", "echo wizard >> WIZARD.LOG\n");
  s.write("BEEP.BAT", "echo \"beep $*\" >> BEEP.LOG\n");
  s.write("NEWDAY.BAT", "echo \"$1\" >> NEWDAY.LOG\n");
}

Result Site::run(std::vector<std::string> args, std::vector<Keys> keys, const std::string& clock,
                 const Options& options) const {
  Run r;
  static_cast<Options&>(r) = options;
  r.program = "sports";
  r.args = std::move(args);
  r.dir = s.dir();
  r.input = std::move(keys);
  r.faketime = clock;
  return e2e::run(r);
}

int Site::lines(const std::string& name) const {
  std::string t = s.read(name);
  return static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

}  // namespace e2e
