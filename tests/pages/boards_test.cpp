// boards_test.cpp: the time windows, the score board, the finals board and the new day's clearing.
#include "sports/pages/boards.h"
#include "sports/pages/schedule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "tests/support/fulldisk.h"
#include "tests/support/games.h"
#include "tests/support/pages.h"

namespace pagetest {
namespace {

using sports::basictime;
using sports::boardcheck;
using sports::supplementtime;
using sports::yesttime;

TEST(Windows, BoundariesOfTheDay) {
  struct Case {
    int hour, min, sec, hund;
    int yest, supp, basic;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},     {6, 30, 0, 0, 0, 0, 1},    {6, 30, 59, 99, 0, 0, 1},
      {6, 31, 0, 0, 0, 0, 0},    {10, 59, 59, 99, 0, 0, 0}, {11, 0, 0, 0, 1, 0, 0},
      {11, 0, 0, 1, 1, 1, 0},    {11, 0, 1, 0, 1, 1, 0},    {12, 45, 0, 0, 1, 1, 1},
      {20, 0, 0, 0, 1, 1, 0},    {20, 0, 0, 45, 1, 1, 0},   {20, 0, 0, 46, 1, 0, 0},
      {20, 0, 1, 0, 1, 0, 0},    {23, 59, 59, 99, 1, 0, 0},
  };
  for (const Case& c : cases) {
    sports::time t{};
    t.ti_hour = static_cast<uint8_t>(c.hour);
    t.ti_min = static_cast<uint8_t>(c.min);
    t.ti_sec = static_cast<uint8_t>(c.sec);
    t.ti_hund = static_cast<uint8_t>(c.hund);
    std::string at = std::to_string(c.hour) + ":" + std::to_string(c.min) + ":" +
                     std::to_string(c.sec) + "." + std::to_string(c.hund);
    EXPECT_EQ(yesttime(t), c.yest) << at;
    EXPECT_EQ(supplementtime(t), c.supp) << at;
    EXPECT_EQ(basictime(t), c.basic) << at;
  }
}

// One game of a board's table: the fields the boards read, every other one as newgame() leaves it.
// Designated initializers name the fields a row sets.
struct Row {
  const char* sport;
  int day;                        // of December 2026
  int seq;
  int visit = YANK, home = RSOX;
  int status = 0;
  int visitscore = 0, homescore = 0;
  int remain = -1;
  int32_t when = 0;               // when the status last changed; 0 for never
  int confirmed = 0;
  const char* comment = nullptr;  // 20 characters, written without a terminator
};

class Boards : public Pages {
 protected:
  // addrows(rows): a game for each row, appended in the rows' order.
  void addrows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
      game g = newgame(r.sport, 12, r.day, 2026, r.seq);
      g.visitteam = static_cast<int16_t>(r.visit);
      g.hometeam = static_cast<int16_t>(r.home);
      g = testsupport::played(g, {.visitscore = r.visitscore, .homescore = r.homescore,
                                  .status = r.status, .remain = r.remain, .when = r.when});
      g.confirmed = static_cast<decltype(g.confirmed)>(r.confirmed);
      if (r.comment) std::memcpy(g.comment, r.comment, sizeof g.comment);
      add(g);
    }
  }
};

TEST_F(Boards, BoardCheckByStateAndAgeOfTheChange) {
  struct Case {
    int status;
    int32_t ago;  // seconds since the status changed; -1 for never
    int on;
  } cases[] = {
      {99, 299, 1}, {99, 300, 1}, {99, 301, 0}, {99, -1, 0}, {0, 10, 1}, {0, -1, 0},
      {3, -1, 1},   {95, 100000, 1}, {96, 301, 0},
  };
  for (const Case& c : cases) {
    game g = newgame("AB", 12, 31, 2026, 101);
    g.status = static_cast<int16_t>(c.status);
    g.when = c.ago < 0 ? 0 : stamp(12, 0, 0) - c.ago;
    EXPECT_EQ(boardcheck(&g), c.on) << "status " << c.status << " changed " << c.ago << " s ago";
  }
  // A damaged stamp at the end of the 32-bit range is far in the future, not wrapped around.
  game g = newgame("AB", 12, 31, 2026, 101);
  g.status = 99;
  g.when = INT32_MAX;
  EXPECT_EQ(boardcheck(&g), 1);
}

