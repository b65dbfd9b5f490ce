// pages_test.cpp: whole runs of `sports` that write the game pages.
//
// Each test writes a table as `debug.dat`, starts the built program under faketime in a scratch
// site, forces a beep with B and quits with Q, and compares the page files it left, byte for
// byte: the ticker and the game lists (BOXnn.OUT), the score board and the finals board. A
// standing clock ("2026-12-31 14:05:00") makes the time of day exact to the hundredth; /V3600
// keeps the beep windows away from it, so B makes the one beep.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"
#include "tests/support/text.h"

namespace {

using testsupport::contains;

using sports::game;
using testsupport::played;
using testsupport::readdump;
using testsupport::setvalue;
using testsupport::settext;

constexpr int32_t AT1405 = 1798725900;  // Thu 31 Dec 2026 14:05:00 UTC

// newgame(sport, mon, day, year, seq): a game between teams 1 and 2, not started, no clock.
game newgame(const char* sport, int mon, int day, int year, int seq) {
  game g = testsupport::makegame(sport, testsupport::mkdate(mon, day, year), seq, 1, 2);
  g.remain = -1;
  return g;
}

// The site: four teams, batch files that do nothing, and the table to start from.
struct Site : e2e::Site {
  explicit Site(const std::vector<game>& table) {
    s.write("TEAMS.DAT",
            " NYY          Yank A\n BOS          Bost A\n NYM          Mets N\n"
            " CHC          Cubs N\n");
    s.write("WIZARD.BAT", "");
    s.write("BEEP.BAT", "");
    s.write("NEWDAY.BAT", "");
    s.write("debug.dat", testsupport::dumpbytes(table));
  }
  // beep(clock, keys): runs sports at that clock with these keys; by default one beep and Q.
  e2e::Result beep(const std::string& clock, std::vector<e2e::Keys> keys = {{100, "B"}, {300, "Q"}},
                   std::vector<std::string> args = {"/V3600"}) const {
    return run(std::move(args), std::move(keys), clock);
  }
  // pages(): every page file of the site by name: box files and boards.
  std::map<std::string, std::string> pages() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : s.list()) {
      if (name.rfind("BOX", 0) == 0 || name.rfind("B_", 0) == 0) files[name] = s.read(name);
    }
    return files;
  }
};

// lines(g, slot, visit, home): both sides of a sportsbook's line, set long ago.
void lines(game& g, int slot, const char* visit, const char* home) {
  setvalue(g.lines[slot].visitline, visit);
  setvalue(g.lines[slot].homeline, home);
}

// opening(g, visit, home): both sides of the opening line.
void opening(game& g, const char* visit, const char* home) {
  setvalue(g.openline.visitline, visit);
  setvalue(g.openline.homeline, home);
  g.openvisitlineset = g.openhomelineset = 1;
}

