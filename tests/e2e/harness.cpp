// harness.cpp: running the built programs in scratch directories.
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace e2e {

// mkdtemp overwrites the X's of its argument in place, so the template goes into a writable buffer
// with its own terminating zero, and dir_ takes the name that comes back.
Scratch::Scratch() {
  std::string tmpl = (fs::temp_directory_path() / "sports-e2e-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = buf.data();
}

// Cleans up through error codes, so a tree that cannot be removed whole stays behind without an
// exception leaving the destructor.
Scratch::~Scratch() {
  std::error_code ec;
  // Make read-only entries removable again before removing the tree.
  for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // A directory gets its owner bits while the iterator stands on it, before increment opens it
    // to descend.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(dir_, ec);
}

// Makes missing parent directories and replaces an existing file. Binary mode keeps the bytes as
// given.
void Scratch::write(const std::string& name, const std::string& bytes) const {
  fs::path p = path(name);
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as "", just like an empty one; exists() tells the two apart.
std::string Scratch::read(const std::string& name) const {
  std::ifstream f(path(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Scratch::exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(path(name), ec);
}

std::vector<std::string> Scratch::list(const std::string& sub) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path(sub), ec)) names.push_back(e.path().filename());
  // Directory order is unspecified, so the names are sorted to let tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string bin(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return std::string(TEST_BIN_DIR) + "/" + name;
}

// Puts a carriage return before each newline: "a\nb" becomes "a\r\nb". Text that already has
// "\r\n" would get a second one.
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

int msleft(Clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Takes one read of at most 64 KiB. End of file or a real error closes fd and sets the caller's
// variable to -1, which is how the loop in run() learns that this stream is over.
void drain(int& fd, std::string& into) {
  char buf[65536];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) {
    into.append(buf, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    close(fd);
    fd = -1;
  }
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

}  // namespace

Result run(const Run& r) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");

  // The program runs with faketime's library preloaded rather than under the faketime command,
  // which stays in between as a parent process: signals sent to the pid must reach the program.
  std::string fakelib = r.faketime.empty() ? "" : faketimelibrary();
  std::vector<std::string> argv;
  // Without the library, the faketime command starts the program and is itself the child that pid
  // names.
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
    // The originals must go after dup2: a child still holding in[1] would never see the end of its
    // own input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    signal(SIGPIPE, SIG_DFL);  // the test process ignores it; the program must not inherit that
    if (!r.dir.empty() && chdir(r.dir.c_str()) != 0) _exit(126);
    // faketime's library is preloaded ahead of the sanitizer runtime; that is harmless here.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    setenv("TZ", "UTC", 0);
    if (!fakelib.empty()) {
      setenv("LD_PRELOAD", fakelib.c_str(), 1);
      setenv("FAKETIME", r.faketime.c_str(), 1);
    }
    // The caller's variables come last, so they override the settings above.
    for (const auto& [k, v] : r.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  // While the parent held these write ends of the outputs, its reads would never reach end of
  // file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Writing to a program that has closed its input then fails with an error instead of ending the
  // test process.
  signal(SIGPIPE, SIG_IGN);

  Result res;
  auto start = Clock::now();
  auto deadline = start + std::chrono::milliseconds(r.timeoutms);
  size_t piece = 0;
  auto nextsend = start + std::chrono::milliseconds(r.input.empty() ? 0 : r.input[0].delayms);
  int infd = in[1];
  int outfd = out[0], errfd = err[0];
  bool termsent = false;
  Clock::time_point termat{};
  bool termarmed = false;

  // Runs once the last piece is handled, or at once when there is no input. The SIGTERM delay
  // counts from here.
  auto allsent = [&] {
    if (infd >= 0 && !r.keepstdin) {
      close(infd);
      infd = -1;
    }
    if (r.termafterms >= 0 && !termarmed) {
      termarmed = true;
      termat = Clock::now() + std::chrono::milliseconds(r.termafterms);
    }
  };
  if (r.input.empty()) allsent();

  while (outfd >= 0 || errfd >= 0) {
    if (piece < r.input.size() && Clock::now() >= nextsend) {
      const std::string& b = r.input[piece].bytes;
      // An empty piece writes nothing and serves as a pause.
      if (infd >= 0 && !b.empty()) {
        ssize_t w = ::write(infd, b.data(), b.size());
        (void)w;
      }
      ++piece;
      if (piece < r.input.size()) {
        // Each later delay counts from the previous piece, not from the start: delays of 100 and
        // 200 send at about 100 and 300 ms.
        nextsend = Clock::now() + std::chrono::milliseconds(r.input[piece].delayms);
      } else {
        allsent();
      }
    }
    if (termarmed && !termsent && Clock::now() >= termat) {
      kill(pid, SIGTERM);
      termsent = true;
    }
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      res.timedout = true;
      break;
    }
    // Sleep until the nearest event: with 5000 ms to the deadline and 100 to the next piece, poll
    // waits 100.
    int wait = msleft(deadline);
    if (piece < r.input.size()) wait = std::min(wait, msleft(nextsend));
    if (termarmed && !termsent) wait = std::min(wait, msleft(termat));
    pollfd fds[2];
    int nfds = 0;
    if (outfd >= 0) fds[nfds++] = {outfd, POLLIN, 0};
    if (errfd >= 0) fds[nfds++] = {errfd, POLLIN, 0};
    // msleft rounds down to 0 in the last fraction of a millisecond, so a minimum of 1 keeps the
    // loop from spinning.
    if (poll(fds, nfds, std::max(wait, 1)) > 0) {
      for (int i = 0; i < nfds; ++i) {
        // A hang-up may arrive without POLLIN, so any event leads to drain, which then finds the
        // end of file.
        if (!fds[i].revents) continue;
        if (fds[i].fd == outfd) drain(outfd, res.out);
        else drain(errfd, res.err);
      }
    }
  }
  if (infd >= 0) close(infd);
  if (outfd >= 0) close(outfd);
  if (errfd >= 0) close(errfd);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal is reported as a shell does: SIGKILL, number 9, gives 137.
  if (WIFEXITED(status)) res.code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) res.code = 128 + WTERMSIG(status);
  return res;
}

Result runin(const Scratch& s, const std::string& program, std::vector<std::string> args) {
  Run r;
  r.program = program;
  r.args = std::move(args);
  r.dir = s.dir();
  return run(r);
}

}  // namespace e2e
