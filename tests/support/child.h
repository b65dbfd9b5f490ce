// child.h: tests that run their body in a child process and hear back which check failed.
//
// A test that changes what lasts for the whole process (standard input, signal handlers, the
// terminal) runs that part in a child. The child's body returns its exit code and states its
// checks with CHILD_CHECK, which on failure sends the parent the file, line and condition before
// the body returns 1, so the test's failure names the check rather than a bare number.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

// The write end of the pipe on which a child reports its failed check; -1 outside a child.
inline int childreport = -1;

// childfailed(file, line, what): sends the failed check to the parent and returns the exit code
// of a failed check, 1.
inline int childfailed(const char* file, int line, const char* what) {
  if (childreport >= 0) {
    char text[512];
    int n = std::snprintf(text, sizeof text, "%s:%d: %s", file, line, what);
    if (n > 0 && write(childreport, text, std::min(static_cast<size_t>(n), sizeof text - 1)) < 0) {
      // The parent hears of the failure by the exit code all the same.
    }
  }
  return 1;
}

// CHILD_CHECK(cond): inside a child's body, returns 1 from the body when cond is false, having
// told the parent which check it was.
#define CHILD_CHECK(cond)                                                         \
  do {                                                                            \
    if (!(cond)) return ::testsupport::childfailed(__FILE__, __LINE__, #cond);    \
  } while (0)

// A child process running a body; wait() reaps it and says how it ended.
class Child {
 public:
  // Child(body, exithandlers): forks; the child runs body() and ends with its result, through
  // exit() when exithandlers (so the handlers that put things back run) and _exit() otherwise.
  // An alarm ends a child that hangs after ten seconds.
  template <typename Body>
  explicit Child(Body body, bool exithandlers = false) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(p[0]);
      childreport = p[1];
      alarm(10);
      int code = body();
      if (exithandlers) std::exit(code);
      _exit(code);
    }
    close(p[1]);
    report_ = p[0];
    // A grandchild may still hold the pipe: what the child wrote is there when it has ended.
    fcntl(report_, F_SETFL, fcntl(report_, F_GETFL) | O_NONBLOCK);
  }
  ~Child() {
    if (pid_ > 0 && !waited_) wait();
    if (report_ >= 0) close(report_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // wait(): the child's exit code, 128 + signal when a signal ended it, -1 when it never started.
  int wait() {
    if (pid_ <= 0) return -1;
    if (!waited_) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      waited_ = true;
      char buf[512];
      for (ssize_t n; report_ >= 0 && (n = read(report_, buf, sizeof buf)) > 0;) {
        failure_.append(buf, static_cast<size_t>(n));
      }
    }
    return code_;
  }

  // outcome(): after the child ended, "" when it ended with 0, else the check that failed, or
  // how it ended when no check did.
  std::string outcome() {
    int code = wait();
    if (code == 0) return "";
    if (!failure_.empty()) return failure_;
    if (code < 0) return "the child could not be started";
    if (code > 128) return std::string("ended by signal ") + strsignal(code - 128);
    return "ended with exit code " + std::to_string(code);
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  bool waited_ = false;
  int code_ = -1;
  std::string failure_;
};

// inchild(body): runs body in a child process and returns its outcome(): "" when it succeeded.
template <typename Body>
std::string inchild(Body body) {
  Child child(body);
  return child.outcome();
}

}  // namespace testsupport