// A table with a game of every sport and state, yesterday, today and tomorrow: most have news
// for the ticker (one of them of a team the team file does not know); each also shows on the
// boards and the lists that pick it.
std::vector<game> fulltable() {
  std::vector<game> t;
  game g = played(newgame("AB", 12, 30, 2026, 101),
      {.visitscore = 21, .homescore = 17, .status = 99});
  lines(g, 0, "-3", "41");
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AB", 12, 31, 2026, 103),
      {.visitscore = 7, .homescore = 14, .status = 2, .remain = 125});
  lines(g, 0, "-3", "41");
  g.ticker = 1;
  t.push_back(g);
  g = newgame("AB", 12, 31, 2026, 105);
  settext(g.time, " 1:00");
  lines(g, 0, "-7", "44");
  lines(g, 1, "-7", "44");
  opening(g, "-6", "43");
  g.ticker = 1;
  t.push_back(g);
  g = newgame("AF", 12, 31, 2026, 301);
  settext(g.time, "12:30");
  opening(g, "-10", "52");
  lines(g, 0, "-10.5", "51");
  g.lines[0].visitline.when = AT1405 - 60;  // changed a minute ago
  lines(g, 1, "-11", "51");
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AC", 12, 31, 2026, 501),
      {.visitscore = 98, .homescore = 95, .status = 3, .remain = 42});
  lines(g, 0, "-2", "210");
  g.ticker = 1;
  t.push_back(g);
  t.push_back(played(newgame("AC", 12, 30, 2026, 503),
      {.visitscore = 101, .homescore = 99, .status = 99}));
  g = played(newgame("AE", 12, 31, 2026, 601),
      {.visitscore = 55, .homescore = 60, .status = 2, .remain = 300});
  lines(g, 0, "-4", "140");
  g.ticker = 1;
  t.push_back(g);
  g = newgame("AE", 1, 1, 2027, 603);
  settext(g.time, " 7:00");
  lines(g, 0, "-1", "150");
  lines(g, 1, "-1.5", "149");
  lines(g, 2, "-1", "150");
  t.push_back(g);
  g = newgame("AA", 12, 31, 2026, 901);
  g.box = 'N';
  g.visitteam = 3;
  g.hometeam = 4;
  settext(g.time, " 7:05");
  opening(g, "-120", "+110");
  lines(g, 0, "-130", "+120");
  settext(g.visitpitch, "Gooden");
  settext(g.homepitch, "Maddux");
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AA", 12, 31, 2026, 903), {.visitscore = 3, .homescore = 2, .status = 13});
  g.box = 'A';
  lines(g, 0, "-150", "+140");
  settext(g.visitpitch, "Cone");
  settext(g.homepitch, "Clemens");
  settext(g.comment, "2 out, 1st & 3rd    ");  // all 20 characters: the board keeps them
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AA", 12, 30, 2026, 905), {.visitscore = 5, .homescore = 4, .status = 99});
  g.box = 'A';
  settext(g.visitpitch, "Key");
  settext(g.homepitch, "Wakefield");
  settext(g.visitcpitch, "Key");
  settext(g.homecpitch, "Gordon");
  g.confirmed = 1;
  g.ticker = 1;
  t.push_back(g);
  g = newgame("AA", 1, 1, 2027, 907);
  g.box = 'N';
  g.visitteam = 4;
  g.hometeam = 3;
  lines(g, 0, "-115", "+105");
  lines(g, 1, "-110", "");
  t.push_back(g);
  g = newgame("AD", 12, 31, 2026, 1);
  settext(g.time, " 7:30");
  lines(g, 0, "-145", "+125");
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AD", 12, 31, 2026, 3), {.visitscore = 1, .homescore = 2, .status = 2});
  lines(g, 0, "5.5", "");
  g.ticker = 1;
  t.push_back(g);
  g = played(newgame("AI", 12, 31, 2026, 5),
      {.visitscore = 14, .homescore = 7, .status = 1, .remain = 600});
  g.ticker = 1;
  t.push_back(g);
  t.push_back(played(newgame("AD", 12, 30, 2026, 7),
      {.visitscore = 2, .homescore = 1, .status = 99}));
  g = newgame("AD", 12, 31, 2026, 9);
  g.hometeam = 0;  // a team the team file does not know
  g.ticker = 1;
  t.push_back(g);
  return t;
}

// The credit lines under the headings.
const std::string CREDITS = "(c)2026 PagerCo\nInfo 555-0100\n";

