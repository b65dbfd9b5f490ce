// lines_test.cpp: the game line formatters, the dispatchers, the text functions and the order.
//
// Each entry is written into an empty page and the page compared byte for byte. The games come
// from one builder: Dallas ("Dall", team 1) at New York ("NYGi", team 2), rotation number 123,
// 21 to 17, start time " 7:05" on Saturday 12 April 1997, CRIS -3/41, opening -2/40, Pinn
// -3.5/41.5, Hilt -3/42, Mira -4/40.5, no line changed within the hour. The test clock stands at
// that day, 09:05:33 UTC.
#include "sports/pages/lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sports/core/teams.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lists.h"
#include "tests/support/clock.h"
#include "tests/support/games.h"

namespace sports {
namespace {

using testsupport::mkdate;
using testsupport::settext;
using testsupport::setvalue;

// Kept in 64 bits like the clock; the stamps inside a line are 32 bits wide, hence the casts where
// a test stores one.
constexpr int64_t NOW = testsupport::APR12_0905;

// setside(p, visit, home): both sides of the line pair set long ago to these values.
void setside(linepair& p, const char* visit, const char* home) {
  setvalue(p.visitline, visit);
  setvalue(p.homeline, home);
}

// mkgame(sport, seq, status): a game of 12 April 1997 between teams 1 and 2, 21 to 17, at 7:05,
// with an opening line and four sportsbooks' lines.
game mkgame(const char* sport, int seq = 123, int status = 0) {
  // Teams 1 and 2 are the entries that the fixture puts into the short name table, so a game built
  // here prints as Dall and NYGi just while that fixture is set up.
  game g = testsupport::makegame(sport, mkdate(4, 12, 1997), seq, 1, 2);
  g.visitscore = 21;
  g.homescore = 17;
  g.status = static_cast<int16_t>(status);
  // With -1 the in-progress entries leave the clock field blank, whereas 0 is a real value and
  // prints as "0m".
  g.remain = -1;
  settext(g.time, " 7:05");
  // The values are picked to tell the books apart on a page. CRIS and HILT share -3, so it is the
  // home side, 41 against 42, that shows which one was printed.
  setside(g.lines[CRIS], "-3", "41");
  setside(g.openline, "-2", "40");
  setside(g.lines[PINN], "-3.5", "41.5");
  setside(g.lines[HILT], "-3", "42");
  setside(g.lines[MIRA], "-4", "40.5");
  // The coming entries look at these flags, one for each side, before they print an opening value;
  // filling openline alone would not show it there.
  g.openvisitlineset = 1;
  g.openhomelineset = 1;
  return g;
}

// entry(put, g): the page that one formatter or dispatcher writes for g.
std::string entry(void (*put)(const game*), const game& g) {
  // The page is emptied first, so the text is this entry alone, and it is returned as a copy, so a
  // second call may reuse the buffer while the first result is compared.
  bzap();
  put(&g);
  return std::string(beepbuff);
}

class LinesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Names are fields of four characters without a terminator. Entry 0 is the unknown team, which
    // also stands in for numbers outside the table; with teamcount 3 the valid numbers are 0 to 2.
    std::memcpy(shortteams[0], "NUL?", 4);
    std::memcpy(shortteams[1], "Dall", 4);
    std::memcpy(shortteams[2], "NYGi", 4);
    teamcount = 3;
    bzap();
  }
  void TearDown() override {
    std::memset(shortteams, 0, sizeof shortteams);
    teamcount = 0;
    // The sort test leaves pointers to its own local games in lines, so the count must go back to
    // 0 before other code walks the list.
    linecount = 0;
    bzap();
  }

  testsupport::TestClock clock_{NOW};
};

// One entry: a formatter, the game it is given and the page it must write.
struct Case {
  const char* name;
  void (*put)(const game*);
  game g;
  // Borrowed, not owned. Some cases pass the c_str() of a temporary string, which lives until the
  // checkcases call that it is written in has ended, so a Case must not be kept longer than that.
  const char* page;
};

// checkcases(cases): every case's formatter writes exactly its page.
void checkcases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(entry(c.put, c.g), c.page) << c.name;
}

// with(g, change): g after one change, for the cases below.
template <class Change>
game with(game g, Change change) {
  // The game comes in by value, so a change made for one case cannot leak into the base game or
  // into another case.
  change(g);
  return g;
}

