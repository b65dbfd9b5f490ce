// pty.h: running a built program on a pseudo-terminal of its own, as an operator's terminal.
//
// A PtyRun starts the program in a new session whose controlling terminal is the slave side of a
// fresh pseudo-terminal, its three standard streams on it, and keeps the master side: the test
// types on it, reads what the program shows, and looks at the terminal's mode (raw or normal) as
// the program left it. The environment is the harness's: TZ=UTC unless set, the sanitizer's
// preload order let be.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/harness.h"

namespace testsupport {

// terminalnormal(fd): the terminal behind fd is in its normal mode (line editing and echo).
inline bool terminalnormal(int fd) {
  struct termios t;
  return tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// terminalraw(fd): the terminal behind fd is in raw mode, without line editing or echo.
inline bool terminalraw(int fd) {
  struct termios t;
  return tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO);
}

class PtyRun {
 public:
  // PtyRun(program, args, dir, env): starts a program of the build (e2e::bin) in dir.
  PtyRun(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
         const std::vector<std::pair<std::string, std::string>>& env = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    std::string slave = ptsname(master_);
    std::vector<std::string> argv = {e2e::bin(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);  // the session's controlling terminal
      if (fd < 0) _exit(126);
      for (int i = 0; i < 3; ++i) dup2(fd, i);
      if (fd > 2) close(fd);
      signal(SIGPIPE, SIG_DFL);
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      setenv("TZ", "UTC", 0);
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> cargv;
      for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
      cargv.push_back(nullptr);
      execv(cargv[0], cargv.data());
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && code_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool ok() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // type(keys): what the operator types.
  void type(const std::string& keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      // The test sees the keys' effect missing.
    }
  }

  // waitfor(text, ms, from): reads what the program shows until the output from byte `from` on
  // holds text; false when ms pass first or the terminal closes.
  bool waitfor(const std::string& text, int ms, size_t from = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out_.size() <= from || out_.find(text, from) == std::string::npos) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      until - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0 || !readsome(left)) return false;
    }
    return true;
  }

  // out(): what the program has shown so far (as read by waitfor and wait).
  const std::string& out() const { return out_; }

  // wait(ms): the exit code once the program has ended (128 + signal when a signal ended it),
  // reading what it shows meanwhile; -1 when it is still running after ms (it is then killed).
  int wait(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (code_ < 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() >= until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        code_ = 128 + SIGKILL;
        return -1;
      }
      readsome(20);
    }
    while (readsome(0)) {
    }
    return code_;
  }

  // The terminal's mode now: normal (line editing and echo) or raw (neither).
  bool normal() const { return terminalnormal(master_); }
  bool raw() const { return terminalraw(master_); }

 private:
  // readsome(ms): waits up to ms for output and takes it; false when none came or the terminal
  // has closed.
  bool readsome(int ms) {
    pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int code_ = -1;
  std::string out_;
};

}  // namespace testsupport
