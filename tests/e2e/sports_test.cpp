// sports_test.cpp: whole runs of `sports` in scratch directories.
//
// Each test sets up a site directory (team file, batch files that record their calls, story files,
// a dump to start from), runs the built program with keys on standard input and the clock set by
// faketime, and compares what it printed and the files it left behind. Clocks that must move
// through a time of day run ten times as fast ("x10"), so a test never waits long.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/datagrams.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"
#include "tests/support/text.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::contains;
using testsupport::count;

using e2e::Site;
using sports::game;
using testsupport::dumpbytes;
using testsupport::makegame;
using testsupport::mkdate;
using testsupport::readdump;

const std::string HELP =
    "Syntax: SPORTS [/Ppath] [/M] [/Vn] \n\r"
    "Where:  \n\r"
    "        /M will abreviate the 1st screen, no (c) message\n\r"
    "        /H Alternate title page.\r\n"
    "        /S Ommit scores from main boxes.\r\n"
    "        /L Log all dynamic odds to NEWLINES.LOG and injuries to INJURY.LOG\r\n"
    "        /R Don't read pitchers from Dynamic odds updates\r\n"
    "        /V Seconds between beeps (default=100)\r\n"
    "        /S Log lines to NEWLINES.LOG\r\n"
    "        /P path to look for TSN files (default=.)\r\n";

const std::string QUIET = "@2026-12-31 10:30:00";  // no beep window with /V3600, no new day
const std::string BEEPED = "\n\rSPORTS by Pager Co.\n\r";  // a beep cycle has written its pages

TEST(SportsStart, HelpScreenAfterTheBanner) {
  Site site;
  e2e::Result r = site.run({"/?"}, {});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out.rfind("SPORTS Pager Service", 0), 0u) << r.out;
  EXPECT_TRUE(contains(r.out, "\n\rCompiled ")) << r.out;
  ASSERT_GE(r.out.size(), HELP.size());
  EXPECT_EQ(r.out.substr(r.out.size() - HELP.size()), HELP);
}