// The number is padded to three digits, and a missing line leaves no blanks behind because bprintf
// trims the end. A missing start time is replaced by blanks, which keeps the home team under the
// visitor. In puthline the value directly follows the name and is cut at seven characters, so
// "-1.5+120" loses its last digit.
TEST_F(LinesTest, NotStartedEntries) {
  checkcases({
      {"putline", putline, mkgame("AC"), "123  -Dall -3\n7:05  NYGi 41\n"},
      {"putline, no lines", putline,
       with(mkgame("AC", 7), [](game& g) {
         blankline(&g.lines[CRIS].visitline);
         blankline(&g.lines[CRIS].homeline);
       }),
       "007  -Dall\n7:05  NYGi\n"},
      {"putline, no start time", putline,
       with(mkgame("AC"), [](game& g) { g.time[0] = 0; }), "123  -Dall -3\n      NYGi 41\n"},
      {"putabline", putabline, mkgame("AB"), "123  -Dal -3\n7:05  NYG 41\n"},
      {"puthline, full value cut to 7", puthline,
       with(mkgame("AD"), [](game& g) { setside(g.lines[CRIS], "-1.5+120", "41"); }),
       "123  -Dall-1.5+12\n7:05  NYGi41\n"},
      {"putaaline", putaaline,
       with(mkgame("AA"), [](game& g) {
         settext(g.visitpitch, "Maddux");
         settext(g.homepitch, "Clemens");
       }),
       "123  -Dall   -2   -3\n7:05  NYGi   40   41\nMaddux\nClemens\n"},
  });
}

// Each side decides for itself whether it shows an opening value. Without one the current value
// moves left into its column, so with the home flag alone the visitor's line reads "-3" and the
// home line "40   41". The weekday letters come from the game's date: the 12th gives Sa and the
// 14th Mo.
TEST_F(LinesTest, ComingEntries) {
  checkcases({
      {"putfutureabline, opening set", putfutureabline, mkgame("AB"),
       "123 Sa-Dal -2   -3\n7:05   NYG 40   41\n"},
      {"putfutureabline, no opening", putfutureabline,
       with(mkgame("AB"), [](game& g) { g.openvisitlineset = g.openhomelineset = 0; }),
       "123 Sa-Dal -3\n7:05   NYG 41\n"},
      {"putfutureabline, opening on the home side only", putfutureabline,
       with(mkgame("AB"), [](game& g) { g.openvisitlineset = 0; }),
       "123 Sa-Dal -3\n7:05   NYG 40   41\n"},
      {"putfutureabline, another weekday", putfutureabline,
       with(mkgame("AB"), [](game& g) { g.day = mkdate(4, 14, 1997); }),
       "123 Mo-Dal -2   -3\n7:05   NYG 40   41\n"},
      {"putfuturebbline, opening set", putfuturebbline, mkgame("AC"),
       "123 -Dall -2   -3\n7:05 NYGi 40   41\n"},
      {"putfuturebbline, no opening", putfuturebbline,
       with(mkgame("AE"), [](game& g) { g.openvisitlineset = g.openhomelineset = 0; }),
       "123 -Dall -3\n7:05 NYGi 41\n"},
      {"putfuturebbline, 24-hour start time", putfuturebbline,
       with(mkgame("AC"), [](game& g) { settext(g.time, "19:30"); }),
       "123 -Dall -2   -3\n1930 NYGi 40   41\n"},
      {"putfutureadline", putfutureadline, mkgame("AD"), "123 -Dall -2   -3\n7:05 NYGi 40   41\n"},
  });
}

