// filesizelimit_test.cpp: every program under a file size limit (RLIMIT_FSIZE).
//
// A site may run under a limit on the size of the files its processes write: a shell's
// `ulimit -f`, a unit's LimitFSIZE=. A write past it is a full disk to the programs: it fails and
// each program takes its full-disk path (the table kept, the mark taken back, the preview and the
// packet refused, the exit code that says so). The kernel's SIGXFSZ for that write, whose default
// action ends the program, must not end any of them. Each run here starts the program from
// /bin/sh with the limit set and the signal as the shell left it, its default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/games.h"
#include "tests/support/harness.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

using testsupport::contains;

const std::string SITE = std::string(TEST_SOURCE_DIR) + "/examples/site";

// limited(blocks, command): a run of `command` by /bin/sh under a file size limit of `blocks`
// blocks of 512 bytes, with SIGXFSZ at its default.
e2e::Run limited(const e2e::Scratch& s, int blocks, const std::string& command) {
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "trap - XFSZ; ulimit -f " + std::to_string(blocks) + " && exec " + command};
  r.dir = s.dir();
  return r;
}

// The table that cannot be dumped at the end: the run still ends as Q ends it, with exit code 3,
// and the debug.dat of before stays whole, nothing left beside it.
TEST(FileSizeLimit, SportsKeepsTheTableAndSaysSo) {
  e2e::Scratch s;
  s.write("TEAMS.DAT", testsupport::slurp(SITE + "/TEAMS.DAT"));
  std::vector<sports::game> before;
  for (int i = 0; i < 4; ++i) {
    before.push_back(testsupport::makegame("AA", testsupport::mkdate(5, 14, 2026), 11 + i, 1, 2));
  }
  s.write("debug.dat", testsupport::dumpbytes(before));  // 1064 bytes: more than the limit
  e2e::Run r = limited(s, 1, e2e::bin("sports") + " /V3600");
  r.input = {{0, "Q"}};
  r.faketime = "@2026-05-14 10:30:00";
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 3) << res.out;
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(s.read("debug.dat"), testsupport::dumpbytes(before));
  for (const std::string& name : s.list()) EXPECT_NE(name[0], '.') << name << " was left behind";
}

// The tools that write a file, at the limit: each answers with its exit code and its message for
// a file it could not write whole, and leaves the old one as it was (never a cut or empty one that
// a batch file would send on) with no temporary file beside it. ROWCYCLE's line is short, so its
// limit is 0; the track file then keeps its place too.
TEST(FileSizeLimit, ToolsLeaveTheOldOutputWhole) {
  const std::string page(4000, 'x');
  struct Case {
    std::string program, args;
    int blocks;
    int code;
    std::string message;
    std::vector<std::string> kept;  // files that keep their bytes
  };
  const Case cases[] = {
      {"ARCHPICK", "BOX01.OUT SENT", 2, 3, "Could not copy BOX01.OUT to SENT\n\r", {"SENT"}},
      {"PAGEPACK", "BOX01.OUT P.PKT 000102000001", 2, 3, "Could not write outfile : P.PKT\r\n",
       {"P.PKT"}},
      {"PAGEVIEW", ".", 2, 3, "Can't write PREVIEW.HTM\r\n", {"PREVIEW.HTM"}},
      {"ROWCYCLE", "TRACK.DAT BOX01.OUT DEST", 0, 2, "Could not create dest file!\r\n",
       {"DEST", "TRACK.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    e2e::Scratch s;
    s.write("BOX01.OUT", page);
    for (const std::string& name : c.kept) s.write(name, "the old " + name);
    e2e::Result res = e2e::run(limited(s, c.blocks, e2e::bin(c.program) + " " + c.args));
    EXPECT_EQ(res.code, c.code) << res.out;
    EXPECT_TRUE(contains(res.out, c.message)) << res.out;
    for (const std::string& name : c.kept) EXPECT_EQ(s.read(name), "the old " + name);
    for (const std::string& name : s.list()) EXPECT_NE(name[0], '.') << name << " was left behind";
    if (c.program == "ARCHPICK") {
      // The page stays due, so the next run without the limit sends it.
      e2e::Result again = e2e::runin(s, "ARCHPICK", {"BOX01.OUT", "SENT"});
      EXPECT_EQ(again.code, 0) << again.out;
      EXPECT_FALSE(contains(again.out, "Resetting")) << again.out;
      EXPECT_EQ(s.read("SENT"), page);
    }
  }
}

// The clock tools' console into a log at its limit (`CLOCKHIT 13 >> SEND.LOG || ...`): the lines
// are lost, the answer is not. A tool ended by the signal would answer 153, which the batch file
// takes for a match.
TEST(FileSizeLimit, ClockToolsStillAnswer) {
  struct Case {
    std::string program, args;
    int code;
  };
  const std::vector<Case> cases = {
      {"CLOCKHIT", "2599", 0},  // minute 99: never
      {"TICKGATE", "1", 1},     // every minute
      {"WEEKPICK", "7", 0},     // not a day: the help screen
      {"WEEKPICK", "", 2},      // no day: the help screen
  };
  for (const Case& c : cases) {
    e2e::Scratch s;
    e2e::Result res = e2e::run(limited(s, 0, e2e::bin(c.program) + " " + c.args + " >>SEND.LOG"));
    EXPECT_EQ(res.code, c.code) << c.program << " " << c.args;
  }
}

}  // namespace