TEST(SportsStart, BadSwitchesEndWithExitCode2) {
  struct Case {
    const char* arg;
    const char* message;
  } cases[] = {
      {"/X", "Unknown parameter:/X\n\rTry SPORTS /? for options\n\r"},
      // Ten seconds or less would be one beep window without end: one beep in the whole run.
      {"/V1", "Bad interval:/V1 (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V10", "Bad interval:/V10 (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V0", "Bad interval:/V0 (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V-5", "Bad interval:/V-5 (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V", "Bad interval:/V (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V10s", "Bad interval:/V10s (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
      {"/V40000",
       "Bad interval:/V40000 (seconds from 11 to 32767)\n\rTry SPORTS /? for options\n\r"},
  };
  for (const Case& c : cases) {
    Site site;
    e2e::Result r = site.run({c.arg}, {{0, "Q"}});
    EXPECT_EQ(r.code, 2) << c.arg;
    ASSERT_GE(r.out.size(), std::strlen(c.message)) << c.arg;
    EXPECT_EQ(r.out.substr(r.out.size() - std::strlen(c.message)), c.message) << c.arg;
    EXPECT_FALSE(site.s.exists("debug.dat")) << c.arg;
  }
}

TEST(SportsStart, SwitchesAreReadUpToTheFirstWordWithoutSlash) {
  Site site;
  e2e::Result r = site.run({"/Pfeed", "/v30", "word", "/L"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(contains(r.out, "Using feed for path.\n\r"));
  EXPECT_TRUE(contains(r.out, "Interval set to 30 seconds.\r\n"));
  EXPECT_FALSE(contains(r.out, "Logging all dynamic odds"));
  EXPECT_TRUE(contains(r.out, "creating PROCESSED directory...\n\rCreating feed/DONE....\r\n"));
}

TEST(SportsStart, EachSwitchSaysWhatItDoes) {
  struct Case {
    const char* arg;
    const char* message;
  } cases[] = {
      {"/l", "Logging all dynamic odds to NEWLINES.LOG\r\n"},
      {"/H", "Also using alternate Copyrite screen.\r\n"},
      {"/r", "Ignoring pitcher updates in Dynamic Odds\r\n"},
      {"/S", "Logging lines, injuries, and weather.\r\n"},
  };
  for (const Case& c : cases) {
    Site site;
    e2e::Result r = site.run({c.arg, "/V3600"}, {{0, "Q"}}, QUIET);
    EXPECT_EQ(r.code, 0) << c.arg;
    EXPECT_TRUE(contains(r.out, c.message)) << c.arg;
  }
  Site site;
  site.run({"/S", "/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_TRUE(contains(site.s.read("NEWLINES.LOG"), "\r\n***Begin logging***\r\n"));
}

TEST(SportsStart, MissingTeamFileEndsWithExitCode1) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "sports";
  r.dir = s.dir();
  r.input = {{0, "Q"}};
  e2e::Result res = e2e::run(r);
  EXPECT_EQ(res.code, 1);
  EXPECT_EQ(res.err, "Could not open TEAMS.DAT for team info.\n\r");
  EXPECT_FALSE(s.exists("debug.dat"));
}

// A FIFO in the place of a file read at the start is refused at once, as a missing file is. A
// dump is never renamed over a FIFO: written into it as it stands, it fails without a reader as
// on a full disk, and the FIFO stays.
TEST(SportsStart, FilesThatAreFifosDoNotHoldUpTheStart) {
  {
    Site site;
    ASSERT_EQ(mkfifo(site.s.path("debug.dat").c_str(), 0644), 0);
    e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(contains(r.out, "\n\rGoodbye.\n\r"));
    EXPECT_TRUE(contains(site.s.read("ERRORS.LOG"), " - Couldn't write dump file debug.dat.\r\n"));
    struct stat st;
    ASSERT_EQ(lstat(site.s.path("debug.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  {
    Site site;
    std::remove(site.s.path("TEAMS.DAT").c_str());
    ASSERT_EQ(mkfifo(site.s.path("TEAMS.DAT").c_str(), 0644), 0);
    e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Could not open TEAMS.DAT for team info.\n\r");
  }
}

// LOG.LOG is a FIFO whose reader has stalled: it holds the FIFO open and never reads. Once the
// pipe is full, a write to it must fail after a moment like a write to a full disk; waiting for
// the reader would hold up the run for good, deaf to Q and to stop signals.
TEST(SportsRun, ALogThatIsAFifoToAStalledReaderDoesNotHoldUpTheRun) {
  Site site;
  ASSERT_EQ(mkfifo(site.s.path("LOG.LOG").c_str(), 0644), 0);
  int holder = open(site.s.path("LOG.LOG").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  char name[32];
  for (int n = 1; n <= 34; ++n) {
    std::snprintf(name, sizeof name, "feed/S%02d.TSN", n);
    site.s.write(name, std::string(1999, 'x'));  // 33 entries of LOG.LOG fill a pipe of 64 KB
  }
  e2e::Result r = site.run({"/Pfeed", "/V3600"}, {{200, "Q", "feed/S34.TSN....reading"}}, QUIET);
  close(holder);
  EXPECT_FALSE(r.timedout);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(contains(r.out, "\n\rGoodbye.\n\r"));
  EXPECT_TRUE(contains(site.s.read("ERRORS.LOG"), "12/31 10:30 - Couldn't write log file.\r\n"));
}

TEST(SportsRun, QuitDumpsTheTableAndSaysGoodbye) {
  Site site;
  e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - 12), "\n\rGoodbye.\n\r");
  EXPECT_TRUE(site.s.exists("debug.dat"));
  EXPECT_EQ(site.s.read("debug.dat"), "");
  EXPECT_TRUE(contains(r.out, "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - "
                              "10:30:00\r"));
  EXPECT_TRUE(contains(site.s.read("EVENTS.LOG"), "12/31 10:30 - Startup\r\r\n"));
}

TEST(SportsRun, AFinalDumpThatFailsEndsWithExitCode3) {
  Site site;
  site.s.write("debug.dat/inner", "");  // a directory cannot be replaced by the dump
  e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(contains(r.out, "\n\rGoodbye.\n\r"));
  EXPECT_TRUE(contains(site.s.read("ERRORS.LOG"), " - Couldn't write dump file debug.dat.\r\n"));
}

TEST(SportsRun, LeftoversOfAKilledDumpOrStoryPageGoAtTheStart) {
  Site site;
  site.s.write(".debug.dat.k3Jx0Q", "half a dump");
  site.s.write(".BEEP.DMP.a1b2c3", "half a dump");
  site.s.write(".B_NEWS.001.x9Yz0Q", "half a page");  // a story page killed before its rename
  site.s.write(".notes.txt", "the site's own");
  e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(site.s.exists(".debug.dat.k3Jx0Q"));
  EXPECT_FALSE(site.s.exists(".BEEP.DMP.a1b2c3"));
  EXPECT_FALSE(site.s.exists(".B_NEWS.001.x9Yz0Q"));
  EXPECT_TRUE(site.s.exists(".notes.txt"));
}

TEST(SportsRun, StopSignalEndsTheRunLikeQuit) {
  Site site;
  site.s.write("debug.dat", dumpbytes({makegame("AA", mkdate(12, 31, 2026), 101)}));
  e2e::Result res = site.run({"/V3600"}, {}, QUIET, {.termafterms = 500, .keepstdin = true});
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 0);
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(site.s.read("debug.dat").size(), sizeof(game));
}

// ended(pid): true once the process is gone or a zombie, within two seconds.
bool ended(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    std::string stat = testsupport::slurp("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos || stat.compare(paren, 4, ") Z ") == 0) return true;
    usleep(10000);
  }
  return false;
}

// A batch file that hangs gets a few seconds after the stop signal; then it and what it started
// are ended, the table is dumped and no further batch file runs.
TEST(SportsRun, StopSignalEndsABatchFileThatHangsAfterItsGrace) {
  Site site;
  site.s.write("debug.dat", dumpbytes({makegame("AA", mkdate(12, 31, 2026), 101)}));
  site.s.write("WIZARD.BAT", "sleep 600 &\necho $! > SLEEPER\nwait\n");
  auto start = std::chrono::steady_clock::now();
  e2e::Result res = site.run({"/V3600"}, {{0, "B"}}, QUIET,
                             {.timeoutms = 15000, .termafterms = 500, .keepstdin = true});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 0);
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
  EXPECT_EQ(site.s.read("debug.dat").size(), sizeof(game));
  EXPECT_FALSE(site.s.exists("BEEP.LOG"));
  EXPECT_GE(took, std::chrono::seconds(4));  // the grace was given
  pid_t sleeper = std::atoi(site.s.read("SLEEPER").c_str());
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(ended(sleeper)) << "the batch file's child outlived the run";
}

TEST(SportsRun, AConsoleReaderThatGoesAwayLosesNothing) {
  Site site;
  site.s.write("debug.dat", dumpbytes({makegame("AA", mkdate(12, 31, 2026), 101)}));
  // The console is a pipe whose reader stops after the first byte; the run must go on until Q.
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", e2e::bin("sports") + " /V3600 | head -c 1 >/dev/null; sleep 1"};
  r.dir = site.s.dir();
  r.input = {{600, "Q"}};
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(site.s.read("debug.dat").size(), sizeof(game));
  EXPECT_TRUE(contains(site.s.read("EVENTS.LOG"), "Startup"));
}

TEST(SportsRun, TableSurvivesARestartInOrder) {
  Site site;
  std::vector<game> gs = {makegame("AA", mkdate(12, 31, 2026), 103),
                          makegame("AB", mkdate(12, 31, 2026), 201),
                          makegame("AA", mkdate(12, 31, 2026), 101)};
  gs[0].cookie = 0;  // reloading sets every cookie
  site.s.write("debug.dat", dumpbytes(gs) + std::string(8, 'x'));  // a partial record is ignored
  e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 0);
  gs[0].cookie = sports::COOKIE;
  std::vector<game> sorted = {gs[1], gs[2], gs[0]};  // football first, then by rotation number
  EXPECT_EQ(site.s.read("debug.dat"), dumpbytes(sorted));
}

TEST(SportsRun, BrowseKeys) {
  Site site;
  e2e::Result empty = site.run({"/V3600"}, {{0, "+-"}, {100, "Q"}}, QUIET);
  EXPECT_EQ(count(empty.out, "no games\r\n"), 1);  // + ends its text with a line end, - does not
  EXPECT_EQ(count(empty.out, "no games"), 2);

  site.s.write("debug.dat", dumpbytes({makegame("AA", mkdate(12, 31, 2026), 101),
                                       makegame("AA", mkdate(12, 31, 2026), 103)}));
  e2e::Result r = site.run({"/V3600"}, {{0, "-++"}, {100, "Q"}}, QUIET);
  size_t first = r.out.find("\n\r\n\rGAME 000/002\n\r");
  size_t second = r.out.find("\n\r\n\rGAME 001/002\n\r", first);
  size_t third = r.out.find("\n\r\n\rGAME 001/002\n\r", second + 1);
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(third, std::string::npos);  // + at the last game stays there
}

TEST(SportsRun, StatusKeyAndViewMode) {
  Site site;
  e2e::Result r = site.run({"/V3600"}, {{0, "?V"}, {100, "VQ"}}, QUIET);
  EXPECT_TRUE(contains(r.out, "\n\rToday: 12/31/2026 \n\rPruned: 0\n\rNewday: 1\n\r"));
  EXPECT_TRUE(contains(r.out, "\n\rViewing incoming data. Press 'V' to turn off...\n\r\n\r"));
  EXPECT_TRUE(contains(r.out, "\n\rView Mode off...\n\r"));
}

// shown(out): the GAME lines in the order they were printed, as "index/count".
std::vector<std::string> shown(const std::string& out) {
  const std::string tag = "\n\r\n\rGAME ";
  std::vector<std::string> v;
  for (size_t p = out.find(tag); p != std::string::npos; p = out.find(tag, p + 1)) {
    v.push_back(out.substr(p + tag.size(), 7));
  }
  return v;
}

TEST(SportsRun, GroupKeysAndATableThatShrankUnderTheIndex) {
  Site site;
  // In table order: football, then baseball of 12/31 (two games), then baseball of 1/1.
  std::vector<game> gs = {
      makegame("AB", mkdate(12, 31, 2026), 101), makegame("AA", mkdate(12, 31, 2026), 101),
      makegame("AA", mkdate(12, 31, 2026), 103), makegame("AA", mkdate(1, 1, 2027), 101)};
  site.s.write("debug.dat", dumpbytes(gs));
  // * steps to the next group or stays on the last game, / to the previous group's last game or
  // to game 0. Then the last game is deleted under the index, and + shows the new last game.
  e2e::Result r = site.run({"/V3600"}, {{0, "***///"}, {100, "+++Dy"}, {100, "+"}, {100, "Q"}},
                           QUIET);
  EXPECT_EQ(shown(r.out),
            (std::vector<std::string>{"001/004", "003/004", "003/004", "002/004", "000/004",
                                      "000/004", "001/004", "002/004", "003/004", "002/003"}))
      << r.out;
  EXPECT_EQ(site.s.read("debug.dat"), dumpbytes({gs[0], gs[1], gs[2]}));
}

TEST(SportsRun, ShellKeyDumpsTheTableAndResumes) {
  Site site;
  std::vector<game> gs = {makegame("AA", mkdate(12, 31, 2026), 101)};
  site.s.write("debug.dat", dumpbytes(gs));
  site.s.write("shell.sh", "#!/bin/sh\necho shell >> SHELL.LOG\n");
  ASSERT_EQ(chmod(site.s.path("shell.sh").c_str(), 0755), 0);
  // W reads the odds file alone: no fetch, no pages.
  e2e::Result res = site.run({"/V3600"}, {{0, "S"}, {200, "WQ"}}, QUIET,
                             {.env = {{"SHELL", site.s.path("shell.sh")}}});
  EXPECT_EQ(res.code, 0);
  EXPECT_TRUE(contains(res.out, "\n\rDumping DEBUG.SHL\n\r"));
  EXPECT_EQ(site.s.read("DEBUG.SHL"), dumpbytes(gs));
  EXPECT_EQ(site.s.read("SHELL.LOG"), "shell\n");
  EXPECT_TRUE(contains(res.out, "Reading Wizrdfile.\r\n"));
  EXPECT_FALSE(site.s.exists("WIZARD.LOG"));
  EXPECT_FALSE(site.s.exists("B_SCORE.OUT"));
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
}

TEST(SportsRun, IdleTurnsWaitForAKeyWithoutSpinning) {
  // An idle loop waits for work, on an open input and after its end alike, and the end of input
  // does not end the run: a story that comes after 700 ms is taken, and the status line comes
  // once after it (into a pipe, only after other output), all on a fraction of one processor's
  // time through 1.5 s, where a busy loop would take all of it.
  for (bool open : {true, false}) {
    Site site;
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    auto start = std::chrono::steady_clock::now();
    bool dropped = false;
    auto drop = [&](const std::string&) {
      if (!dropped && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(700)) {
        site.s.write("S.TSN", "story");
        dropped = true;
      }
      return false;
    };
    e2e::Result res =
        site.run({"/V3600"}, {}, QUIET, {.termafterms = 1500, .keepstdin = open, .tick = drop});
    getrusage(RUSAGE_CHILDREN, &after);
    EXPECT_EQ(res.code, 0) << open;
    const std::string taken = "opening  ./S.TSN....reading...closing...deleting...done.\r\n";
    size_t at = res.out.find(taken);
    ASSERT_NE(at, std::string::npos) << open << res.out;
    // The one status line after the story, with the second of that turn, and nothing else.
    std::string rest = res.out.substr(at + taken.size());
    const std::string status = "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";
    ASSERT_GE(rest.size(), status.size() + 8) << open << rest;
    EXPECT_EQ(rest.substr(0, status.size() + 7), status + "10:30:0") << open << rest;
    EXPECT_EQ(rest.substr(status.size() + 8), "\r\n\rGoodbye.\n\r") << open << rest;
    auto ms = [](const rusage& u) {
      return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L +
             (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
    };
    EXPECT_LT(ms(after) - ms(before), 750) << open;
  }
}

TEST(SportsRun, UnwritableLogIsCountedAndReported) {
  Site site;
  ASSERT_EQ(mkdir(site.s.path("EVENTS.LOG").c_str(), 0755), 0);
  e2e::Result r = site.run({"/V3600"}, {{0, "Q"}}, QUIET);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(contains(r.out, "\n\rGoodbye.\n\r******** MISSSED 1 ERRORS!!!!!!!\n\r\a")) << r.out;
}

// The clock steps of a turn. Runs under a fast clock send their keys once the program shows a
// time or a message, not after a fixed delay, so a busy machine cannot shift them.

TEST(SportsClock, NewDayAtSixAndOnlyThen) {
  Site site;
  // The first key comes after the first turn: served in it, before the clock step, it would still
  // show `newday` at its start value of 1.
  e2e::Result r = site.run({"/V3600"}, {{0, "?", "-  5:59:5"}, {0, "?Q", "Starting a new day!"}},
                           "@2026-12-31 05:59:56 x10");
  EXPECT_EQ(count(r.out, "\n\rStarting a new day!\n\r"), 1);
  EXPECT_TRUE(
      contains(r.out, "creating PROCESSED directory just in case...\n\rCreating ./DONE....\r\n"));
  // The idle loop wakes for it: the status line of its turn shows its first second.
  EXPECT_TRUE(contains(r.out, "Creating ./DONE....\r\n+ - Quit Shell Beep Prune View Refresh "
                              "Modify Del Add Kill Ftp ? -  6:00:00\r"))
      << r.out;
  EXPECT_EQ(site.s.read("NEWDAY.LOG"), "20261231\n");
  size_t before = r.out.find("Newday: 0\n\r");
  EXPECT_NE(before, std::string::npos);
  EXPECT_NE(r.out.find("Newday: 1\n\r", before), std::string::npos);

  Site late;
  e2e::Result l = late.run({"/V3600"}, {{300, "Q"}}, "@2026-12-31 06:01:00 x10");
  EXPECT_FALSE(contains(l.out, "Starting a new day!"));
  EXPECT_FALSE(late.s.exists("NEWDAY.LOG"));
}

// A clock file for Run::clockfile, in faketime's form; set() puts a new time in place whole, so
// that the program never reads half of one.
struct ClockFile {
  e2e::Scratch dir;
  std::string path() const { return dir.path("CLOCK"); }
  void set(const std::string& text) const {
    dir.write("CLOCK.NEW", text);
    std::filesystem::rename(dir.path("CLOCK.NEW"), path());
  }
};

// A night the loop never sees (the machine suspended from 23:00 to 07:00): the clock file jumps
// while the program runs, and the first turn after the jump starts the new day with the new
// date. The key after the jump wakes the loop however long it would wait, so the new day comes
// in that key's turn at the latest, and the last key's state shows it.
TEST(SportsClock, NewDayAfterANightWithoutATurn) {
  Site site;
  ClockFile clock;
  clock.set("2026-12-30 23:00:30\n");
  const std::string evening = "Today: 12/30/2026 \n\rPruned: 1\n\rNewday: 1\n\r";
  bool jumped = false;
  e2e::Run r;
  r.program = "sports";
  r.args = {"/V3600"};
  r.dir = site.s.dir();
  r.clockfile = clock.path();
  r.input = {{0, "?", "Pruned 0 games."}, {100, "?", evening}, {0, "?Q", "Newday: 1\n\r"}};
  r.timeoutms = 8000;
  r.tick = [&](const std::string& out) {
    if (!jumped && contains(out, evening)) {
      clock.set("2026-12-31 07:00:00\n");
      jumped = true;
    }
    return false;
  };
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout) << res.out;
  EXPECT_EQ(count(res.out, "\n\rStarting a new day!\n\r"), 1) << res.out;
  EXPECT_EQ(site.s.read("NEWDAY.LOG"), "20261231\n");
  // The new day's date, its pruning still to come at 15:00.
  size_t newday = res.out.find("Starting a new day!");
  EXPECT_NE(res.out.find("Today: 12/31/2026 \n\rPruned: 0\n\rNewday: 1\n\r", newday),
            std::string::npos)
      << res.out;
  EXPECT_TRUE(contains(res.out, "\n\rGoodbye.\n\r"));
}

// A clock stepped back across 06:00 after the new day (time synchronisation, an operator) and
// then past it again: the new day runs once for its date. NEWDAY.BAT is called once, so it does
// not move today's play-by-play over yesterday's, and the score board is cleared once: a game
// put back in play after the new day stays in play.
TEST(SportsClock, AClockSteppedBackAcrossSixRunsTheNewDayOnce) {
  Site site;
  site.s.write("NEWDAY.BAT",
               "[ -f B_PBP.OUT ] && mv -f B_PBP.OUT B_PBP.OLD\necho \"$1\" >> NEWDAY.LOG\n");
  site.s.write("B_PBP.OUT", "yesterday's play\n");
  game inplay = makegame("AA", mkdate(12, 31, 2026), 101, 1, 2);
  inplay.status = 30;
  site.s.write("debug.dat", dumpbytes({inplay}));
  ClockFile clock;
  auto setclock = [&](const char* when) {
    clock.set(std::string("2026-12-31 ") + when + " x10\n");
  };
  setclock("05:59:58");
  int step = 0;
  e2e::Run r;
  r.program = "sports";
  r.args = {"/V3600"};
  r.dir = site.s.dir();
  r.clockfile = clock.path();
  // ? shows the flag of the turn before it. Each step of the clock waits for what the flag shows.
  r.input = {{0, "?", "-  5:59:58"},
             {0, "M3\r30\r", "just in case...\n\r"},  // the game in play again
             {300, "?"},
             {300, "?", "Newday: 1"},
             {300, "?"},
             {1500, "?Q", "Newday: 0"}};
  r.timeoutms = 10000;
  r.tick = [&](const std::string& out) {
    if (step == 0 && count(out, "Newday: 0") == 1) {
      setclock("06:00:00");
      step = 1;
    } else if (step == 1 && count(out, "Newday: 1") == 1) {
      site.s.write("B_PBP.OUT", "today's play\n");
      setclock("05:59:57");
      step = 2;
    } else if (step == 2 && count(out, "Newday: 0") == 2) {
      setclock("06:00:00");
      step = 3;
    }
    return false;
  };
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout) << res.out;
  EXPECT_EQ(step, 3) << res.out;
  EXPECT_EQ(count(res.out, "\n\rStarting a new day!\n\r"), 1) << res.out;
  EXPECT_EQ(site.s.read("NEWDAY.LOG"), "20261231\n");
  EXPECT_EQ(site.s.read("B_PBP.OLD"), "yesterday's play\n");
  EXPECT_EQ(site.s.read("B_PBP.OUT"), "today's play\n");
  // The last ? comes after the turn at 06:00 that gave the flag back.
  EXPECT_EQ(res.out.substr(res.out.rfind("Newday: "), 11), "Newday: 1\n\r") << res.out;
  std::vector<game> after = readdump(site.s.read("debug.dat"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].status, 30);
}

// beepturns(manager): the clock of the turn of every beep cycle, as the status lines that the
// service manager got name them ("last beep HH:MM:SS"), in order.
std::vector<std::string> beepturns(testsupport::Listener& manager) {
  std::vector<std::string> turns;
  const std::string tag = "last beep ";
  for (const std::string& d : manager.received()) {
    size_t at = d.find(tag);
    if (at == std::string::npos) continue;
    std::string when = d.substr(at + tag.size(), 8);
    if (when != "none, 0 " && (turns.empty() || turns.back() != when)) turns.push_back(when);
  }
  return turns;
}

// The idle loop wakes for each moment in its first second, with no key to wake it: with /V11 the
// window before 06:00 runs on into the hour's first, so neither edge of a window falls on 06:00:00
// (or 15:00:00), and the new day (the pruning) comes in its own first second. The loop idles
// through the rest of that second and still wakes for the windows after it, each in its first
// second: 06:00:11 and 06:00:22.
TEST(SportsClock, TheDailyMomentsAndTheBeepsAfterThemComeInTheirFirstSecond) {
  struct Case {
    const char* start;
    const char* message;  // the moment's output, before the status line of its turn
    const char* second;   // that turn's clock on the status line
    std::vector<std::string> beeps;
  } cases[] = {
      {"@2026-12-31 05:59:58 x10", "Creating ./DONE....\r\n", " 6:00:00",
       {"05:59:58", "06:00:11", "06:00:22"}},
      {"@2026-12-31 14:59:58 x10", "\n\rPruning!\n\rPruned 0 games.\r\n", "15:00:00",
       {"14:59:58", "15:00:11", "15:00:22"}},
  };
  for (const Case& c : cases) {
    Site site;
    testsupport::Listener manager(site.s.path("notify"));
    e2e::Result r = site.run({"/V11"}, {{0, "", BEEPED}, {0, "", BEEPED}, {0, "Q", BEEPED}},
                             c.start, {.env = {{"NOTIFY_SOCKET", site.s.path("notify")}}});
    EXPECT_EQ(r.code, 0) << c.start;
    EXPECT_TRUE(contains(r.out, std::string(c.message) + "+ - Quit Shell Beep Prune View Refresh "
                                "Modify Del Add Kill Ftp ? - " + c.second + "\r"))
        << c.start << r.out;
    EXPECT_EQ(beepturns(manager), c.beeps) << c.start;
  }
}

// A clock stepped while the loop idles moves every moment of the table: the loop looks again
// within five seconds, so a beep window the step lands in has its cycle then, though the loop
// had reckoned the next window half an hour away.
TEST(SportsClock, AfterAClockStepTheLoopLooksAgainWithinFiveSeconds) {
  Site site;
  ClockFile clock;
  clock.set("2026-12-31 10:30:00\n");
  using Clock = std::chrono::steady_clock;
  Clock::time_point stepped{}, beeped{};
  e2e::Run r;
  r.program = "sports";
  r.args = {"/V3600"};
  r.dir = site.s.dir();
  r.clockfile = clock.path();
  r.timeoutms = 12000;
  r.tick = [&](const std::string& out) {
    if (stepped == Clock::time_point{} && contains(out, "Kill Ftp ? - 10:30:00\r")) {
      clock.set("2026-12-31 11:00:02\n");
      stepped = Clock::now();
    }
    if (beeped == Clock::time_point{} && contains(out, BEEPED)) beeped = Clock::now();
    return beeped != Clock::time_point{};
  };
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout) << res.out;
  ASSERT_NE(beeped, Clock::time_point{}) << res.out;
  EXPECT_LT(beeped - stepped, std::chrono::milliseconds(6500));
  EXPECT_EQ(site.lines("BEEP.LOG"), 1);
}