// The opening value has three columns and CRIS and Pinn four each, and the change mark uses up one
// of them. A marked "-3.5" is therefore "*-3.5" cut to "*-3.", while "*40" just fits. An empty
// start time goes through as "0:00" here, not as the blanks that putline gives.
TEST_F(LinesTest, CollegeFootballMarksWhatChangedWithinTheHour) {
  const int32_t minuteago = static_cast<int32_t>(NOW - 60);
  checkcases({
      {"nothing changed", putafline, mkgame("AF"), "123 -Dall -2  -3-3.5\n7:05 NYGi 40  4141.5\n"},
      {"CRIS and Pinn changed", putafline,
       with(mkgame("AF"), [&](game& g) {
         g.lines[CRIS].visitline.when = minuteago;
         g.lines[PINN].visitline.when = minuteago;
         g.openline.homeline.when = minuteago;
       }),
       "123 -Dall -2 *-3*-3.\n7:05 NYGi*40  4141.5\n"},
      {"no Pinn line", putafline,
       with(mkgame("AF"), [](game& g) {
         blankline(&g.lines[PINN].visitline);
         blankline(&g.lines[PINN].homeline);
       }),
       "123 -Dall -2  -3\n7:05 NYGi 40  41\n"},
      {"no start time", putafline, with(mkgame("AF"), [](game& g) { g.time[0] = 0; }),
       "123 -Dall -2  -3-3.5\n0:00 NYGi 40  4141.5\n"},
  });
}

// The remaining time is in seconds: 754 prints as 12m in football, dropping the 34 seconds, and
// 125 as 2:05 in basketball. Formatters differ on three-digit rotation numbers: putgame and
// putbkcgame give up the hyphen to keep the columns, putbkgame keeps it and the line grows by one.
// Baseball counts half innings, so status 5 is the top of the third.
TEST_F(LinesTest, InProgressEntries) {
  auto live = [](const char* sport, int seq, int status, int remain) {
    game g = mkgame(sport, seq, status);
    // Narrowed by a cast because the field is 16 bits wide; the scores are too, which is why a
    // score of -1 prints as 65535 below.
    g.remain = static_cast<int16_t>(remain);
    return g;
  };
  checkcases({
      {"putgame, two-digit rotation", putgame, live("AB", 7, 2, 754),
       "07Q2-Dall 21  -3\n12m  NYGi 17  41\n"},
      {"putgame, three-digit rotation", putgame, live("AB", 123, 2, 754),
       "123Q2Dall 21  -3\n12m  NYGi 17  41\n"},
      {"putgame, no clock", putgame, live("AF", 99, 94, -1), "99HT-Dall 21  -3\n     NYGi 17  41\n"},
      {"putbkgame", putbkgame,
       with(live("AC", 7, 3, 125), [](game& g) { g.visitscore = 98, g.homescore = 101; }),
       "07Q3-Dall 98 -3\n2:05 NYGi101 41\n"},
      {"putbkgame, three-digit rotation widens", putbkgame, live("AC", 123, 3, 125),
       "123Q3-Dall 21 -3\n2:05 NYGi 17 41\n"},
      {"putbkcgame, two-digit rotation", putbkcgame, live("AE", 99, 2, 125),
       "99H2-Dall 21 -3\n2:05 NYGi 17   41\n"},
      {"putbkcgame, three-digit rotation", putbkcgame, live("AE", 100, 94, 0),
       "100HTDall 21 -3\n0m   NYGi 17   41\n"},
      {"puthgame", puthgame,
       with(live("AD", 123, 2, 300), [](game& g) {
         g.visitscore = 3, g.homescore = 1;
         setside(g.lines[CRIS], "-1.5+120", "41");
       }),
       "123-Dall 3-1.5+120\nP2  NYGi 1      41\n"},
      {"putaagame", putaagame,
       with(live("AA", 123, 5, -1), [](game& g) {
         g.visitscore = 3, g.homescore = 1;
         settext(g.visitpitch, "Maddux");
         settext(g.homepitch, "Clemens");
       }),
       "123-Dall3 -2     -3\nT3  NYGi1 40     41\nMaddux\nClemens\n"},
      {"scores print as 16 bits unsigned", putgame,
       with(live("AB", 7, 1, -1), [](game& g) { g.visitscore = -1; }),
       "07Q1-Dall 65535  -3\n     NYGi 17  41\n"},
  });
}

// The second line opens with the kind of ending, FNL for status 99 and PPD for 97. puthfgame
// prints the eight characters of "-1.5+120" whole, where the entry for a game not yet started cuts
// them.
TEST_F(LinesTest, FinalEntries) {
  checkcases({
      {"putbkfgame", putbkfgame,
       with(mkgame("AC", 123, 99), [](game& g) { g.visitscore = 98, g.homescore = 101; }),
       "123-Dall 98  -3\nFNL NYGi101  41\n"},
      {"putfgame", putfgame, mkgame("AF", 123, 99), "123 -Dall 21  -3\nFNL  NYGi 17  41\n"},
      {"putfgame, postponed", putfgame, mkgame("AG", 5, 97), "005 -Dall 21  -3\nPPD  NYGi 17  41\n"},
      {"putabgame", putabgame, mkgame("AB", 123, 99), "123 -Dal 21  -3\nFNL  NYG 17  41\n"},
      {"puthfgame", puthfgame,
       with(mkgame("AD", 123, 99), [](game& g) {
         g.visitscore = 3, g.homescore = 1;
         setside(g.lines[CRIS], "-1.5+120", "41");
       }),
       "123-Dall 3 -1.5+120\nFNL NYGi 1 41\n"},
  });
}

