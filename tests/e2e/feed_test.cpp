// feed_test.cpp: whole runs of `sports` that take score stories and the other kinds of story.
//
// Each test writes a team file, a table as debug.dat and the stories into feed/, runs the built
// program with its clock standing still at 31 December 2026, 10:30:00 (no beep window with /V3600,
// no new day), lets it take every story and quits with Q. The table it dumps at the end, its logs
// and its play-by-play page are then compared byte for byte. What each story does to the table,
// slug by slug and field by field, is the unit tests' (tests/feed): here are the round trip
// through debug.dat, the logs and the page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/harness.h"
#include "tests/support/gamecheck.h"
#include "tests/support/games.h"
#include "tests/support/text.h"

namespace {

using testsupport::contains;

using sports::game;
using testsupport::dumpbytes;
using testsupport::expectsamegame;
using testsupport::readdump;

const std::string CLOCK = "2026-12-31 10:30:00";
constexpr int TEAMS = 40;  // teams T01 to T40, numbers 1 to 40, box letters A to D in turn

// The calendar time of the stopped clock, as the program reads it.
int32_t clocktime() {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 31;
  tm.tm_hour = 10;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  return static_cast<int32_t>(std::mktime(&tm));
}

// code(n), shortname(n), boxletter(n): the team file's entry of team n.
std::string code(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "T%02d", n);
  return buf;
}
std::string shortname(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "Tm%02d", n);
  return buf;
}
char boxletter(int n) { return static_cast<char>('A' + n % 4); }

// today(sport, v, h, seq): a game of today between teams v and h, as a dump file holds it.
game today(const char* sport, int v, int h, int seq) {
  game g = testsupport::makegame(sport, testsupport::mkdate(12, 31, 2026), seq, v, h);
  g.remain = -1;
  g.box = boxletter(h);
  return g;
}

// made(sport, v, h): the game a score story makes, before the story's values: a blank game,
// whose lines are all never set.
game made(const char* sport, int v, int h) { return today(sport, v, h, 0); }

// A site with the team file of TEAMS teams (its batch files are not run between beeps).
struct Site : e2e::Site {
  int stories = 0;
  Site() {
    std::string teams;
    for (int n = 1; n <= TEAMS; ++n) {
      teams += " " + code(n) + "          " + shortname(n) + " " + boxletter(n) + "\n";
    }
    s.write("TEAMS.DAT", teams);
  }
  void table(const std::vector<game>& gs) { s.write("debug.dat", dumpbytes(gs)); }
  // story(text): the next story file in arrival order.
  void story(const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "feed/S%03d.TSN", ++stories);
    s.write(name, text);
  }
  // run(args): sports with the feed in feed/, quit once it has shown the last story taken (the
  // stories go in the order of their names).
  e2e::Result run(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"/Pfeed", "/V3600"});
    char last[32];
    std::snprintf(last, sizeof last, "feed/S%03d.TSN....reading", stories);
    e2e::Keys quit = stories > 0 ? e2e::Keys{200, "Q", last} : e2e::Keys{1500, "Q"};
    e2e::Result res = e2e::Site::run(std::move(args), {quit}, CLOCK);
    EXPECT_EQ(res.code, 0) << res.err;
    EXPECT_EQ(s.list("feed"), std::vector<std::string>{"DONE"}) << "stories left untaken";
    return res;
  }
  std::vector<game> dumped() const { return readdump(s.read("debug.dat")); }
};

// slug(sportandtype, v, h, fields): a score story's slug with its score line, and nothing else.
std::string slug(const char* sportandtype, int v, int h, const std::string& fields) {
  return "BC-" + std::string(sportandtype) + ";SCORE +" + code(v) + ":" + code(h) + "*" + fields;
}

// The score updates.