TEST(SportsClock, PruningAtThreeAndNotAgain) {
  std::vector<game> gs = {makegame("AA", mkdate(12, 30, 2026), 101),
                          makegame("AA", mkdate(12, 31, 2026), 103)};
  Site site;
  site.s.write("debug.dat", dumpbytes(gs));
  // Q comes three clock seconds after the pruning, which must not come again.
  e2e::Result r = site.run({"/V3600"}, {{0, "?", "- 14:59:5"}, {300, "Q", "Pruned 1 games."}},
                           "@2026-12-31 14:59:50 x10");
  EXPECT_EQ(count(r.out, "\n\rPruning!\n\rPruned 1 games.\r\n"), 1) << r.out;
  EXPECT_TRUE(contains(r.out, "Pruned 1 games.\r\n+ - Quit Shell Beep Prune View Refresh Modify "
                              "Del Add Kill Ftp ? - 15:00:00\r"))
      << r.out;
  EXPECT_EQ(count(r.out, "Pruning!"), 1);
  EXPECT_TRUE(contains(r.out, "Pruned: 0\n\r"));
  EXPECT_EQ(site.s.read("DEBUG.PRU"), dumpbytes(gs));
  EXPECT_EQ(site.s.read("debug.dat"), dumpbytes({gs[1]}));

  Site late;  // a run started after 15:00 prunes in its first turn
  late.s.write("debug.dat", dumpbytes(gs));
  e2e::Result l = late.run({"/V3600"}, {{200, "?Q"}}, "@2026-12-31 16:00:00");
  EXPECT_EQ(count(l.out, "Pruning!"), 1);
  EXPECT_TRUE(contains(l.out, "Pruned: 1\n\r"));
  EXPECT_EQ(late.s.read("debug.dat"), dumpbytes({gs[1]}));
}