// Starters are shown as a pair: if one name is missing, both lines stay empty but are still
// written, so the entry keeps its four lines. Final entries join two names into 20 characters, ten
// for the visitor, one for the mark and nine for the home side, so names of eleven letters are cut
// to ten and nine.
TEST_F(LinesTest, BaseballPitchers) {
  auto final = [](int confirmed, const char* visit, const char* home) {
    game g = mkgame("AA", 123, 99);
    g.visitscore = 3, g.homescore = 1;
    g.confirmed = static_cast<int16_t>(confirmed);
    settext(g.visitpitch, visit);
    settext(g.homepitch, home);
    settext(g.visitcpitch, "Glavine");
    settext(g.homecpitch, "Wells");
    settext(g.comment, "Rain delay");
    return g;
  };
  // These two lines are the same for each final case. What follows depends on confirmed: if set,
  // the visitcpitch and homecpitch names around "$" and then the starters; if not, the starters
  // around "?" and then the comment.
  const char* score = "123-Dall3   -3\nFNL NYGi1   41\n";
  checkcases({
      {"starters, none known", putaaline, mkgame("AA"),
       "123  -Dall   -2   -3\n7:05  NYGi   40   41\n\n\n"},
      {"starters, one known", putaagame,
       with(mkgame("AA", 123, 5), [](game& g) { settext(g.visitpitch, "Maddux"); }),
       "123-Dall21-2     -3\nT3  NYGi1740     41\n\n\n"},
      {"starters, full names read to 16", putpitchers,
       with(mkgame("AA"), [](game& g) {
         settext(g.visitpitch, "ABCDEFGHIJKLMNOP");
         settext(g.homepitch, "QRSTUVWXYZabcdef");
       }),
       "ABCDEFGHIJKLMNOP\nQRSTUVWXYZabcdef\n"},
      {"final, confirmed", putaafgame, final(1, "Maddux", "Clemens"),
       (std::string(score) + "Glavine   $    Wells\nMaddux       Clemens\n").c_str()},
      {"final, not confirmed", putaafgame, final(0, "Maddux", "Clemens"),
       (std::string(score) + "Maddux    ?  Clemens\nRain delay\n").c_str()},
      {"final, a pitcher missing", putaafgame, final(1, "Maddux", ""),
       (std::string(score) + "\n\n").c_str()},
      {"final, long names cut", putfinalpitchers, final(0, "Fernandezzz", "Valenzuelaa"),
       "Fernandezz?Valenzuel\nRain delay\n"},
  });
}

// putsupp2 shows the Pinn and Hilt values and putsupp3 adds Mira. A book without lines in the last
// column just shortens the text. In puthnoscoreline the mark counts towards the eight characters,
// so "*-1.5+120" ends as "*-1.5+12".
TEST_F(LinesTest, TodaysAndSupplementEntries) {
  const int32_t minuteago = static_cast<int32_t>(NOW - 60);
  checkcases({
      {"putnoscoreline", putnoscoreline, mkgame("AC", 7), "007  -Dall   -3\n7:05  NYGi   41\n"},
      {"putnoscoreline, marked", putnoscoreline,
       with(mkgame("AB"), [&](game& g) { g.lines[CRIS].homeline.when = minuteago; }),
       "123  -Dall   -3\n7:05  NYGi  *41\n"},
      {"puthnoscoreline", puthnoscoreline,
       with(mkgame("AD"), [&](game& g) {
         setside(g.lines[CRIS], "-1.5+120", "41");
         g.lines[CRIS].visitline.when = minuteago;
       }),
       "123  -Dall*-1.5+12\n7:05  NYGi41\n"},
      {"putsupp2", putsupp2, mkgame("AE"), "Dall  -3.5   -3\nNYGi  41.5   42\n"},
      {"putsupp3", putsupp3, mkgame("AB"), "Dal  -3.5   -3   -4\nNYG  41.5   42 40.5\n"},
      {"putsupp3, a book without lines", putsupp3,
       with(mkgame("AA"), [&](game& g) {
         blankline(&g.lines[MIRA].visitline);
         blankline(&g.lines[MIRA].homeline);
         g.lines[HILT].homeline.when = minuteago;
       }),
       "Dal  -3.5   -3\nNYG  41.5  *42\n"},
  });
}