TEST_F(Boards, ScoreBoardByTableOrderWithSportHeadersAndBlanksKept) {
  std::memcpy(sports::shortteams[DODG], "LA  ", 4);  // a short name with blanks, shown as it is
  addrows({
      {.sport = "AB", .day = 31, .seq = 101, .status = 2, .visitscore = 7, .homescore = 14,
       .remain = 125},
      {.sport = "AC", .day = 31, .seq = 501, .visit = DODG, .home = METS, .status = 4,
       .visitscore = 101, .homescore = 99, .remain = 42},
      {.sport = "AC", .day = 31, .seq = 503, .status = 99, .visitscore = 88, .homescore = 90,
       .when = stamp(11, 58, 0)},                                       // final two minutes ago
      {.sport = "AC", .day = 31, .seq = 505, .status = 99, .when = stamp(11, 50, 0)},  // stale
      {.sport = "AA", .day = 31, .seq = 901, .status = 13, .visitscore = 3, .confirmed = 1,
       .comment = "2 out, 1st & 3rd    "},
      {.sport = "AA", .day = 31, .seq = 903, .visit = CUBS, .home = METS, .status = 2},
      {.sport = "AD", .day = 31, .seq = 1, .status = 94},
      {.sport = "AI", .day = 31, .seq = 2, .status = 1, .remain = 600},
      {.sport = "AD", .day = 31, .seq = 3, .status = 5},
  });

  sports::scoreboard("B_SCORE.OUT");
  EXPECT_EQ(read("B_SCORE.OUT"),
            "*SCORE BOARD*\n"
            "*NFL\n"
            "Q2 Yank 7 RSox14 2m\n"
            "*NBA\n"
            "Q4 LA 101 Met 99 :42\n"
            "FN Yan 88 RSo 90\n"
            "*MLB\n"
            " T7$Yank 3 RSox 0\n"
            "2 out, 1st & 3rd    \n"
            " B1?Cubs 0 Mets 0\n"
            "*NHL\n"
            "HT Yank 0 RSox 0\n"
            "*Arena Football\n"
            "Q1 Yank 0 RSox 0 10m\n"
            "*NHL\n"
            "OT Yank 0 RSox 0\n");
}

TEST_F(Boards, ScoreBoardShowsTheTitleBlockOnTheFirstBeepOfTheDay) {
  game g = newgame("AB", 12, 31, 2026, 101);
  g.status = 2;
  add(g);
  sports::copyright = 1;
  sports::scoreboard("B_SCORE.OUT");
  EXPECT_EQ(read("B_SCORE.OUT"),
            "-*-*-*-*-*-*-*-*\n"
            "SPORTS (c) 2025\n"
            "by Pager Co.\n"
            "-*-*-*-*-*-*-*-*-*-*\n"
            "All material is for\n"
            "information purposes\n"
            "only.\n");
}

TEST_F(Boards, ScoreBoardWithoutAGameKeepsTheEarlierFile) {
  write("B_SCORE.OUT", "earlier\n");
  add(newgame("AB", 12, 31, 2026, 101));
  sports::scoreboard("B_SCORE.OUT");
  EXPECT_EQ(read("B_SCORE.OUT"), "earlier\n");
}

TEST_F(Boards, BoardsThatCannotBeCreatedAreReported) {
  std::filesystem::create_directory(dir().path("B_SCORE.OUT"));
  std::filesystem::create_directory(dir().path("B_FINALS.000"));
  game g = newgame("AB", 12, 31, 2026, 101);
  g.status = 99;
  g.when = stamp(11, 59, 0);
  add(g);
  sports::scoreboard("B_SCORE.OUT");
  sports::finalboard();
  EXPECT_EQ(read("ERRORS.LOG"),
            "12/31 12:00 - Couldn't open board file:B_SCORE.OUT\r\n"
            "12/31 12:00 - Couldn't open board file:B_FINALS.000\r\n");
}

