// faults_test.cpp: `sports` at work while things go wrong around it.
//
// Each test runs the program on the demo site's team file and odds card and puts a fault in its
// way: story files that the receiver still holds, that cannot be read or cannot be deleted, a box
// file that cannot be created, a disk that fills up while the table is dumped, a SIGKILL in the
// middle of a busy run. Each time nothing is lost, the fault is reported, and the program goes on
// with the next story, page or beep.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

const std::string SITE = std::string(TEST_SOURCE_DIR) + "/examples/site";
const std::string CLOCK = "@2026-05-14 10:30:00";  // no beep window with /V3600, no new day
constexpr uid_t NOBODY = 65534;

using testsupport::contains;
using testsupport::count;

// A site with the demo's team file, odds card and odds fetch, a BEEP.BAT that counts the beeps in
// BEEP.LOG (and runs `then` after the given beep), and an empty feed directory.
struct Site {
  e2e::Scratch s;
  explicit Site(int beep = 0, const std::string& then = "") {
    for (const char* name : {"TEAMS.DAT", "ODDS.SAMPLE", "WIZARD.BAT"}) {
      fs::copy_file(SITE + "/" + name, s.path(name));
    }
    s.write("NEWDAY.BAT", "");
    s.write("BEEP.BAT", "echo beep >> BEEP.LOG\n" +
                            (beep > 0 ? "[ \"$(wc -l < BEEP.LOG)\" -eq " + std::to_string(beep) +
                                            " ] && " + then + "\n"
                                      : std::string()));
    fs::create_directories(s.path("feed"));
  }
  // story(name, as): the demo story `name` in the feed directory under the name `as`.
  void story(const std::string& name, const std::string& as) const {
    fs::copy_file(SITE + "/stories/" + name, s.path("feed/" + as));
  }
  std::string slug(const std::string& name) const {
    std::string text = testsupport::slurp(SITE + "/stories/" + name);
    return text.substr(0, text.find('\r'));
  }
};

// withoutoverride(): the programs this test starts are subject to file permissions even as root:
// the capabilities that override them leave the bounding set, which an exec'd program's own set
// cannot exceed. The test process keeps its own (it runs as a process of its own under CTest).
bool withoutoverride() {
  if (geteuid() != 0) return true;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  }
  return true;
}