// The beep cycle: WIZARD.BAT, the odds, the pages, BEEP.BAT.


struct BeepCase {
  const char* what;
  std::vector<std::string> args;
  const char* clock;
  std::vector<e2e::Keys> keys;
  int beeps;
};

// expectbeeps(cases): runs each case and counts its beep cycles, by the calls of both batch files
// and by the console messages.
void expectbeeps(const std::vector<BeepCase>& cases) {
  for (const BeepCase& c : cases) {
    Site site;
    e2e::Result r = site.run(c.args, c.keys, c.clock);
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_EQ(site.lines("WIZARD.LOG"), c.beeps) << c.what;
    EXPECT_EQ(site.lines("BEEP.LOG"), c.beeps) << c.what;
    EXPECT_EQ(count(r.out, "Getting wizard file...\r\nreading WIZARD file...\r\n"), c.beeps)
        << c.what;
    EXPECT_EQ(count(r.out, BEEPED), c.beeps) << c.what;
    EXPECT_EQ(site.s.exists("BEEP.DMP"), c.beeps > 0) << c.what;
  }
}

TEST(SportsBeep, OneCyclePerWindow) {
  expectbeeps({
      // Windows at seconds 0-9, 15-24 and 30-39 of the hour: the run sees the first two.
      {"two windows", {"/V15"}, "@2026-12-31 10:00:05 x10", {{0, "", BEEPED}, {0, "Q", BEEPED}},
       2},
      {"outside a window", {"/V3600"}, "@2026-12-31 10:30:00", {{300, "Q"}}, 0},
      // A window is ten seconds, 0 to 9: a stopped clock at its last second beeps, one past not.
      {"last second of a window", {"/V3600"}, "2026-12-31 10:00:09", {{300, "Q"}}, 1},
      {"second after a window", {"/V3600"}, "2026-12-31 10:00:10", {{300, "Q"}}, 0},
  });
}

