// stuckconsole_test.cpp: `sports` stopped while its console output cannot go anywhere.
//
// The console of a service is a pipe or a socket to the journal; when its reader stops reading
// (a journal that hangs, a `sports | less` left paused), a write fills the pipe and waits for it.
// A stop signal must still end the run as Q does, the table dumped to debug.dat, instead of
// leaving the program in that write until the service manager's SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/harness.h"
#include "tests/support/scratch.h"

namespace {

const std::string SITE = std::string(TEST_SOURCE_DIR) + "/examples/site";

TEST(StuckConsole, AStopSignalStillEndsTheRun) {
  e2e::Scratch s;
  s.write("TEAMS.DAT", testsupport::slurp(SITE + "/TEAMS.DAT"));
  // Enough stories for their console lines to fill a pipe several times over.
  for (int n = 1; n <= 2000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "feed/S%05d.TSN", n);
    s.write(name, "BC-XXX;\r");
  }
  // The console: a FIFO held open here and never read.
  ASSERT_EQ(mkfifo(s.path("CONSOLE").c_str(), 0600), 0);
  int held = open(s.path("CONSOLE").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The stop comes once the console is full; the shell waits 4 s for the end before it kills:
  // the console is given up about a second after the stop, once, and the run ends then.
  const char* const STOPPER = R"(sports="$1"; shift
"$sports" "$@" >CONSOLE 2>&1 </dev/null & p=$!
sleep 2
kill -TERM "$p"
i=0
while kill -0 "$p" 2>/dev/null && [ "$i" -lt 40 ]; do sleep 0.1; i=$((i + 1)); done
kill -KILL "$p" 2>/dev/null
wait "$p"
echo "exit $?"
)";
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", STOPPER, "stopper", e2e::bin("sports"), "/Pfeed", "/V3600"};
  r.dir = s.dir();
  r.faketime = "@2026-05-14 10:30:00";  // no beep window with /V3600: debug.dat comes at the end
  r.timeoutms = 30000;
  e2e::Result res = e2e::run(r);
  close(held);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.out, "exit 0\n") << res.err;
  EXPECT_TRUE(s.exists("debug.dat"));
  EXPECT_GT(s.list("feed").size(), 1u) << "the console never filled";
}

}  // namespace