// In one run: a story the receiver still holds (no read permission yet; it lets go after the
// second beep), one that can never be read, one that cannot be deleted (another user's file in
// another user's sticky feed directory), a plain one, and a box file in whose place stands a directory. Each is
// reported once, the held story is taken once it is free, the undeletable one is processed once,
// the box pages after the broken one are written, and the beeps go on.
TEST(Faults, StoriesAndPagesThatFailInOneRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a story file to another user";
  Site site(2, "chmod 644 feed/06CFL.TSN");
  site.story("06CFL.TSN", "06CFL.TSN");        // held by the receiver, then let go
  site.story("07WNBA.TSN", "07WNBA.TSN");      // never readable
  site.story("01HEADLN.TSN", "01HEADLN.TSN");  // cannot be deleted
  site.story("05WEATH.TSN", "05WEATH.TSN");    // nothing wrong with it
  ASSERT_EQ(chmod(site.s.path("feed/06CFL.TSN").c_str(), 0), 0);
  ASSERT_EQ(chmod(site.s.path("feed/07WNBA.TSN").c_str(), 0), 0);
  ASSERT_EQ(chown(site.s.path("feed/01HEADLN.TSN").c_str(), NOBODY, NOBODY), 0);
  // Sticky, and neither the directory nor that file belongs to the program's user.
  ASSERT_EQ(chown(site.s.path("feed").c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(chmod(site.s.path("feed").c_str(), 01777), 0);
  site.s.write("BOX01.OUT/keep", "");
  ASSERT_TRUE(withoutoverride());

  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V3600"};
  r.dir = site.s.dir();
  r.input = {{0, "B"}, {400, "B"}, {400, "B"}, {400, "Q"}};
  r.faketime = CLOCK;
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 0) << res.err;
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(site.s.read("BEEP.LOG"), "beep\nbeep\nbeep\n");

  std::string errors = site.s.read("ERRORS.LOG");
  EXPECT_EQ(count(errors, " - Could not open feed/06CFL.TSN! Left for a later turn.\r\n"), 1)
      << errors;
  EXPECT_EQ(count(errors, " - Could not open feed/07WNBA.TSN! Left for a later turn.\r\n"), 1)
      << errors;
  EXPECT_EQ(count(errors, " - Could not delete feed/01HEADLN.TSN! Set aside until restart.\r\n"),
            1)
      << errors;
  EXPECT_EQ(count(errors, " - Couldn't open BOX file:BOX01.OUT\r\n"), 3) << errors;

  EXPECT_EQ(site.s.list("feed"), (std::vector<std::string>{"01HEADLN.TSN", "07WNBA.TSN", "DONE"}));
  std::string log = site.s.read("LOG.LOG");
  EXPECT_EQ(count(log, site.slug("06CFL.TSN")), 1);
  EXPECT_EQ(count(log, site.slug("01HEADLN.TSN")), 1);
  EXPECT_EQ(count(log, site.slug("05WEATH.TSN")), 1);
  EXPECT_EQ(count(log, site.slug("07WNBA.TSN")), 0);
  EXPECT_TRUE(site.s.exists("B_NEWS.000"));
  EXPECT_TRUE(site.s.exists("B_WEATH.A01"));
  EXPECT_TRUE(site.s.exists("BOX02.OUT"));
  EXPECT_TRUE(fs::is_directory(site.s.path("BOX01.OUT")));

  // The held story, once taken, made its game.
  std::vector<game> table = testsupport::readdump(site.s.read("debug.dat"));
  int cfl = 0;
  for (const game& g : table) {
    if (std::memcmp(g.sport, "AJ", 2) == 0) {
      ++cfl;
      EXPECT_EQ(g.visitscore, 10);
      EXPECT_EQ(g.homescore, 17);
    }
  }
  EXPECT_EQ(cfl, 1);
}

// The disk fills up while the table is dumped (a file size limit makes every write of the dump
// fail half way, as a full disk would): the debug.dat of before stays whole and no half-written
// file is left beside it; the pages and the stories still come, and the end of the run says that
// the table could not be saved (exit code 3).
TEST(Faults, DiskFullWhileTheTableIsDumped) {
  Site site;
  std::vector<game> before = {testsupport::makegame("AA", testsupport::mkdate(5, 14, 2026), 11, 1, 2),
                              testsupport::makegame("AB", testsupport::mkdate(5, 14, 2026), 12, 1, 2)};
  site.s.write("debug.dat", testsupport::dumpbytes(before));
  site.story("05WEATH.TSN", "05WEATH.TSN");
  // The odds are fetched ahead: the batch file would run under the same limit.
  e2e::Run fetch;
  fetch.program = "/bin/sh";
  fetch.args = {"WIZARD.BAT"};
  fetch.dir = site.s.dir();
  fetch.faketime = CLOCK;
  ASSERT_EQ(e2e::run(fetch).code, 0);
  site.s.write("WIZARD.BAT", "");

  e2e::Run r;
  r.program = "/bin/sh";
  // 4 blocks of 512 bytes: room for every page and log, not for the table the odds card makes.
  r.args = {"-c", "ulimit -f 4 && trap '' XFSZ && exec " + e2e::bin("sports") + " /Pfeed /V3600"};
  r.dir = site.s.dir();
  r.input = {{0, "B"}, {500, "Q"}};
  r.faketime = CLOCK;
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 3) << res.err;
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(site.s.read("debug.dat"), testsupport::dumpbytes(before));
  std::string errors = site.s.read("ERRORS.LOG");
  EXPECT_EQ(count(errors, " - Couldn't write dump file debug.dat.\r\n"), 2) << errors;  // beep, end
  EXPECT_EQ(count(errors, " - Couldn't write dump file BEEP.DMP.\r\n"), 1) << errors;
  for (const std::string& name : site.s.list()) {
    EXPECT_NE(name[0], '.') << name << " was left behind";
  }
  EXPECT_EQ(site.s.read("BEEP.LOG"), "beep\n");
  EXPECT_TRUE(site.s.exists("BOX02.OUT"));
  EXPECT_TRUE(site.s.exists("B_WEATH.A01"));
  EXPECT_EQ(site.s.list("feed"), std::vector<std::string>{"DONE"});
}

// SIGKILL in the middle of a busy run (a beep every 150 ms, the demo's stories coming in): the
// next start loads the table as of the last beep, whole, and has nothing to repair in it.
TEST(Faults, SigkillInABusyRunLosesNoMoreThanTheLastBeep) {
  Site site;
  for (const auto& e : fs::directory_iterator(SITE + "/stories")) {
    site.story(e.path().filename().string(), e.path().filename().string());
  }
  // The real clock: a process killed under faketime would leave its semaphore behind.
  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V3600"};
  r.dir = site.s.dir();
  for (int i = 0; i < 40; ++i) r.input.push_back({150, "B"});
  r.keepstdin = true;
  r.timeoutms = 2500;
  e2e::Result res = e2e::run(r);
  ASSERT_TRUE(res.timedout) << "the run ended before it was killed";
  EXPECT_FALSE(contains(res.out, "Goodbye."));

  std::string killed = site.s.read("debug.dat");
  ASSERT_EQ(killed.size() % sizeof(game), 0u);
  std::vector<game> table = testsupport::readdump(killed);
  EXPECT_GE(table.size(), 20u) << "the odds card's games";
  for (const game& g : table) EXPECT_EQ(g.cookie, sports::COOKIE);

  // The next start, on a feed directory with nothing new, loads it and dumps it unchanged, and
  // clears away what a dump cut short by the kill may have left.
  r.args = {"/Pquiet", "/V3600"};
  r.input = {{0, "Q"}};
  r.keepstdin = false;
  r.timeoutms = 20000;
  r.faketime = CLOCK;
  res = e2e::run(r);
  EXPECT_EQ(res.code, 0) << res.err;
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(site.s.read("debug.dat"), killed);
  for (const std::string& name : site.s.list()) {
    EXPECT_NE(name[0], '.') << name << " was left behind";
  }
}

}  // namespace