TEST(SportsBeep, AWindowOfManyTurnsBeepsOnce) {
  expectbeeps({
      // Keys make turns in the window after its cycle; Q comes a second later (ten of the clock's),
      // after the window.
      {"inside a window", {"/V3600"}, "@2026-12-31 10:00:05 x10", {{0, "???", BEEPED}, {1000, "Q"}},
       1},
      // The shortest interval, 11: windows of ten seconds with one second between them, and
      // each has its cycle (10:00:05, 10:00:11, 10:00:22).
      {"interval 11", {"/V11"}, "@2026-12-31 10:00:05 x10",
       {{0, "", BEEPED}, {0, "", BEEPED}, {0, "Q", BEEPED}}, 3},
  });
}

TEST(SportsBeep, ForcedBeeps) {
  expectbeeps({
      {"B outside a window", {"/V3600"}, "@2026-12-31 10:30:00", {{100, "B"}, {200, "Q", BEEPED}},
       1},
      // B after the window's cycle waits for the end of the window.
      {"B inside a window", {"/V3600"}, "@2026-12-31 10:00:05 x10",
       {{0, "B", BEEPED}, {200, "Q", BEEPED}}, 2},
  });
}

TEST(SportsBeep, RefreshAppliesToTheNextBeepOnly) {
  Site site;
  e2e::Result r =
      site.run({"/V3600"}, {{100, "RB"}, {100, "B", BEEPED}, {100, "Q", BEEPED}}, QUIET);
  EXPECT_TRUE(contains(r.out, "\n\rNext beep will refresh\n\r"));
  EXPECT_EQ(site.s.read("BEEP.LOG"), "beep REFRESH\nbeep \n");

  Site once;
  once.run({"/V3600"}, {{100, "RB"}, {200, "Q", BEEPED}}, QUIET);
  EXPECT_EQ(once.s.read("BEEP.LOG"), "beep REFRESH\n");
  EXPECT_FALSE(once.s.exists("BEEP.DMP"));  // a refresh writes no dump

  Site cancelled;
  e2e::Result c = cancelled.run({"/V3600"}, {{100, "RRB"}, {200, "Q", BEEPED}}, QUIET);
  EXPECT_TRUE(contains(c.out, "\n\rRefresh CXLD\n\r"));
  EXPECT_EQ(cancelled.s.read("BEEP.LOG"), "beep \n");
}

