// wait_test.cpp: tests of the main loop's one wait.
//
// Each way a wait ends (the time-out, a key, a descriptor of the caller's, a stop signal before or
// during the wait) and the input that is left out of it once it has ended. Every case runs in a
// child process, since each changes standard input or the signal handlers for good.
#include "platform/wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/console.h"
#include "platform/signals.h"
#include "tests/support/child.h"

using namespace platform;
using testsupport::inchild;

namespace {

using Clock = std::chrono::steady_clock;

// msince(start): the milliseconds since start.
long msince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// silentinput(p): makes standard input the reading end of a new pipe whose writing end is p[1].
bool silentinput(int p[2]) {
  if (pipe(p) != 0) return false;
  dup2(p[0], 0);
  close(p[0]);
  return true;
}

// later(ms, action): a child process that runs action after ms milliseconds; its pid.
template <typename Action>
pid_t later(int ms, Action action) {
  pid_t pid = fork();
  if (pid == 0) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    action();
    _exit(0);
  }
  return pid;
}

// A silent open input waits the whole time-out; a key, or a byte on a descriptor of the caller's,
// ends the wait when it comes, and a key left in the queue ends the next one at once.
TEST(Wait, EndsWithTheTimeOutAKeyOrADescriptor) {
  EXPECT_EQ(inchild([] {
              int in[2];
              CHILD_CHECK(silentinput(in));
              auto start = Clock::now();
              CHILD_CHECK(waitforwork({}, 60) == Woken::TIMEOUT);
              CHILD_CHECK(msince(start) >= 55);

              pid_t typist = later(50, [&] {
                if (write(in[1], "AB", 2) != 2) _exit(1);
              });
              start = Clock::now();
              CHILD_CHECK(waitforwork({}, 5000) == Woken::KEY);
              CHILD_CHECK(msince(start) < 2500);
              waitpid(typist, nullptr, 0);
              CHILD_CHECK(kbhit(0) && getch() == 'A');
              CHILD_CHECK(waitforwork({}, 5000) == Woken::KEY);  // B is decoded and waiting
              CHILD_CHECK(getch() == 'B');

              int news[2];
              CHILD_CHECK(pipe(news) == 0);
              pid_t sender = later(50, [&] {
                if (write(news[1], "n", 1) != 1) _exit(1);
              });
              start = Clock::now();
              CHILD_CHECK(waitforwork({-1, news[0]}, 5000) == Woken::READY);
              CHILD_CHECK(msince(start) < 2500);
              waitpid(sender, nullptr, 0);
              return 0;
            }),
            "");
}

// Once standard input has ended it is always "readable": the wait leaves it out and sleeps its
// time-out, instead of waking at once for ever.
TEST(Wait, AnInputAtItsEndIsLeftOut) {
  EXPECT_EQ(inchild([] {
              int in[2];
              CHILD_CHECK(silentinput(in));
              close(in[1]);
              // The first wait sees the end, the next turn reads it.
              CHILD_CHECK(waitforwork({}, 5000) == Woken::KEY);
              CHILD_CHECK(!kbhit(0));
              CHILD_CHECK(keywaitfd() == -1);
              auto start = Clock::now();
              CHILD_CHECK(waitforwork({}, 60) == Woken::TIMEOUT);
              CHILD_CHECK(msince(start) >= 55);
              return 0;
            }),
            "");
}

// A stop signal ends a wait without limit when it comes, and one that came before a wait ends
// that wait at once, as every wait after it.
TEST(Wait, AStopSignalEndsItWhenEverItComes) {
  EXPECT_EQ(inchild([] {
              int in[2];
              CHILD_CHECK(silentinput(in));
              catchstopsignals();
              pid_t parent = getpid();
              pid_t killer = later(100, [&] { kill(parent, SIGTERM); });
              auto start = Clock::now();
              CHILD_CHECK(waitforwork({}, -1) == Woken::STOP);
              CHILD_CHECK(msince(start) < 5000);
              waitpid(killer, nullptr, 0);
              start = Clock::now();
              CHILD_CHECK(waitforwork({}, 5000) == Woken::STOP);
              CHILD_CHECK(msince(start) < 1000);
              return 0;
            }),
            "");
  // A signal that comes between the wait's look at the flag and its ppoll is caught by the pipe,
  // which the handler has made readable.
  EXPECT_EQ(inchild([] {
              catchstopsignals();
              pollfd stop = {stopwaitfd(), POLLIN, 0};
              CHILD_CHECK(stop.fd >= 0);
              CHILD_CHECK(poll(&stop, 1, 0) == 0);
              raise(SIGHUP);
              CHILD_CHECK(poll(&stop, 1, 0) == 1);
              return 0;
            }),
            "");
}

}  // namespace