// The picks cover the borders of the states: 0 is not started, 96 and up is finished, and the
// rest, -1 included, is in progress. printfutureline takes no notice of the state, so a baseball
// game with status 99 still gets putaaline. A sport that is not known falls back on the general
// formatters.
TEST_F(LinesTest, DispatchersPickTheFormatterBySportAndState) {
  struct Pick {
    void (*dispatch)(const game*);
    const char* sport;
    int status;
    void (*put)(const game*);
  };
  const Pick picks[] = {
      {printline, "AA", 0, putaaline},       {printline, "AA", 5, putaagame},
      {printline, "AA", 99, putaafgame},     {printline, "AB", 0, putabline},
      {printline, "AB", 1, putgame},         {printline, "AB", 96, putabgame},
      {printline, "AC", 0, putline},         {printline, "AC", 95, putbkgame},
      {printline, "AC", 99, putbkfgame},     {printline, "AD", 0, puthline},
      {printline, "AD", 2, puthgame},        {printline, "AD", 99, puthfgame},
      {printline, "AE", 0, putline},         {printline, "AE", 2, putbkcgame},
      {printline, "AE", 99, putbkfgame},     {printline, "AF", 0, putafline},
      {printline, "AF", 3, putgame},         {printline, "AF", 98, putfgame},
      {printline, "AG", 0, putline},         {printline, "AG", -1, putgame},
      {printline, "ZZ", 99, putfgame},       {printfutureline, "AA", 99, putaaline},
      {printfutureline, "AB", 2, putfutureabline}, {printfutureline, "AC", 0, putfuturebbline},
      {printfutureline, "AD", 0, putfutureadline}, {printfutureline, "AE", 99, putfuturebbline},
      {printfutureline, "AF", 2, putafline}, {printfutureline, "AG", 99, putline},
      {printnoscoreline, "AA", 99, putaaline}, {printnoscoreline, "AB", 2, putnoscoreline},
      {printnoscoreline, "AC", 0, putnoscoreline}, {printnoscoreline, "AD", 0, puthnoscoreline},
      {printnoscoreline, "AE", 0, putnoscoreline}, {printnoscoreline, "AF", 99, putafline},
      {printnoscoreline, "AG", 0, putnoscoreline}, {printsupp, "AA", 0, putsupp3},
      {printsupp, "AB", 0, putsupp3},        {printsupp, "AE", 0, putsupp2},
      {printsupp, "AF", 2, putsupp3},        {printsupp, "AD", 99, putsupp3},
  };
  for (const Pick& p : picks) {
    game g = mkgame(p.sport, 123, p.status);
    // Both starters are set because the baseball formatters leave the pitcher lines empty
    // otherwise, and a dispatcher that dropped the names would then go unnoticed.
    settext(g.visitpitch, "Maddux");
    settext(g.homepitch, "Clemens");
    // The expected text is what the formatter itself writes, so a change of layout needs no change
    // here; the tests above pin the layouts.
    std::string want = entry(p.put, g);
    EXPECT_EQ(entry(p.dispatch, g), want) << p.sport << " " << p.status;
  }
}

