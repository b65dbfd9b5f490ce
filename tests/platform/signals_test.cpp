// signals_test.cpp: tests of the stop signals.
//
// Each in a child process of its own, since it changes the process's signal handlers.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <string>

#include "platform/command.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"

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

// The stop signals' pipe stays the program's: a batch file holding it could keep a wait awake or
// fill the pipe, and a batch file started after a stop would find it readable.
TEST(Signals, TheStopPipeIsNotInheritedByTheBatchFiles) {
  testsupport::Scratch t;
  t.write("FDS.BAT", "ls -l /proc/$$/fd/ > FDS.TXT\n");
  testsupport::InDir in(t.dir());
  EXPECT_EQ(inchild([&] {
              catchstopsignals();
              CHILD_CHECK(stopwaitfd() >= 0);
              struct stat st;
              CHILD_CHECK(fstat(stopwaitfd(), &st) == 0);
              runcommand("FDS.BAT");
              std::string fds = t.read("FDS.TXT");
              CHILD_CHECK(fds.find("/dev/null") != std::string::npos);  // the listing is there
              const std::string stoppipe = "pipe:[" + std::to_string(st.st_ino) + "]";
              CHILD_CHECK(fds.find(stoppipe) == std::string::npos);
              return 0;
            }),
            "");
}