// A board that the disk cuts short is removed rather than sent short; its error line stays.
TEST_F(Boards, BoardsCutShortByAFullDiskAreRemoved) {
  write("B_SCORE.OUT", "earlier\n");
  for (int seq = 101; seq < 131; ++seq) {
    game g = newgame("AB", 12, 31, 2026, static_cast<int16_t>(seq));
    g.status = 2;
    add(g);
  }
  {
    testsupport::FullDisk disk(100);
    ASSERT_TRUE(disk.ok());
    sports::scoreboard("B_SCORE.OUT");
  }
  EXPECT_FALSE(dir().exists("B_SCORE.OUT"));
  EXPECT_EQ(read("ERRORS.LOG"), "12/31 12:00 - Couldn't write board file:B_SCORE.OUT\r\n");
}

TEST_F(Boards, FinalsBoardBreaksAtNineHundredCharacters) {
  // "*FINALS*\n" and "*NFL\n" take 14 characters and each game line 20: the 45th game takes the
  // first file to 914, so the 46th opens the second file with both headers again.
  for (int i = 0; i < 46; ++i) {
    game g = newgame("AB", 12, 30, 2026, 101 + i);
    g.status = 99;
    g.visitscore = static_cast<int16_t>(i);
    g.homescore = 100;
    add(g);
  }
  add(newgame("AB", 12, 31, 2026, 200));  // not final
  write("B_FINALS.002", "earlier\n");
  sports::finalboard();
  std::string first = read("B_FINALS.000");
  EXPECT_EQ(first.size(), 914u);
  EXPECT_EQ(first.substr(0, 34), "*FINALS*\n*NFL\n101-Yank  0 RSox100\n");
  EXPECT_EQ(first.substr(first.size() - 20), "145-Yank 44 RSox100\n");
  EXPECT_EQ(read("B_FINALS.001"), "*FINALS*\n*NFL\n146-Yank 45 RSox100\n");
  EXPECT_EQ(read("B_FINALS.002"), "earlier\n");
}

TEST_F(Boards, FinalsBoardLinesBySport) {
  addrows({
      {.sport = "AA", .day = 31, .seq = 7, .status = 99, .visitscore = 12, .homescore = 3},
      {.sport = "AA", .day = 31, .seq = 9, .status = 97, .confirmed = 1},
      {.sport = "AD", .day = 30, .seq = 11, .status = 99, .visitscore = 2, .homescore = 1},
      {.sport = "AI", .day = 30, .seq = 12, .status = 99},
      {.sport = "AD", .day = 30, .seq = 1013, .status = 98},  // more than three digits stay whole
      {.sport = "AD", .day = 31, .seq = 14},                   // not final: no line
  });
  sports::finalboard();
  EXPECT_EQ(read("B_FINALS.000"),
            "*FINALS*\n"
            "*MLB\n"
            "007-Yank12 RSox 3 ?\n"
            "009-Yank 0 RSox 0 $\n"
            "*NHL\n"
            "011-Yank  2 RSox  1\n"
            "*Arena Football\n"
            "012-Yank  0 RSox  0\n"
            "*NHL\n"
            "1013-Yank  0 RSox  0\n");
  EXPECT_FALSE(exists("B_FINALS.001"));
}

TEST_F(Boards, NoFinalGameWritesNoFinalsFile) {
  add(newgame("AB", 12, 31, 2026, 101));
  sports::finalboard();
  EXPECT_FALSE(exists("B_FINALS.000"));
}

TEST_F(Boards, NewDayClearsTheGamesOfTheScoreBoard) {
  struct Case {
    int status;
    int32_t when;
    int after;
  } cases[] = {
      {3, 0, 0},                        // in play
      {99, stamp(11, 56, 0), 0},        // final four minutes ago
      {99, stamp(11, 54, 0), 99},       // final six minutes ago
      {0, 0, 0},                        // not started
      {97, 0, 97},                      // postponed long ago
  };
  for (const Case& c : cases) {
    game g = newgame("AB", 12, 31, 2026, 101);
    g.status = static_cast<int16_t>(c.status);
    g.when = c.when;
    add(g);
  }
  sports::scoreboardclear();
  for (int i = 0; i < sports::gamecount; ++i) {
    EXPECT_EQ(sports::games[i].status, cases[i].after) << "game " << i;
  }
}

}  // namespace
}  // namespace pagetest
