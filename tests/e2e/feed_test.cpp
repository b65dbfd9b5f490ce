// feed_test.cpp: whole runs of `sports` that take score stories and the other kinds of story.
//
// Each test writes a team file, a table as debug.dat and the stories into feed/, runs the built
// program with its clock standing still at 31 December 2026, 10:30:00 (no beep window with /V3600,
// no new day), lets it take every story and quits with Q. The table it dumps at the end, its logs
// and its play-by-play page are then compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/e2e/harness.h"
#include "tests/support/games.h"
#include "tests/support/text.h"

namespace {

using testsupport::contains;

using sports::game;
using testsupport::dumpbytes;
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

// find(gs, sport, v): the game of the sport whose visiting team is v; null if there is none.
const game* find(const std::vector<game>& gs, const char* sport, int v) {
  for (const game& g : gs) {
    if (std::memcmp(g.sport, sport, 2) == 0 && g.visitteam == v) return &g;
  }
  return nullptr;
}

// expectsame(got, want, what): the two records are equal byte for byte, with the differing
// fields named when they are not.
void expectsame(const game* got, const game& want, const std::string& what) {
  ASSERT_NE(got, nullptr) << what << ": no such game in the dump";
  if (std::memcmp(got, &want, sizeof want) == 0) return;
  ADD_FAILURE() << what << ": records differ";
  EXPECT_EQ(got->visitteam, want.visitteam) << what;
  EXPECT_EQ(got->hometeam, want.hometeam) << what;
  EXPECT_EQ(got->visitscore, want.visitscore) << what;
  EXPECT_EQ(got->homescore, want.homescore) << what;
  EXPECT_EQ(got->status, want.status) << what;
  EXPECT_EQ(got->remain, want.remain) << what;
  EXPECT_EQ(got->ticker, want.ticker) << what;
  EXPECT_EQ(got->when, want.when) << what;
  EXPECT_EQ(got->box, want.box) << what;
  EXPECT_EQ(got->seq, want.seq) << what;
  EXPECT_EQ(std::string(got->comment, 20), std::string(want.comment, 20)) << what;
  EXPECT_EQ(std::string(got->visitpitch, 16), std::string(want.visitpitch, 16)) << what;
  EXPECT_EQ(std::string(got->homepitch, 16), std::string(want.homepitch, 16)) << what;
  EXPECT_EQ(std::string(got->visitcpitch, 16), std::string(want.visitcpitch, 16)) << what;
  EXPECT_EQ(std::string(got->homecpitch, 16), std::string(want.homecpitch, 16)) << what;
  EXPECT_EQ(got->confirmed, want.confirmed) << what;
}

// scorestory(sport, v, h, fields): a score story's slug with its score line, and nothing else.
std::string slug(const char* sportandtype, int v, int h, const std::string& fields) {
  return "BC-" + std::string(sportandtype) + ";SCORE +" + code(v) + ":" + code(h) + "*" + fields;
}

// The score updates.

TEST(ScoreStories, FieldsClockTickerAndWhen) {
  Site site;
  game nfl = today("AB", 1, 2, 101);
  game nba = today("AC", 3, 4, 102);
  nba.visitscore = 5;
  nba.homescore = 5;
  nba.status = 2;
  game ncaabscore = today("AE", 5, 6, 103);
  ncaabscore.visitscore = 30;
  ncaabscore.status = 1;
  game ncaabstatus = today("AE", 7, 8, 104);
  ncaabstatus.status = 1;
  game oldclock = today("AD", 9, 10, 105);
  oldclock.remain = 300;
  oldclock.status = 2;
  game badclock = today("AD", 11, 12, 106);
  game notscores = today("AF", 13, 14, 107);
  notscores.visitscore = 21;
  notscores.homescore = 14;
  notscores.status = 4;
  game offshore = today("AB", 15, 16, 108);
  site.table({nfl, nba, ncaabscore, ncaabstatus, oldclock, badclock, notscores, offshore});

  site.story(slug("ABE", 1, 2, "01401003R12:34") + "\r");
  site.story(slug("ACE", 3, 4, "  7005  R 2:05") + "\r");  // a field of blanks is 0
  site.story(slug("AKE", 5, 6, "031000 1R0:00") + "\r");   // BC-AK is BC-AE
  site.story(slug("AEQ", 7, 8, "000000 2") + "\r");
  site.story(slug("ADE", 9, 10, "000000 2") + "\r");       // no clock: none
  site.story(slug("ADE", 11, 12, "003004 2R12") + "\r");
  site.story(slug("AFE", 13, 14, " 7 ---1x") + "\r");      // no field is a number
  site.story("BC-ABE;ODDS-OFFSHORE +" + code(15) + ":" + code(16) + "*009009099\r");
  e2e::Result r = site.run();

  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), 8u);
  const int32_t now = clocktime();
  nfl.visitscore = 14;
  nfl.homescore = 10;
  nfl.status = 3;
  nfl.remain = 754;
  nfl.ticker = 1;
  nfl.when = now;
  expectsame(find(after, "AB", 1), nfl, "score, status and clock");
  nba.visitscore = 7;
  nba.status = 0;
  nba.remain = 125;
  nba.when = now;  // a basketball game goes on the ticker for neither
  expectsame(find(after, "AC", 3), nba, "basketball");
  ncaabscore.visitscore = 31;
  ncaabscore.remain = 0;  // a college score alone does not go on the ticker
  expectsame(find(after, "AE", 5), ncaabscore, "college score");
  ncaabstatus.status = 2;
  ncaabstatus.ticker = 1;
  ncaabstatus.when = now;
  expectsame(find(after, "AE", 7), ncaabstatus, "college status");
  oldclock.remain = -1;
  expectsame(find(after, "AD", 9), oldclock, "no clock");
  expectsame(find(after, "AD", 11), badclock, "clock without ':'");
  notscores.remain = -1;
  expectsame(find(after, "AF", 13), notscores, "fields that are not numbers");
  expectsame(find(after, "AB", 15), offshore, "odds story");
  EXPECT_TRUE(contains(site.s.read("ERRORS.LOG"), "12/31 10:30 - Missing ':' in remaining time\r\n"));
  EXPECT_FALSE(contains(r.out, "Added sport="));
}