// The feed intake.

TEST(SportsFeed, StoriesTakenInNameOrderAndDeleted) {
  Site site;
  site.s.write("feed/B.TSN", "older story");
  site.s.write("feed/A.TSN", "newer story");
  site.s.write("feed/C.TXT", "not a story");
  site.s.write("feed/.H.TSN", "hidden");
  site.s.write("feed/X.TSN/inside", "a directory");
  site.s.write("feed/BIG.TSN", std::string(5000, 'z'));
  e2e::Result r = site.run({"/Pfeed", "/V3600"}, {{300, "Q"}}, QUIET);
  const std::string a = "opening  feed/A.TSN....reading...closing...deleting...done.\r\n";
  const std::string b = "opening  feed/B.TSN....reading...closing...deleting...done.\r\n";
  const std::string big = "opening  feed/BIG.TSN....reading...closing...deleting...done.\r\n";
  size_t pa = r.out.find(a), pbig = r.out.find(big), pb = r.out.find(b);
  ASSERT_NE(pa, std::string::npos) << r.out;
  ASSERT_NE(pb, std::string::npos);
  ASSERT_NE(pbig, std::string::npos);
  EXPECT_LT(pa, pb);
  EXPECT_LT(pb, pbig);
  // One story a turn: the status line of the next turn stands between two stories.
  const std::string status = "+ - Quit Shell Beep";
  EXPECT_TRUE(contains(r.out.substr(pa, pb - pa), status));
  EXPECT_TRUE(contains(r.out.substr(pb, pbig - pb), status));
  EXPECT_EQ(site.s.list("feed"), (std::vector<std::string>{".H.TSN", "C.TXT", "DONE", "X.TSN"}));
}

