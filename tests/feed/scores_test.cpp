// scores_test.cpp: the score line of a score story and what it changes in the table.
//
// Each case hands one whole story to the dispatcher, as the intake does, over a table set up
// for it, and compares the whole table afterwards: the fields the score line writes (scores,
// status, clock, ticker, the time of the last status change) and nothing else. Team numbers are
// those of tests/support/teams.h; a story names the teams by their codes.
#include "sports/feed/scores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "sports/core/teams.h"
#include "tests/support/gamecheck.h"
#include "tests/support/games.h"
#include "tests/support/storyfeed.h"

namespace {

using sports::game;
using testsupport::expectsamegame;

enum Team { NOTEAM = 0, NYY, BOS, LAD, CHC };

// Play: the fields of a game that a score story writes; played(g, p) the game with them.
using testsupport::Play;
using testsupport::played;

class ScoreTest : public testsupport::FeedTest {
 protected:
  // fresh(): an empty table and no ERRORS.LOG, for the next case.
  void fresh() {
    sports::gamecount = 0;
    std::remove("ERRORS.LOG");
  }
};

constexpr int32_t NOW = testsupport::FeedTest::NOW;
const std::string NOCLOCKCOLON = "04/12 09:05 - Missing ':' in remaining time\r\n";

// The stored game is NYY at BOS of today; the story changes it, or leaves it as it was.
TEST_F(ScoreTest, ScoreLinesAndTheFieldsTheyLeave) {
  struct Case {
    const char* what;
    const char* sport;  // of the stored game
    Play before;
    const char* story;
    Play after;
    std::string errors;  // ERRORS.LOG afterwards
  } cases[] = {
      {"score, status and clock", "AB", {0, 0, 0, -1, 0, 0},
       "BC-ABE;SCORE +NYY:BOS*01401003R12:34\r", {14, 10, 3, 754, 1, NOW}, ""},
      {"a field of blanks is 0; basketball goes on the ticker for neither", "AC",
       {5, 5, 2, -1, 0, 0}, "BC-ACE;SCORE +NYY:BOS*  7005  R 2:05\r", {7, 5, 0, 125, 0, NOW}, ""},
      {"BC-AK is BC-AE, whose score alone stays off the ticker", "AE", {30, 0, 1, -1, 0, 0},
       "BC-AKE;SCORE +NYY:BOS*031000 1R0:00\r", {31, 0, 1, 0, 0, 0}, ""},
      {"a college status goes on the ticker", "AE", {0, 0, 1, -1, 0, 0},
       "BC-AEQ;SCORE +NYY:BOS*000000 2\r", {0, 0, 2, -1, 1, NOW}, ""},
      {"the same scores and status: only the clock", "AB", {14, 10, 3, 754, 0, 0},
       "BC-ABE;SCORE +NYY:BOS*01401003R11:00\r", {14, 10, 3, 660, 0, 0}, ""},
      {"the home score alone", "AB", {14, 10, 3, -1, 0, 0}, "BC-ABE;SCORE +NYY:BOS*01401703\r",
       {14, 17, 3, -1, 1, 0}, ""},
      {"no clock: the old one goes", "AD", {0, 0, 2, 300, 0, 0},
       "BC-ADE;SCORE +NYY:BOS*000000 2\r", {0, 0, 2, -1, 0, 0}, ""},
      {"a clock past 16 bits wraps round", "AD", {0, 0, 2, 300, 0, 0},
       "BC-ADE;SCORE +NYY:BOS*000000 2R1092:16\r", {0, 0, 2, 0, 0, 0}, ""},
      {"a clock without ':' changes nothing", "AD", {0, 0, 0, -1, 0, 0},
       "BC-ADE;SCORE +NYY:BOS*003004 2R12\r", {0, 0, 0, -1, 0, 0}, NOCLOCKCOLON},
      {"fields that are not numbers change only the clock", "AF", {21, 14, 4, 300, 0, 0},
       "BC-AFE;SCORE +NYY:BOS* 7 ---1x\r", {21, 14, 4, -1, 0, 0}, ""},
      {"the game found turned round", "AD", {0, 0, 0, -1, 0, 0},
       "BC-ADE;SCORE +BOS:NYY*003005 1R5:00\r", {5, 3, 1, 300, 1, NOW}, ""},
      {"type P", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABP;SCORE +NYY:BOS*00000001\r",
       {0, 0, 1, -1, 1, NOW}, ""},
      {"type F", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABF;SCORE +NYY:BOS*00000001\r",
       {0, 0, 1, -1, 1, NOW}, ""},
      {"type R", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABR;SCORE +NYY:BOS*00000001\r",
       {0, 0, 1, -1, 1, NOW}, ""},
      {"a story of one line", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;SCORE +NYY:BOS*00700001",
       {7, 0, 1, -1, 1, NOW}, ""},
      // Stories that change nothing.
      {"type X is no score story", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABX;SCORE +NYY:BOS*00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"an odds story", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;ODDS-OFFSHORE +NYY:BOS*009009099\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"another visiting team", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;SCORE +LAD:BOS*00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"another sport", "AB", {0, 0, 0, -1, 0, 0}, "BC-ACE;SCORE +NYY:BOS*00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"no '+'", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;SCORE NYY:BOS*00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"no ':' after the '+'", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;SCORE +NYY BOS*00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"no '*'", "AB", {0, 0, 0, -1, 0, 0}, "BC-ABE;SCORE +NYY:BOS 00700001\r",
       {0, 0, 0, -1, 0, 0}, ""},
      {"the score line ends at the first CR", "AB", {0, 0, 0, -1, 0, 0},
       "BC-ABE;SCORE +NYY:BOS\r*00700001\r", {0, 0, 0, -1, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    fresh();
    game before = played(today(c.sport, NYY, BOS, 101), c.before);
    table_.add(before);
    EXPECT_EQ(take(c.story), "") << c.what;
    EXPECT_EQ(sports::gamecount, 1) << c.what;
    expectsamegame(&sports::games[0], played(before, c.after), c.what);
    EXPECT_EQ(errors(), c.errors) << c.what;
  }
}

// A stored game without a home team takes the story's; one that has a home team keeps it.
TEST_F(ScoreTest, TheHomeTeamIsFilledInOnlyWhereItIsMissing) {
  struct Case {
    int storedhome;
    const char* story;
    int home;
  } cases[] = {
      {NOTEAM, "BC-ABE;SCORE +NYY:BOS*00000000\r", BOS},
      {NOTEAM, "BC-ABE;SCORE +NYY:XXX*00000000\r", NOTEAM},  // no such team
      {LAD, "BC-ABE;SCORE +NYY:BOS*00000000\r", LAD},
  };
  for (const Case& c : cases) {
    fresh();
    game before = today("AB", NYY, c.storedhome, 101);
    table_.add(before);
    take(c.story);
    game want = before;
    want.hometeam = static_cast<int16_t>(c.home);
    want.remain = -1;
    expectsamegame(&sports::games[0], want, c.story);
  }
}

// The sports that allow it get a new game from a story about a game the table does not hold,
// at its place in game order, named on the console; the others get none.
TEST_F(ScoreTest, AutoAddSportsMakeTheirGames) {
  struct Case {
    const char* story;
    const char* sport;  // of the game made; null for none
    int visit, home;
    Play made;          // never on the ticker, never stamped
  } cases[] = {
      {"BC-AJE;SCORE +LAD:CHC*010007 2R4:18\r", "AJ", LAD, CHC, {10, 7, 2, 258, 0, 0}},
      {"BC-BUE;SCORE +LAD:CHC*000000 1\r", "BU", LAD, CHC, {0, 0, 1, -1, 0, 0}},
      {"BC-AIE;SCORE +LAD:CHC*003000 1R9:00\r", "AI", LAD, CHC, {3, 0, 1, 540, 0, 0}},
      {"BC-AJE;SCORE +XXX:YYY*000000 1\r", "AJ", NOTEAM, NOTEAM, {0, 0, 1, -1, 0, 0}},
      // A line cut short: the fields missing are -1 (the table check that follows every story
      // in the program makes such a score 0).
      {"BC-AJE;SCORE +LAD:CHC*001\r", "AJ", LAD, CHC, {1, -1, -1, -1, 0, 0}},
      {"BC-AAE;SCORE +LAD:CHC*001000 1\r", nullptr, 0, 0, {}},  // MLB: never made by a story
      {"BC-ABE;SCORE +LAD:CHC*001000 1\r", nullptr, 0, 0, {}},
      {"BC-AJE;SCORE +LAD:CHC*010007 2R4\r", nullptr, 0, 0, {}},  // the clock is wrong
  };
  const game mlb = today("AA", NYY, BOS, 101);
  game later = today("AJ", LAD, CHC, 5);  // tomorrow's game of the same teams is another game
  later.day.da_day = 13;
  for (const Case& c : cases) {
    fresh();
    table_.add(mlb);
    table_.add(later);
    std::string out = take(c.story);
    std::vector<game> want = {mlb, later};
    if (c.sport != nullptr) {
      game made = played(today(c.sport, c.visit, c.home, 0), c.made);
      made.box = sports::teamboxof(c.home);
      want.insert(want.begin() + 1, made);
      EXPECT_EQ(out, "Added sport=" + std::string(c.sport) + "\r\n") << c.story;
    } else {
      EXPECT_EQ(out, "") << c.story;
    }
    std::vector<game> after = table_.inuse();
    ASSERT_EQ(after.size(), want.size()) << c.story;
    for (size_t i = 0; i < want.size(); ++i) {
      expectsamegame(&after[i], want[i], c.story + std::to_string(i));
    }
  }
}

TEST_F(ScoreTest, TheSameStoryAgainFindsTheGameItMade) {
  const std::string story = "BC-AJE;SCORE +LAD:CHC*010007 2R4:18\r";
  EXPECT_EQ(take(story), "Added sport=AJ\r\n");
  std::vector<game> made = table_.inuse();
  EXPECT_EQ(take(story), "");
  std::vector<game> after = table_.inuse();
  ASSERT_EQ(after.size(), 1u);
  expectsamegame(&after[0], made[0], "again");
}

// The last free place takes a new game; a full table takes none, with an error line, and its
// own games still change.
TEST_F(ScoreTest, AFullTableTakesNoNewGame) {
  for (int i = 0; i < sports::MAXGAMES - 1; ++i) table_.add(today("AC", 1 + i % 4, 2, i));
  EXPECT_EQ(take("BC-AJE;SCORE +LAD:CHC*010007 2\r"), "Added sport=AJ\r\n");
  ASSERT_EQ(sports::gamecount, sports::MAXGAMES);
  std::vector<game> full = table_.inuse();

  EXPECT_EQ(take("BC-BUE;SCORE +LAD:CHC*010007 2\r"), "");
  EXPECT_EQ(errors(), "04/12 09:05 - Too many games!\r\n");
  EXPECT_EQ(take("BC-ACE;SCORE +NYY:BOS*090088 4\r"), "");
  std::vector<game> after = table_.inuse();
  ASSERT_EQ(after.size(), full.size());
  full[0] = played(full[0], {90, 88, 4, -1, 0, NOW});  // basketball: never on the ticker
  for (size_t i = 0; i < full.size(); ++i) {
    expectsamegame(&after[i], full[i], "game " + std::to_string(i));
  }
}

}  // namespace