TEST(ScoreStories, GameFoundTurnedRound) {
  Site site;
  game g = today("AD", 2, 1, 101);  // T02 at T01
  site.table({g});
  site.story(slug("ADE", 1, 2, "003005 1R5:00") + "\r");  // T01 at T02, 3 to 5
  site.run();
  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), 1u);
  g.visitscore = 5;
  g.homescore = 3;
  g.status = 1;
  g.remain = 300;
  g.ticker = 1;
  g.when = clocktime();
  expectsame(&after[0], g, "turned round");
}

TEST(ScoreStories, AutoAddSportsMakeTheirGames) {
  Site site;
  site.table({today("AA", 1, 2, 101)});
  site.story(slug("AJE", 3, 4, "010007 2R4:18") + "\r");  // CFL: made
  site.story(slug("AJE", 3, 4, "010007 2R4:18") + "\r");  // the same again: no change
  site.story(slug("BUE", 5, 6, "000000 1") + "\r");       // WNBA: made
  site.story(slug("AAE", 7, 8, "001000 1") + "\r");       // MLB: never made by a story
  site.story(slug("AJE", 9, 10, "001") + "\r");           // a line cut short: fields -1
  e2e::Result r = site.run();
  EXPECT_TRUE(contains(r.out, "Added sport=AJ\r\n"));
  EXPECT_TRUE(contains(r.out, "Added sport=BU\r\n"));
  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(find(after, "AA", 7), nullptr);

  game want = made("AJ", 3, 4);
  want.visitscore = 10;
  want.homescore = 7;
  want.status = 2;
  want.remain = 258;
  expectsame(find(after, "AJ", 3), want, "made by a story");  // neither ticker nor when
  want = made("BU", 5, 6);
  want.status = 1;
  expectsame(find(after, "BU", 5), want, "WNBA");
  want = made("AJ", 9, 10);
  want.visitscore = 1;
  want.homescore = 0;  // made -1, and set to 0 by the table check that follows every story
  want.status = -1;
  expectsame(find(after, "AJ", 9), want, "cut short");
  // Every game made by a story is in its place in the game order: the sports of rank 6 by seq.
  EXPECT_EQ(std::memcmp(after[0].sport, "AA", 2), 0);
}