TEST(SportsPages, OneBeepWritesEveryPageOfTheTable) {
  Site site(fulltable());
  site.s.write("BOX12.OUT", "earlier\n");
  e2e::Result r = site.beep("2026-12-31 14:05:00");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "reading WIZARD file...\r\nopening wizard WIZARD.ALL...error opening wizard file.\r\n"
                              "Dumping NOSCORETODAYGAMES.\r\n"
                              "Dumping FUTUREGAMES.\r\n\n\rSPORTS by Pager Co.\n\r"));
  std::map<std::string, std::string> expected = {
      // The games with news, by sport code, then date, state and rotation number; the game of
      // the unknown team is left out.
      {"BOX00.OUT",
       "TICKER  2:05 PM\n    ------------\n" + CREDITS +
           "905-Yank5\nFNL Bost4\nKey       $   Gordon\nKey        Wakefield\n"
           "903-Yank3      -150\nT7  Bost2      +140\nCone\nClemens\n"
           "901  -Mets -120 -130\n7:05  Cubs +110 +120\nGooden\nMaddux\n"
           "101 -Yan 21  -3\nFNL  Bos 17  41\n"
           "103Q2Yank  7  -3\n2:05 Bost 14  41\n"
           "105  -Yan -7\n1:00  Bos 44\n"
           "501Q3-Yank 98 -2\n0:42 Bost 95 210\n"
           "003-Yank 1     5.5\nP2  Bost 2\n"
           "001  -Yank-145\n7:30  Bost+125\n"
           "601H2Yank 55 -4\n5m   Bost 60  140\n"
           "301 -Yank-10*-10 -11\n1230 Bost 52  51  51\n"
           "05Q1-Yank 14\n10m  Bost  7\n"},
      {"BOX01.OUT",
       "NFL PRO FOOTBALL\nCRIS-Open Curr\n\n*Thursday (12/31)\n"
       "103 Th-Yan -3\n       Bos 41\n"
       "105 Th-Yan -6   -7\n1:00   Bos 43   44\n"},
      {"BOX02.OUT", "NFL FOOTBALL\nPinn-Hilt-Mira\n" + CREDITS + "Yan    -7\nBos    44\n"},
      {"BOX03.OUT",
       "COLLEGE FOOTBALL\nCRIS-Open Cur Pinn\n\n*Thursday (12/31)\n"
       "301 -Yank-10*-10 -11\n1230 Bost 52  51  51\n"},
      // No NBA game carries a Pinn, Hilt or Mira line: its supplement takes no number.
      {"BOX04.OUT",
       "  NBA BASKETBALL\nCRIS-Open Curr\n\n*Thursday (12/31)\n501 -Yank -2\n0:00 Bost 210\n"},
      {"BOX05.OUT",
       " COLL BASKETBALL\nCRIS-Open Curr\n\n*Thursday (12/31)\n601 -Yank -4\n0:00 Bost 140\n"
       "\n*Friday (01/01)\n603 -Yank -1\n7:00 Bost 150\n"},
      {"BOX06.OUT",
       "COLL BASKETBALL\nPinn-Hilt\n" + CREDITS + "Yank  -1.5   -1\nBost   149  150\n"},
      {"BOX07.OUT",
       "NATIONAL LEAGUE\nToday's Open CRIS\n" + CREDITS +
           "901  -Mets -120 -130\n7:05  Cubs +110 +120\nGooden\nMaddux\n"},
      {"BOX08.OUT",
       "AMERICAN LEAGUE\nToday's Open CRIS\n" + CREDITS +
           "903  -Yank      -150\n      Bost      +140\nCone\nClemens\n"},
      {"BOX09.OUT", "BASEBALL\nPinn-Hilt-Mira\n" + CREDITS + "Cub  -110\nMet\n"},
      {"BOX10.OUT",
       "   N.H.L. HOCKEY\nCRIS-Open Current\n\n*Thursday (12/31)\n"
       "003 -Yank 5.5\n0:00 Bost\n001 -Yank -145\n7:30 Bost +125\n009 -Yank\n0:00 NUL?\n"},
      {"BOX11.OUT",
       "NATIONAL LEAGUE\nFuture Games-Op CRIS\n" + CREDITS +
           "907  -Cubs      -115\n      Mets      +105\n\n\n"},
      {"BOX12.OUT", "earlier\n"},
      {"B_FINALS.000",
       "*FINALS*\n*NFL\n101-Yank 21 Bost 17\n*NBA\n503-Yank101 Bost 99\n*MLB\n"
       "905-Yank 5 Bost 4 $\n*NHL\n007-Yank  2 Bost  1\n"},
      {"B_SCORE.OUT",
       "*SCORE BOARD*\n*NFL\nQ2 Yank 7 Bost14 2m\n*NBA\nQ3 Yan 98 Bos 95 :42\n"
       "*NCAA Basketball\nH2 Yank55 Bost60 5m\n*MLB\n T7?Yank 3 Bost 2\n2 out, 1st & 3rd    \n"
       "*NHL\nP2 Yank 1 Bost 2\n*Arena Football\nQ1 Yank14 Bost 7 10m\n"},
  };
  std::map<std::string, std::string> pages = site.pages();
  EXPECT_EQ(pages.size(), expected.size());
  for (const auto& [name, bytes] : expected) EXPECT_EQ(pages[name], bytes) << name;
  // The ticker took the news: every flag is clear in the table dumped at the end.
  for (const game& g : readdump(site.s.read("debug.dat"))) EXPECT_EQ(g.ticker, 0) << g.seq;
}

// Which lists a beep wrote, by their page titles.
struct Written {
  bool finals, stardust, opcris, supplement, basic;
};

// written(site): which of the pages and boards the site now holds.
Written written(const Site& site) {
  std::string all;
  for (const auto& [name, bytes] : site.pages()) all += bytes;
  return {contains(all, " Yesterday's Finals\n"), contains(all, "Future Games-Stardst\n"),
          contains(all, "Future Games-Op CRIS\n"), contains(all, "Pinn-Hilt-Mira\n"),
          site.s.exists("BOX200.OUT")};
}