// A score story changes a game of the table loaded from debug.dat and makes one of a sport that
// allows it, and the whole table goes back to the dump at the end, in game order. The table
// check that follows every story repairs the score a line cut short left at -1.
TEST(ScoreStories, TheTableTheyChangeGoesBackToTheDump) {
  Site site;
  game nfl = today("AB", 1, 2, 101);
  game mlb = today("AA", 3, 4, 102);
  site.table({mlb, nfl});
  site.story(slug("ABE", 1, 2, "01401003R12:34") + "\r");
  site.story(slug("AJE", 9, 10, "001") + "\r");
  e2e::Result r = site.run();
  EXPECT_TRUE(contains(r.out, "Added sport=AJ\r\n"));
  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), 3u);
  nfl.visitscore = 14;
  nfl.homescore = 10;
  nfl.status = 3;
  nfl.remain = 754;
  nfl.ticker = 1;
  nfl.when = clocktime();
  expectsamegame(&after[0], nfl, "changed");
  expectsamegame(&after[1], mlb, "untouched");
  game cut = made("AJ", 9, 10);
  cut.visitscore = 1;
  cut.homescore = 0;
  cut.status = -1;
  expectsamegame(&after[2], cut, "made, cut short");
}

// The logs of every story.

TEST(StoryLogs, EveryStoryInLogLogAndEachKindInItsOwnWithL) {
  const std::vector<std::string> stories = {
      "BC-AZH;BRIEFS\rA brief.\r",
      "BC-ACI;NBA-INJURIES\rA hurt.\r",
      "BC-ABI;NFL-INJURIES\rB hurt.\r",     // logged only
      "BC-AKW;NCAA-WEATHER\rRain.\r",       // logged as BC-AE
      "BC-XXW;WEATHER\rSnow.\r",            // no such sport: dropped
      "plain text\x01\r",
  };
  const std::string stamp = "\r\n***** 12/31 10:30\r\n";
  std::string all;
  for (const std::string& s : stories) all += stamp + s + "\r\n";

  Site quiet;
  for (const std::string& s : stories) quiet.story(s);
  quiet.run();
  EXPECT_EQ(quiet.s.read("LOG.LOG"), all);
  for (const char* log : {"NEWS.LOG", "INJURY.LOG", "WEATHER.LOG"}) {
    EXPECT_FALSE(quiet.s.exists(log)) << log;
  }

  Site logged;
  for (const std::string& s : stories) logged.story(s);
  logged.run({"/L"});
  EXPECT_EQ(logged.s.read("LOG.LOG"), all);
  EXPECT_EQ(logged.s.read("NEWS.LOG"), stamp + stories[0] + "\r\n");
  EXPECT_EQ(logged.s.read("INJURY.LOG"), stamp + stories[1] + "\r\n" + stamp + stories[2] + "\r\n");
  EXPECT_EQ(logged.s.read("WEATHER.LOG"), stamp + "BC-AEW;NCAA-WEATHER\rRain.\r" + "\r\n");
  // The trace in text mode: each line feed is CR LF on disk, after the CR written before it.
  std::string flat = logged.s.read("Flat.log");
  EXPECT_TRUE(contains(flat, "\r\r\nFLAT IN PROCESS >plain text[01][0d]<\r\r\n")) << flat;
}

// Play-by-play.

TEST(PlayByPlay, BaseballFootballAndHockeyEntries) {
  Site site;
  game mlb = today("AA", 1, 2, 101);
  mlb.status = 13;
  site.table({mlb, today("AB", 3, 4, 102), today("AF", 5, 6, 103), today("AD", 7, 8, 104),
              today("AD", 9, 10, 105), today("AD", 11, 12, 106)});
  site.story(slug("AAE", 1, 2, "00200113") +
             "\rT01 at T02\rPITCHING: T01 - J. HAL (4-2) VS. T02 - T. OKA (3-3)\r \r"
             "   National League, top of the 7th\r"
             "   T01 has runners on first and third with two out after \r"
             "Quintero doubled.\rHe took third.\r \r   T01 2, T02 1\r");
  site.story(slug("ABE", 3, 4, "01401003R12:34") +
             "\r   T03 14, T04 10, 3RD QUARTER\r \rIke threw a pass to Lev on \r"
             "third and six.\r \r");
  site.story(slug("AFE", 5, 6, "00300002") + "\r   T05 3, T06 0, 2ND QUARTER\r \rA field goal.\r \r");
  site.story(slug("ADE", 7, 8, "00200102R8:14") +
             "\r   T07 2, T08 1, second period\r \r   SECOND PERIOD\r"
             "   11:46 FROSTHAVEN GOAL - Anders Lindqvist 7 (Bram Moreau,\r"
             "Kofi Osei), wrist shot.\r \r   T07 leads 2-1.\r");
  site.story(slug("ADE", 9, 10, "00000001") + "\rheadline\r \r NOTE: Delayed by fog.\r \r more\r");
  site.story(slug("ADE", 11, 12, "00000001") + "\rheadline\r (11:46 X GOAL - Y.)\r \r more\r");
  site.run();
  EXPECT_EQ(site.s.read("B_PBP.OUT"),
            "BASEBALL\n"
            "     Play-By-Play\n"
            "*Tm01-Tm02 (T7)\n"
            "T01 has runners on first and third with two out after Quintero doubled.He took "
            "third.\n"
            "*Tm03-Tm04 Q3 12m \n"
            "Ike threw a pass to Lev on third and six.\n"
            "*Tm05-Tm06 Q2     \n"
            "A field goal.\n"
            "*11:46 FROSTHAV\n"
            "Anders Lindqvist 7 (Bram Moreau, Kofi Osei), wrist shot.\n"
            "*NOTE\n"
            "Delayed by fog.\n");
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "");
}