TEST_F(LinesTest, UnknownTeamsAreSkippedOnlyOnTickerFinalsAndTodaysPages) {
  struct Case {
    // A pointer to member, so that the same four checks run with the unknown team on the visiting
    // side and then on the home side.
    int16_t game::*side;
    const char* future;
    const char* supp;
  };
  const Case cases[] = {
      {&game::visitteam, "123 Sa-NUL -2   -3\n7:05   NYG 40   41\n",
       "NUL  -3.5   -3   -4\nNYG  41.5   42 40.5\n"},
      {&game::hometeam, "123 Sa-Dal -2   -3\n7:05   NUL 40   41\n",
       "Dal  -3.5   -3   -4\nNUL  41.5   42 40.5\n"},
  };
  for (const Case& c : cases) {
    game g = mkgame("AB");
    g.*c.side = 0;
    EXPECT_EQ(entry(printline, g), "");
    EXPECT_EQ(entry(printnoscoreline, g), "");
    EXPECT_EQ(entry(printfutureline, g), c.future);
    EXPECT_EQ(entry(printsupp, g), c.supp);
  }
  // A team number outside the table shows as the unknown team.
  game g = mkgame("AC");
  // The skip goes by team number 0, not by the name found. Number 500 is past the three teams of
  // the table, so it borrows the name of entry 0 and the entry is still written.
  g.hometeam = 500;
  EXPECT_EQ(entry(printline, g), "123  -Dall -3\n7:05  NUL? 41\n");
}

// ---- text functions ----

TEST_F(LinesTest, LinestrMarksALineChangedWithinTheHour) {
  struct Case {
    const char* value;
    int64_t when;  // 0 for a line never set
    const char* text;
  };
  const Case cases[] = {
      {"-3", NOW - 3599, "*-3"},
      {"-3", NOW - 3600, "-3"},
      {"-3", NOW + 100, "*-3"},  // set ahead of a clock that went back
      {"-3", 0, "-3"},
      {"   -3.5", NOW - 7200, "-3.5"},
      {"-1.5+120", NOW - 60, "*-1.5+120"},
      {"        ", NOW - 60, "*"},
      {"", NOW - 7200, ""},
  };
  for (const Case& c : cases) {
    line l{};
    setvalue(l, c.value, static_cast<int32_t>(c.when));
    char buffer[LINESTRSIZE + 4];
    // Filled with x so that a missing terminator shows up as extra text in the comparison.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(linestr(buffer, &l), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " " << c.when;
  }
}

TEST_F(LinesTest, LinestrOfAStampAtTheEndOfTimeDoesNotOverflow) {
  line l{};
  // Adding the hour to this stamp in 32 bits would wrap to a negative number and make the change
  // look old; the mark shows that the sum is not taken that way.
  setvalue(l, "-3", INT32_MAX);
  char buffer[LINESTRSIZE];
  EXPECT_STREQ(linestr(buffer, &l), "*-3");
}

TEST_F(LinesTest, MaketimeDropsWhiteSpaceWithinFiveCharacters) {
  struct Case {
    // The array is longer than the five characters of a time field, so the cases fix what stands
    // right behind it and show that it is not read. In "1 2:3Z" the blank counts as one of the
    // five: the result is "12:3", without the Z.
    const char field[8];  // the time field and what follows it in the record
    const char* text;
  };
  const Case cases[] = {
      {"12:30", "12:30"}, {" 7:05", "7:05"}, {"", ""}, {"7:05pXY", "7:05p"},
      {"1 2:3Z", "12:3"}, {"     ", ""},     {"7:05\0ZZ", "7:05"},
  };
  for (const Case& c : cases) EXPECT_STREQ(maketime(c.field), c.text) << c.field;
}

// The result has four characters: a one-digit hour keeps its colon and a two-digit hour drops it,
// so "12:30" gives "1230". Missing parts are filled with zeros: "7" becomes "7:00", ":30" becomes
// "0:30" and the single minute digit of " 9:5" becomes "05".
TEST_F(LinesTest, FlattimeGivesFourCharacters) {
  struct Case {
    const char field[8];
    const char* text;
  };
  const Case cases[] = {
      {"7:05p", "7:05"}, {"12:30", "1230"}, {" 9:5", "9:05"}, {"", "0:00"},
      {"19:30", "1930"}, {"7", "7:00"},     {":30", "0:30"},  {"  12", "1200"},
      {"9:05\0" "99", "9:05"},                // nothing after the field's NUL is read
      {"12345", "1234"},  {"1:234", "1:23"},  // too long for four: cut
  };
  for (const Case& c : cases) {
    char buffer[FLATTIMESIZE + 4];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(flattime(c.field, buffer), buffer);
    EXPECT_STREQ(buffer, c.text) << c.field;
  }
}

// ---- order ----