TEST(SportsPages, ScheduleAtTheEdgesOfItsWindows) {
  // Yesterday's final, a game of today with a Pinn line, one of tomorrow: every list but the
  // supplement and the basic ones is always there to be written.
  std::vector<game> table;
  game g = played(newgame("AA", 12, 30, 2026, 901),
      {.visitscore = 5, .homescore = 4, .status = 99});
  g.box = 'N';
  table.push_back(g);
  g = newgame("AA", 12, 31, 2026, 903);
  g.box = 'N';
  lines(g, 1, "-110", "+100");
  table.push_back(g);
  g = newgame("AA", 1, 1, 2027, 905);
  g.box = 'N';
  lines(g, 1, "-120", "+110");
  table.push_back(g);
  struct Case {
    const char* clock;
    Written want;
    const char* console;
  } cases[] = {
      {"2026-12-31 06:30:00", {1, 1, 0, 0, 1}, "Dumping FINALGAMES then FUTUREGAMES.\r\n"
                                               "Dumping basic NOSCORETODAYGAMES.\r\n"},
      {"2026-12-31 10:59:59", {1, 1, 0, 0, 0}, "Dumping FINALGAMES then FUTUREGAMES.\r\n\n\r"},
      {"2026-12-31 11:00:00", {0, 0, 1, 0, 0}, "Dumping FUTUREGAMES.\r\n\n\r"},
      {"2026-12-31 11:00:01", {0, 0, 1, 1, 0}, "Dumping FUTUREGAMES.\r\n\n\r"},
      {"2026-12-31 12:45:00", {0, 0, 1, 1, 1}, "Dumping FUTUREGAMES.\r\n"
                                               "Dumping basic NOSCORETODAYGAMES.\r\n"},
      {"2026-12-31 20:00:00", {0, 0, 1, 1, 0}, "Dumping FUTUREGAMES.\r\n\n\r"},
      {"2026-12-31 20:00:01", {0, 0, 1, 0, 0}, "Dumping FUTUREGAMES.\r\n\n\r"},
  };
  for (const Case& c : cases) {
    Site site(table);
    e2e::Result r = site.beep(c.clock);
    ASSERT_EQ(r.code, 0) << c.clock;
    Written w = written(site);
    EXPECT_EQ(w.finals, c.want.finals) << c.clock;
    EXPECT_EQ(w.stardust, c.want.stardust) << c.clock;
    EXPECT_EQ(w.opcris, c.want.opcris) << c.clock;
    EXPECT_EQ(w.supplement, c.want.supplement) << c.clock;
    EXPECT_EQ(w.basic, c.want.basic) << c.clock;
    EXPECT_TRUE(contains(r.out, std::string("Dumping NOSCORETODAYGAMES.\r\n") + c.console))
        << c.clock << "\n" << r.out;
  }
}

TEST(SportsPages, BasicListsFromBox200) {
  std::vector<game> table;
  for (const char* sport : {"AB", "AF", "AC", "AE", "AD"}) {
    table.push_back(newgame(sport, 12, 31, 2026, 101));
  }
  Site site(table);
  site.beep("2026-12-31 12:45:30");
  std::string sports[] = {"NFL PRO FOOTBALL\nToday's Games-CRIS\n",
                          "COLLEGE FOOTBALL\nToday's Games-I/S/M\n",
                          "NBA BASKETBALL\nToday's Games-CRIS\n",
                          "COLL BASKETBALL\nToday's Games-CRIS\n",
                          "N.H.L. HOCKEY\nToday's Games-CRIS\n"};
  for (int i = 0; i < 5; ++i) {
    std::string name = "BOX" + std::to_string(200 + i) + ".OUT";
    EXPECT_EQ(site.s.read(name).rfind(sports[i] + CREDITS, 0), 0u) << name;
  }
  EXPECT_FALSE(site.s.exists("BOX205.OUT"));
  EXPECT_EQ(site.s.read("BOX204.OUT"),
            "N.H.L. HOCKEY\nToday's Games-CRIS\n" + CREDITS + "101  -Yank\n      Bost\n");
}

// newsgames(n): n hockey games of today with news, rotation numbers from 1.
std::vector<game> newsgames(int n) {
  std::vector<game> t;
  for (int i = 0; i < n; ++i) {
    game g = newgame("AD", 12, 31, 2026, 1 + i);
    g.ticker = 1;
    t.push_back(g);
  }
  return t;
}

TEST(SportsPages, TickerHeadingInTwelveHours) {
  struct Case {
    const char* clock;
    const char* heading;
  } cases[] = {
      {"2026-12-31 00:30:00", "TICKER 12:30 AM\n"}, {"2026-12-31 09:07:00", "TICKER  9:07 AM\n"},
      {"2026-12-31 12:00:00", "TICKER 12:00 PM\n"}, {"2026-12-31 23:59:00", "TICKER 11:59 PM\n"},
  };
  for (const Case& c : cases) {
    Site site(newsgames(1));
    site.beep(c.clock);
    EXPECT_EQ(site.s.read("BOX00.OUT"),
              std::string(c.heading) + "    ------------\n" + CREDITS + "001  -Yank\n      Bost\n")
        << c.clock;
  }
}