// A baseball story of 1999 bytes that is all control bytes after its play's first words would
// trace one record per byte, each with the rest of the story: some 7 MB. One story writes at most
// 64 KB to Flat.log, its last record saying the trace was cut; the real story before it, and its
// play, are written whole.
TEST(PlayByPlay, AStoryOfControlBytesWritesAt64KBOfTrace) {
  Site site;
  game mlb = today("AA", 1, 2, 101);
  mlb.status = 13;
  site.table({mlb});
  const std::string real = slug("AAE", 1, 2, "00200113") +
                           "\rT01 at T02\rPITCHING: T01 - J. HAL (4-2) VS. T02 - T. OKA (3-3)\r \r"
                           "   T01 has runners on first and third with two out.\r \r";
  site.story(real);
  std::string hostile = slug("AAE", 1, 2, "00300113") +
                        "\rT01 at T02\rPITCHING: T01 - J. HAL (4-2) VS. T02 - T. OKA (3-3)\r \r"
                        "   T01 ";
  hostile += std::string(1999 - hostile.size(), '\x01');
  site.story(hostile);
  site.run();
  std::string flat = site.s.read("Flat.log");
  const std::string ENTRY = "\r\r\nFLAT IN PROCESS >";
  size_t second = flat.find(ENTRY, ENTRY.size());
  ASSERT_NE(second, std::string::npos) << flat.substr(0, 2000);
  std::string first = flat.substr(0, second);
  const std::string CUT =
      "\r\r\nFLAT trace cut >the rest of this story's trace is left out (64 KB a story)<\r\r\n";
  EXPECT_FALSE(contains(first, "trace cut"));
  EXPECT_TRUE(contains(first, "\r\r\nFLAT dumping >[0d] [0d]<\r\r\n"));
  EXPECT_LE(flat.size() - second, 65536u);
  EXPECT_GT(flat.size() - second, 60000u);  // the cap, not a trace lost altogether
  EXPECT_EQ(flat.substr(flat.size() - CUT.size()), CUT);
  EXPECT_EQ(site.s.read("B_PBP.OUT"),
            "BASEBALL\n     Play-By-Play\n*Tm01-Tm02 (T7)\n"
            "T01 has runners on first and third with two out.\n");
}

// A full disk: the play-by-play page and the story log stand on a device that takes no byte.
// Each entry cut short that way is named in ERRORS.LOG, as a file that cannot be opened is.
TEST(PlayByPlay, EntriesLostToAFullDiskAreLogged) {
  Site site;
  game mlb = today("AA", 1, 2, 101);
  mlb.status = 13;
  site.table({mlb});
  for (const char* name : {"B_PBP.OUT", "LOG.LOG"}) {
    ASSERT_EQ(symlink("/dev/full", site.s.path(name).c_str()), 0) << name;
  }
  site.story(slug("AAE", 1, 2, "00200113") +
             "\rT01 at T02\rPITCHING: T01 - J. HAL (4-2) VS. T02 - T. OKA (3-3)\r \r"
             "   T01 has runners on first and third with two out.\r \r");
  site.run();
  EXPECT_EQ(site.s.read("ERRORS.LOG"),
            "12/31 10:30 - Couldn't write log file.\r\n"
            "12/31 10:30 - Could not write PPFILE!\r\n"    // the entry's heading
            "12/31 10:30 - Could not write PPFILE!\r\n");  // and its text
}

}  // namespace