TEST(ScoreStories, FullTableTakesNoNewGame) {
  Site site;
  std::vector<game> full;
  for (int i = 0; i < sports::MAXGAMES; ++i) full.push_back(today("AC", 1 + i % TEAMS, 2, i));
  site.table(full);
  site.story(slug("AJE", 3, 4, "010007 2") + "\r");
  site.story(slug("ACE", 1, 2, "090088 4") + "\r");  // an existing game still changes
  e2e::Result r = site.run();
  EXPECT_FALSE(contains(r.out, "Added sport="));
  EXPECT_TRUE(contains(site.s.read("ERRORS.LOG"), "12/31 10:30 - Too many games!\r\n"));
  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), static_cast<size_t>(sports::MAXGAMES));
  EXPECT_EQ(after[0].visitscore, 90);
  EXPECT_EQ(after[0].homescore, 88);
  EXPECT_EQ(after[0].status, 4);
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

// Baseball pitchers and situation.

// fixed(text, n): a fixed-width field of n characters holding text, NUL-padded, cut at n.
std::string fixed(const std::string& text, size_t n) {
  std::string f = text.substr(0, n);
  f.resize(n, '\0');
  return f;
}

// text(field, n): the text of a fixed-width field: up to its first NUL, or all n characters.
std::string text(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

TEST(PitcherStories, ParagraphsGiveCommentPitchersAndConfirmation) {
  struct Case {
    const char* paragraph;  // after "PITCHING: "
    const char* comment;    // 20 characters have no terminator
    const char* visit;      // the pitchers afterwards; each game starts with OLDV and OLDH
    const char* home;
    bool confirmed;
    bool copied;            // the confirmed pitchers are copies of the current ones
    bool ticker;
  } cases[] = {
      // paragraph, comment, visiting and home pitcher, confirmed, copied, ticker
      {"T01 - J. SMITH (4-2) VS. T02 - K. JONES (3-3), bases loaded with two out",
       "Bases Ld, 2 Outs", "SMITH", "JONES", false, false, true},
      {"none on and no out in the fifth", "None On, No Outs", "OLDV", "OLDH", false, false, false},
      {"runners on first and third", "Men on 1&3", "OLDV", "OLDH", false, false, false},
      {"one out in the ninth", "1 Out", "OLDV", "OLDH", false, false, false},
      {"runners ON FIRST AND SECOND", "Men on 1&2", "OLDV", "OLDH", false, false, false},
      {"runner at\r\nsecond,  one\tout", "Man on 2nd, 1 Out", "OLDV", "OLDH", false, false,
       false},
      {"J. Smith starts for the visitors, one out", "Smith STARTS", "OLDV", "OLDH", false, false,
       false},
      {"Smith STARTS and the game is JUST UNDER WAY", "Smith STARTSGame jus", "OLDV", "OLDH",
       false, false, false},
      // STARTS without a blank before it: at the start of a line, after a bracket
      {"ON THIRD, Smith\rSTARTS; Jones (3-3)STARTS", "Man on 3rd", "OLDV", "OLDH", false, false,
       false},
      {"T01 - WP: J. Smith (10-2) VS. T02 - LP: K. Jones (3-8)", "", "WP:Smith", "LP:Jones", false,
       false, true},
      // no first name: the surname is skipped as one, and VS is taken for the name
      {"T01 - Smith VS. T02 - Jones", "", "VS", "OLDH", false, false, true},
      {"T01 - J. ABCDEFGHIJKLMNOPQRST VS. T02 - WP: K. ABCDEFGHIJKLMNOPQRST", "",
       "ABCDEFGHIJKLMNOP", "WP:ABCDEFGHIJKLM", false, false, true},
      {"T01 - J. OLDV VS. T02 - K. OLDH", "", "OLDV", "OLDH", false, false, false},
      {"T01 - R. ASH (6-3) VS. T02 - P. DELA (5-4)\rPITCHERS CONFIRMED", "Pitchers confirmed",
       "ASH", "DELA", true, true, true},
      {"T01 - R. ASH VS. T02 - P. DELA, pitcher's   confirmed", "Pitchers confirmed", "ASH",
       "DELA", true, true, true},
      // no '-': no pitchers are read, and none are copied
      {"pitchers confirmed, no names", "Pitchers confirmed", "OLDV", "OLDH", true, false, false},
  };
  Site site;
  std::vector<game> table;
  int v = 1;
  for (const Case& c : cases) {
    game g = today("AA", v, v + 1, v);
    g.status = 1;
    std::memcpy(g.visitpitch, "OLDV", 4);
    std::memcpy(g.homepitch, "OLDH", 4);
    std::memcpy(g.comment, "old comment", 11);
    table.push_back(g);
    site.story(slug("AAE", v, v + 1, "000000 1") + "\rheadline\rPITCHING: " + c.paragraph + "\r");
    v += 2;
  }
  site.table(table);
  site.run();
  std::vector<game> after = site.dumped();
  v = 1;
  for (const Case& c : cases) {
    const game* g = find(after, "AA", v);
    v += 2;
    ASSERT_NE(g, nullptr) << c.paragraph;
    EXPECT_EQ(text(g->comment, 20), c.comment) << c.paragraph;
    EXPECT_EQ(std::string(g->visitpitch, 16), fixed(c.visit, 16)) << c.paragraph;
    EXPECT_EQ(std::string(g->homepitch, 16), fixed(c.home, 16)) << c.paragraph;
    EXPECT_EQ(g->confirmed, c.confirmed ? 1 : 0) << c.paragraph;
    EXPECT_EQ(std::string(g->visitcpitch, 16), fixed(c.copied ? c.visit : "", 16))
        << c.paragraph;
    EXPECT_EQ(std::string(g->homecpitch, 16), fixed(c.copied ? c.home : "", 16)) << c.paragraph;
    EXPECT_EQ(g->ticker, c.ticker ? 1 : 0) << c.paragraph;
  }
}

TEST(PitcherStories, LaterStoriesRebuildTheCommentAndConfirmAgain) {
  Site site;
  site.table({today("AA", 1, 2, 101)});
  const std::string head = slug("AAE", 1, 2, "000000 0") + "\rheadline\rPITCHING: ";
  site.story(head + "T01 - A. ONE VS. T02 - B. TWO, pitchers confirmed, one out\r");
  site.story(head + "T01 - C. THREE VS. T02 - D. FOUR\r");  // not confirmed: the copies stay
  site.story(head + "T01 - E. FIVE VS. T02 - F. SIX. PITCHERS CONFIRMED\r");
  site.story(head + "T01 - E. FIVE VS. T02 - F. SIX, two out\r");
  site.run();
  std::vector<game> after = site.dumped();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(text(after[0].comment, 20), "2 Outs");
  EXPECT_EQ(std::string(after[0].visitpitch, 16), fixed("FIVE", 16));
  EXPECT_EQ(std::string(after[0].homepitch, 16), fixed("SIX", 16));
  EXPECT_EQ(std::string(after[0].visitcpitch, 16), fixed("FIVE", 16));
  EXPECT_EQ(std::string(after[0].homecpitch, 16), fixed("SIX", 16));
  EXPECT_EQ(after[0].confirmed, 1);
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

TEST(PlayByPlay, StoriesThatWriteNothing) {
  Site site;
  std::vector<game> table;
  for (int v = 1; v <= 13; v += 2) table.push_back(today(v < 9 ? "AA" : "AB", v, v + 1, v));
  site.table(table);
  const std::string pitching = "\rheadline\rPITCHING: T01 - A. B VS. T02 - C. D\r \r";
  // Baseball without a score change, "starts the", "enters the" or both CONFIRMED and WP:.
  site.story(slug("AAE", 1, 2, "00000000") + pitching + "PITCHERS CONFIRMED.\r \r");
  // Baseball with a score change, but no end to the paragraph, or fewer than two CRs.
  site.story(slug("AAE", 3, 4, "00100000") + pitching + "A play.\r");
  site.story(slug("AAE", 5, 6, "00100000") + "\rheadline\rPITCHING: T05 - A. B VS. T06 - C. D");
  // Baseball without PITCHING:, whatever it holds.
  site.story(slug("AAE", 7, 8, "00100000") + "\rheadline\r \rA play.\r \r");
  // Football without its quarter line, and with a tab right after a letter.
  site.story(slug("ABE", 9, 10, "00700001") + "\r   T09 7, T10 0, 1st quarter\r \rA play.\r \r");
  site.story(slug("ABE", 11, 12, "00700001") + "\r   T11 7, T12 0, 1ST QUARTER\r \rA\tplay.\r \r");
  // A story whose game is not in the table.
  site.story(slug("ABE", 20, 21, "00700001") + "\r   1ST QUARTER\r \rA play.\r \r");
  site.run();
  EXPECT_FALSE(site.s.exists("B_PBP.OUT"));
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "12/31 10:30 - Control char found in Football PBP! [9]\r\n");
  // The pitchers were read all the same.
  std::vector<game> dump = site.dumped();
  const game* g = find(dump, "AA", 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(text(g->visitcpitch, 16), "B");
  EXPECT_EQ(g->confirmed, 1);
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