TEST_F(LinesTest, PriorityByState) {
  // Smaller numbers sort first, which puts games in progress ahead of those not started and
  // finished ones last. Negative states count as in progress, and the border to finished lies
  // between 95 and 96.
  const std::pair<int, int> cases[] = {{0, 4}, {1, 3}, {95, 3}, {-5, 3}, {96, 5}, {99, 5}};
  for (auto [status, want] : cases) EXPECT_EQ(priority(static_cast<int16_t>(status)), want);
}

// The keys run from sport through date, state, rotation number and visiting team to home team.
// Most cases also set a lower key the other way round, so a comparison that took the keys in the
// wrong order would fail: the game in progress, for one, has rotation number 900 against 200 and
// still comes first.
TEST_F(LinesTest, LinecmpDecidesByTheFirstKeyThatDiffers) {
  struct Case {
    const char* name;
    game first;  // sorts before second
    game second;
  };
  game base = mkgame("AB", 200, 0);
  const Case cases[] = {
      {"sport by its letters", with(base, [](game& g) { std::memcpy(g.sport, "AA", 2); }),
       with(base, [](game& g) { g.seq = 1, g.status = 2; })},
      {"sport before date", with(base, [](game& g) { g.day = mkdate(5, 1, 1997); }),
       with(base, [](game& g) { std::memcpy(g.sport, "AC", 2); })},
      {"date", base, with(base, [](game& g) { g.day = mkdate(4, 13, 1997), g.seq = 1; })},
      {"year before month", with(base, [](game& g) { g.day = mkdate(12, 31, 1996); }), base},
      {"in progress before not started", with(base, [](game& g) { g.status = 3, g.seq = 900; }),
       base},
      {"not started before final", base, with(base, [](game& g) { g.status = 99, g.seq = 1; })},
      {"rotation number", with(base, [](game& g) { g.seq = 199, g.visitteam = 9; }), base},
      {"rotation number 0 last", base, with(base, [](game& g) { g.seq = 0, g.visitteam = 0; })},
      {"visiting team", with(base, [](game& g) { g.visitteam = 0, g.hometeam = 9; }), base},
      {"home team", base, with(base, [](game& g) { g.hometeam = 3; })},
  };
  for (const Case& c : cases) {
    // linecmp takes the addresses of elements of the lines array, and those elements are pointers
    // themselves, hence the extra level.
    const game* a = &c.first;
    const game* b = &c.second;
    EXPECT_LT(linecmp(&a, &b), 0) << c.name;
    // The swapped call must give the opposite sign, or the sort would have no consistent order to
    // work with.
    EXPECT_GT(linecmp(&b, &a), 0) << c.name;
  }
  // An equal game at another address also compares as 0, so the address does not break a tie.
  game twin = base;
  const game* a = &base;
  const game* b = &twin;
  EXPECT_EQ(linecmp(&a, &b), 0);
  EXPECT_EQ(linecmp(&a, &a), 0);
}

TEST_F(LinesTest, SortlinesOrdersATickerThatMixesSports) {
  std::vector<game> table = {
      mkgame("AD", 5, 0),  mkgame("AB", 0, 0), mkgame("AB", 9, 99), mkgame("AA", 7, 0),
      mkgame("AB", 8, 0),  mkgame("AB", 3, 2), mkgame("AA", 2, 99), mkgame("AC", 1, 0),
  };
  table[7].day = mkdate(4, 11, 1997);  // a day earlier, but a later sport
  linecount = 0;
  // The list points into table, so table must not grow or be reordered from here on.
  for (game& g : table) lines[linecount++] = &g;
  // Left beyond linecount: never touched.
  game stray = mkgame("AA", 1, 0);
  lines[linecount] = &stray;
  sortlines();
  std::vector<std::string> order;
  for (int i = 0; i < linecount; i++) {
    // The sport is two letters without a terminator to rely on, so the length is given.
    order.push_back(std::string(lines[i]->sport, 2) + std::to_string(lines[i]->seq));
  }
  // AA7 comes before AA2 because a game not started precedes a final one. Within AB the order is 3
  // in progress, 8 not started, 0 not started but without a number, and 9 final. The earlier date
  // of AC1 does not lift it above the AB games.
  EXPECT_EQ(order, (std::vector<std::string>{"AA7", "AA2", "AB3", "AB8", "AB0", "AB9", "AC1",
                                             "AD5"}));
  EXPECT_EQ(lines[linecount], &stray);
}

}  // namespace
}  // namespace sports
