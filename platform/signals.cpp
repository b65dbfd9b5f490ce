// signals.cpp: the stop signals and the fatal signals.
//
// A stop signal sets the flag and writes a byte into the stop pipe, both async-signal-safe; the
// waits of the layer watch the pipe's reading end. A fatal signal runs the hook and is raised
// again at its default, the handler having been installed to reset itself.
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The fatal signals after which the terminal is put back before the program dies: the faults,
// and the others whose default action ends the program (SIGPIPE when the console's output is a
// pipe whose reader has gone).
constexpr int FATALSIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGQUIT, SIGTRAP,
                                 SIGSYS,  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
// The stop signals, which end the program outright until catchstopsignals takes them.
constexpr int STOPSIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// What the handlers share with the program.
struct Signals {
  volatile sig_atomic_t stopped = 0;  // a stop signal has come
  // The stop signals' pipe: each stop signal writes a byte into it, so a wait on its reading end
  // ends at once whenever the signal comes. -1 until catchstopsignals.
  int pipe[2] = {-1, -1};
  void (*before)() = nullptr;  // the fatal signals' hook
};
Signals state;

// onfatal(sig): runs the hook, then lets the signal do what it would have done. The handler was
// installed with SA_RESETHAND, so the signal raised again takes its default action.
void onfatal(int sig) {
  if (state.before) state.before();
  raise(sig);
}

void onstop(int) {
  int savederrno = errno;
  state.stopped = 1;
  if (state.pipe[1] >= 0) {
    char byte = 0;
    ssize_t n = ::write(state.pipe[1], &byte, 1);  // a full pipe is wake-up enough
    (void)n;
  }
  errno = savederrno;
}

// install(sig, handler, flags, onlyifdefault): sets a handler. A signal the program was started
// with ignored (nohup, a background job of a script) stays ignored; with onlyifdefault, so does
// one that already has a handler.
void install(int sig, void (*handler)(int), int flags, bool onlyifdefault) {
  struct sigaction sa {}, old {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (onlyifdefault && old.sa_handler != SIG_DFL) return;
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void catchstopsignals() {
  // The pipe first, so the first signal already finds it; non-blocking, so a handler never waits,
  // and closed on exec, so no batch file holds it.
  if (state.pipe[0] < 0 && pipe2(state.pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    state.pipe[0] = state.pipe[1] = -1;
  }
  // No SA_RESTART: a wait for a key or a pause must wake up and let the program see the flag.
  for (int sig : STOPSIGNALS) install(sig, onstop, 0, false);
  // A console whose reader has gone (a pipe to a pager or a log that ended) must not kill the
  // program and lose the table: its output is lost and the run goes on.
  install(SIGPIPE, SIG_IGN, 0, false);
}

bool stoprequested() { return state.stopped != 0; }

int stopwaitfd() { return state.pipe[0]; }

void blockstopsignals(sigset_t& old) {
  sigset_t block;
  sigemptyset(&block);
  for (int sig : STOPSIGNALS) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
}

void catchfatalsignals(void (*before)()) {
  state.before = before;
  for (int sig : FATALSIGNALS) install(sig, onfatal, SA_RESETHAND, true);
  for (int sig : STOPSIGNALS) install(sig, onfatal, SA_RESETHAND, true);
}

}  // namespace platform
