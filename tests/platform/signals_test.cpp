// signals_test.cpp: tests of the stop signals.
//
// Each in a child process of its own, since it changes the process's signal handlers.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/support/child.h"

using namespace platform;
using testsupport::inchild;

TEST(Signals, StopSignalsStartedIgnoredStayIgnored) {
  EXPECT_EQ(inchild([] {
              signal(SIGHUP, SIG_IGN);  // as under nohup
              signal(SIGTERM, SIG_DFL);
              catchstopsignals();
              raise(SIGHUP);
              CHILD_CHECK(!stoprequested());
              raise(SIGTERM);
              CHILD_CHECK(stoprequested());
              return 0;
            }),
            "");
}