TEST(SportsFeed, DamagedTableIsRepairedBeforeAStory) {
  Site site;
  game g = makegame("AA", mkdate(12, 31, 2026), 1000);
  g.homescore = -1;
  g.hometeam = 5000;  // no such team
  site.s.write("debug.dat", dumpbytes({g}));
  site.s.write("S.TSN", "story");
  e2e::Result r = site.run({"/V3600"}, {{300, "Q"}}, QUIET);
  // The feed path "." gives the story the path "./S.TSN".
  EXPECT_TRUE(contains(r.out, "opening  ./S.TSN....reading...closing...deleting...done.\r\n"
                              "*BAD SEQ 0 1000 :before process*\r\n"
                              "*BAD SEQ 0 -1 :before process*\r\n"
                              "*BAD SEQ 0 5000 :before process*\r\n"))
      << r.out;
  std::vector<game> after = readdump(site.s.read("debug.dat"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].seq, 199);
  EXPECT_EQ(after[0].homescore, 0);
  EXPECT_EQ(after[0].hometeam, 0);
}

}  // namespace

// The console editor, typed at a running program.

namespace {

TEST(SportsConsole, AddEditAndEscapeChangeTheDumpedTable) {
  Site site;
  e2e::Result r = site.run({"/V3600"},
                           {{0, "AAA\r12\r31\r2026\r10\b01\r"},  // Backspace takes back the 0
                            {100, "M1\r7\r"},                 // field 1, the visiting score
                            {100, "M2\r\x1b"},                // ESC: no change
                            {100, "Q"}},
                           QUIET);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(contains(r.out, "Sport        (cc)?\n\rAA\n\rDate-Month   (nn)?\n\r12\n\r"
                              "Date-Day?    (nn)?\n\r31\n\rDate-Year? (nnnn)?\n\r2026\n\r"
                              "Seq?       (nnn)?\n\r10\b \b01\n\r\n\rGame Added\n\r"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "\n\rField to change (1-28, 0 for none) ?1\n\r"
                              "\n\rNew value for 'Visit Score (n)' ? (ESC for no change)7\n\r"));
  EXPECT_TRUE(contains(r.out, "(ESC for no change)\n\rNo changes made\n\r"));
  std::vector<game> after = readdump(site.s.read("debug.dat"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(std::string(after[0].sport, 2), "AA");
  EXPECT_EQ(after[0].day.da_year, 2026);
  EXPECT_EQ(after[0].day.da_mon, 12);
  EXPECT_EQ(after[0].day.da_day, 31);
  EXPECT_EQ(after[0].seq, 101);
  EXPECT_EQ(after[0].visitscore, 7);
  EXPECT_EQ(after[0].homescore, 0);
  EXPECT_EQ(after[0].cookie, sports::COOKIE);
}

// The table is dumped after every beep cycle, so a run killed outright keeps what came before.
TEST(SportsConsole, AChangeSurvivesAKillAfterTheNextBeep) {
  Site site;
  e2e::Result res = site.run({"/V3600"}, {{0, "AAA\r12\r31\r2026\r101\r"}, {100, "B"}}, QUIET,
                             {.timeoutms = 3000, .keepstdin = true});  // then SIGKILL
  EXPECT_TRUE(res.timedout);
  EXPECT_FALSE(contains(res.out, "Goodbye."));
  std::vector<game> after = readdump(site.s.read("debug.dat"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].seq, 101);
}

TEST(SportsConsole, DeleteAndKillSport) {
  Site site;
  site.s.write("debug.dat", dumpbytes({makegame("AB", mkdate(12, 31, 2026), 101),
                                       makegame("AA", mkdate(12, 31, 2026), 101),
                                       makegame("AA", mkdate(12, 31, 2026), 103)}));
  // D at index 0 does nothing; + then D y deletes the first baseball game; K AD kills nothing,
  // K AB kills football.
  e2e::Result r = site.run({"/V3600"}, {{0, "D"}, {100, "+"}, {100, "Dy"}, {100, "KAD\r"},
                                        {100, "KAB\r"}, {100, "Q"}},
                           QUIET);
  EXPECT_TRUE(contains(r.out, "\n\rDelete this game (y/n) ?"));
  EXPECT_TRUE(contains(r.out, "Deleted.\n\r"));
  EXPECT_TRUE(contains(r.out, "Deleted 0 games.\n\r"));
  EXPECT_TRUE(contains(r.out, "Deleted 1 games.\n\r"));
  std::vector<game> after = readdump(site.s.read("debug.dat"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(std::string(after[0].sport, 2), "AA");
  EXPECT_EQ(after[0].seq, 103);
}

}  // namespace
