// closedfds_test.cpp: programs started with standard input, output and error closed.
//
// A program started so (a shell's `<&- >&- 2>&-`, a careless service script) would find the first
// files it opens on descriptors 0 to 2: `sports` put its stop signals' pipe there and read its
// own console back as keys, PAGEPACK wrote its console lines into the packet. Each run here is
// compared with the same run on /dev/null.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "tests/support/scratch.h"

namespace {

// CLOSED and NULLED: the shell that starts the program ("$@") with descriptors 0 to 2 closed, or
// on /dev/null; a program still running after WAIT seconds gets a SIGTERM, and the shell says how
// it ended.
const char* const CLOSED = R"(("$@" <&- >&- 2>&-) & p=$!
i=0; while kill -0 "$p" 2>/dev/null && [ "$i" -lt "$WAIT" ]; do sleep 1; i=$((i + 1)); done
kill -TERM "$p" 2>/dev/null; wait "$p"; echo "exit $?")";
const char* const NULLED = R"(("$@" </dev/null >/dev/null 2>&1) & p=$!
i=0; while kill -0 "$p" 2>/dev/null && [ "$i" -lt "$WAIT" ]; do sleep 1; i=$((i + 1)); done
kill -TERM "$p" 2>/dev/null; wait "$p"; echo "exit $?")";

// runshell(dir, shell, wait, args): the program and its arguments started by the shell in dir.
e2e::Result runshell(const std::string& dir, const char* shell, int wait,
                     std::vector<std::string> args) {
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", shell, "closed"};
  r.args.insert(r.args.end(), args.begin(), args.end());
  r.env = {{"WAIT", std::to_string(wait)}};
  r.dir = dir;
  r.timeoutms = 30000;
  return e2e::run(r);
}

// `sports` with nothing on 0 to 2 runs as with /dev/null there: no keys, so the stop ends it
// with the table it had (none), and no game out of its own banner in debug.dat.
TEST(ClosedDescriptors, SportsReadsNoKeysOfItsOwn) {
  for (const char* shell : {NULLED, CLOSED}) {
    e2e::Site site;
    site.s.write("feed/.keep", "");
    // The real clock: faketime's library would take the low descriptors before the program.
    e2e::Result r = runshell(site.s.dir(), shell, 3, {e2e::bin("sports"), "/Pfeed", "/V3600"});
    SCOPED_TRACE(shell == CLOSED ? "closed" : "on /dev/null");
    EXPECT_EQ(r.out, "exit 0\n") << r.err;
    EXPECT_TRUE(site.s.exists("debug.dat"));
    EXPECT_EQ(site.s.read("debug.dat").size(), 0u) << "games typed in by its own output";
  }
}

// A tool with nothing on 0 to 2 writes the very packet it writes with /dev/null there: its
// console lines (with -D, many, written while the packet is open) go nowhere instead of into it.
TEST(ClosedDescriptors, AToolWritesOnlyItsOwnFile) {
  e2e::Scratch s;
  s.write("in.txt", std::string(5000, 'M') + "\r\n");
  std::string packets[2];
  int k = 0;
  for (const char* shell : {NULLED, CLOSED}) {
    e2e::Result r = runshell(s.dir(), shell, 10,
                             {e2e::bin("PAGEPACK"), "-D", "in.txt", "out.pkt", "000101234501"});
    EXPECT_EQ(r.out, "exit 0\n") << r.err;
    packets[k++] = s.read("out.pkt");
  }
  EXPECT_FALSE(packets[0].empty());
  EXPECT_TRUE(packets[1] == packets[0]) << "a packet of " << packets[1].size() << " bytes, not "
                                        << packets[0].size() << ", begins: "
                                        << packets[1].substr(0, 40);
}

}  // namespace