TEST(SportsPages, TickerPagesAndTheNewsTakenOnce) {
  // A heading of 63 characters and entries of 22: the 37th entry takes the page past 870.
  Site site(newsgames(40));
  site.beep("2026-12-31 14:05:00");
  std::string first = site.s.read("BOX00.OUT");
  EXPECT_EQ(first.size(), 63u + 37u * 22u);
  EXPECT_EQ(first.rfind("TICKER  2:05 PM\n    ------------\n" + CREDITS + "001  -Yank\n", 0), 0u);
  EXPECT_EQ(site.s.read("BOX01.OUT"),
            "TICKER 14:05  #2\n    ------------\n" + CREDITS +
                "038  -Yank\n      Bost\n039  -Yank\n      Bost\n040  -Yank\n      Bost\n");
  EXPECT_EQ(site.s.read("BOX02.OUT").rfind("   N.H.L. HOCKEY\nCRIS-Open Current\n", 0), 0u);

  // The next beep finds no news: the ticker's page stays as it was and the lists start at 1.
  site.beep("2026-12-31 14:10:00");
  EXPECT_EQ(site.s.read("BOX00.OUT"), first);
  EXPECT_EQ(site.s.read("BOX01.OUT").rfind("   N.H.L. HOCKEY\nCRIS-Open Current\n", 0), 0u);
}

TEST(SportsPages, TitleBlockOnTheFirstBeepOfTheNewDay) {
  // A game still in play at 06:00 starts the day as not started, so it leaves the score board.
  game g = played(newgame("AD", 12, 31, 2026, 1), {.visitscore = 1, .homescore = 0, .status = 2});
  Site site({g});
  site.s.write("B_SCORE.OUT", "yesterday\n");
  // Ten times as fast from 05:59:58: the new day and the beep window of 06:00:00 come after
  // 0.2 s, the window ends after 1.2 s, and B then makes a second beep.
  e2e::Result r = site.beep("@2026-12-31 05:59:58 x10", {{1500, "B"}, {400, "Q"}});
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(contains(r.out, "Starting a new day!"));
  size_t beeps = 0;
  for (size_t p = r.out.find("Dumping NOSCORETODAYGAMES."); p != std::string::npos;
       p = r.out.find("Dumping NOSCORETODAYGAMES.", p + 1)) {
    ++beeps;
  }
  EXPECT_EQ(beeps, 2u);
  const std::string tail =
      "by Pager Co.\n-*-*-*-*-*-*-*-*-*-*\nAll material is for\ninformation purposes\nonly.\n";
  EXPECT_EQ(site.s.read("BOX00.OUT"), "-*-*-*-*-*-*-*-*\nSPORTS (c) 2026\n" + tail);
  EXPECT_EQ(site.s.read("B_SCORE.OUT"), "-*-*-*-*-*-*-*-*\nSPORTS (c) 2025\n" + tail);
  EXPECT_EQ(site.s.read("BOX01.OUT"),
            "   N.H.L. HOCKEY\nCRIS-Open Current\n\n*Thursday (12/31)\n001 -Yank\n0:00 Bost\n");
  EXPECT_EQ(readdump(site.s.read("debug.dat"))[0].status, 0);
}

TEST(SportsPages, ABoardThatCannotBeWrittenIsReportedAndThePagesGoOn) {
  game g = played(newgame("AD", 12, 31, 2026, 1), {.visitscore = 1, .homescore = 0, .status = 2});
  game f = played(newgame("AD", 12, 30, 2026, 3), {.visitscore = 4, .homescore = 2, .status = 99});
  Site site({g, f});
  mkdir(site.s.path("B_SCORE.OUT").c_str(), 0755);
  mkdir(site.s.path("B_FINALS.000").c_str(), 0755);
  e2e::Result r = site.beep("2026-12-31 14:05:00");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(site.s.read("ERRORS.LOG"),
            "12/31 14:05 - Couldn't open board file:B_FINALS.000\r\n"
            "12/31 14:05 - Couldn't open board file:B_SCORE.OUT\r\n");
  EXPECT_EQ(site.s.read("BOX01.OUT"),
            "   N.H.L. HOCKEY\nCRIS-Open Current\n\n*Thursday (12/31)\n001 -Yank\n0:00 Bost\n");
}

}  // namespace
