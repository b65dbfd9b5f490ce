// tablecheck_test.cpp: the table check, whole and under a watch.
//
// Each test has its own game table, ten teams and the test clock at 12 April 1997, 09:05:33 UTC,
// the day a repaired date takes. Console output is caught by pointing standard output at a file
// for the length of one call.
#include "sports/core/tablecheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "sports/core/game.h"
#include "sports/core/teams.h"
#include "tests/support/capture.h"
#include "tests/support/clock.h"
#include "tests/support/gametable.h"
#include "tests/support/games.h"
#include "tests/support/wholecheck.h"

namespace {

using sports::COOKIE;
using sports::date;
using sports::game;
using sports::gamecount;
using sports::games;
using testsupport::capturestdout;
using testsupport::dumpbytes;
using testsupport::makegame;
using testsupport::mkdate;

// goodgame(seq, day): a sound football game between teams 1 and 2: every check passes.
game goodgame(int seq = 101, date day = mkdate(4, 12, 1997)) {
  return makegame("AB", day, seq, 1, 2);
}

class TableCheckTest : public testing::Test {
 protected:
  void SetUp() override { sports::teamcount = 10; }
  void TearDown() override { sports::teamcount = 0; }
  // add(g): g behind the games in use, in no order but the test's.
  void add(const game& g) { table_.append(g); }

  // What the two runs of bothways() printed and left: [0] with every check a whole one, [1]
  // watched; a table is its count of games and their bytes.
  struct Runs {
    std::string out[2], tables[2];
  };
  // bothways(count, steps): runs steps twice on `count` sound games (rotation numbers 101 on, in
  // game order) from the same start, once with every check a whole one and once watched.
  Runs bothways(int count, const std::function<void()>& steps) {
    Runs r;
    for (int run = 0; run < 2; ++run) {
      sports::detail::checkeverygame(run == 0);
      clock_.set(testsupport::APR12_0905);
      gamecount = 0;
      for (int seq = 101; seq < 101 + count; ++seq) add(goodgame(seq));
      r.out[run] = capturestdout(steps);
      r.tables[run] = std::to_string(gamecount) + dumpbytes(games, gamecount);
    }
    sports::detail::checkeverygame(false);
    return r;
  }
  // expectbothways(count, steps, messages): both runs print messages and leave the same table.
  void expectbothways(int count, const std::function<void()>& steps, const std::string& messages) {
    Runs r = bothways(count, steps);
    EXPECT_EQ(r.out[0], messages);
    EXPECT_EQ(r.out[1], messages);
    EXPECT_EQ(r.tables[0], r.tables[1]);
  }

  testsupport::TestClock clock_{testsupport::APR12_0905};
  testsupport::GameTable table_{mkdate(4, 12, 1997)};
};

// ---- checkcookie ----

struct Damage {
  const char* name;
  std::function<void(game&)> damage;
  const char* messages;               // for the game at index 1, label "lbl"
  std::function<bool(const game&)> repaired;
};

TEST_F(TableCheckTest, CheckcookieRepairsEachFieldAndReports) {
  const Damage cases[] = {
      {"cookie", [](game& g) { g.cookie = 0; }, "*BAD COOKIE 1:lbl*\r\n",
       [](const game& g) { return g.cookie == COOKIE; }},
      {"date past the last year", [](game& g) { g.day = mkdate(2, 30, 2100); },
       "*BAD DATE 1 (2/1e/834) :lbl*\r\n",
       [](const game& g) { return sports::datecmp(g.day, mkdate(4, 12, 1997)) == 0; }},
      {"month 13", [](game& g) { g.day = mkdate(13, 1, 1997); },
       "*BAD DATE 1 (d/1/7cd) :lbl*\r\n",
       [](const game& g) { return sports::datecmp(g.day, mkdate(4, 12, 1997)) == 0; }},
      {"negative date fields print as 16 bits", [](game& g) { g.day = mkdate(-1, -2, -3); },
       "*BAD DATE 1 (ffff/fffe/fffd) :lbl*\r\n",
       [](const game& g) { return sports::datecmp(g.day, mkdate(4, 12, 1997)) == 0; }},
      {"seq and homescore", [](game& g) { g.seq = 1000; g.homescore = -1; },
       "*BAD SEQ 1 1000 :lbl*\r\n*BAD SEQ 1 -1 :lbl*\r\n",
       [](const game& g) { return g.seq == 199 && g.homescore == 0; }},
      {"negative seq", [](game& g) { g.seq = -1; }, "*BAD SEQ 1 -1 :lbl*\r\n",
       [](const game& g) { return g.seq == 199; }},
      {"visitscore", [](game& g) { g.visitscore = 201; }, "*BAD SEQ 1 201 :lbl*\r\n",
       [](const game& g) { return g.visitscore == 0; }},
      {"hometeam at teamcount", [](game& g) { g.hometeam = 10; }, "*BAD SEQ 1 10 :lbl*\r\n",
       [](const game& g) { return g.hometeam == 0; }},
      {"negative hometeam", [](game& g) { g.hometeam = -5; }, "*BAD SEQ 1 -5 :lbl*\r\n",
       [](const game& g) { return g.hometeam == 0; }},
      {"visitteam", [](game& g) { g.visitteam = 32767; }, "*BAD SEQ 1 32767 :lbl*\r\n",
       [](const game& g) { return g.visitteam == 0; }},
      {"status", [](game& g) { g.status = 101; }, "*BAD SEQ 1 101 :lbl*\r\n",
       [](const game& g) { return g.status == 0; }},
      {"every bound that is still good",
       [](game& g) {
         g.seq = 999; g.homescore = 200; g.visitscore = 0; g.hometeam = 9; g.visitteam = 0;
         g.status = 100; g.day = mkdate(12, 31, 2099);
       },
       "", [](const game& g) { return g.seq == 999 && g.homescore == 200 && g.status == 100; }},
      {"every check in order",
       [](game& g) {
         g.cookie = 1; g.day = mkdate(0, 0, 0); g.seq = 5000; g.homescore = 300;
         g.visitscore = -2; g.hometeam = 11; g.visitteam = -1; g.status = 255;
       },
       "*BAD COOKIE 1:lbl*\r\n*BAD DATE 1 (0/0/0) :lbl*\r\n*BAD SEQ 1 5000 :lbl*\r\n"
       "*BAD SEQ 1 300 :lbl*\r\n*BAD SEQ 1 -2 :lbl*\r\n*BAD SEQ 1 11 :lbl*\r\n"
       "*BAD SEQ 1 -1 :lbl*\r\n*BAD SEQ 1 255 :lbl*\r\n",
       [](const game& g) {
         return g.cookie == COOKIE && g.day.da_year == 1997 && g.seq == 199 &&
                g.homescore == 0 && g.visitscore == 0 && g.hometeam == 0 && g.visitteam == 0 &&
                g.status == 0;
       }},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    gamecount = 0;
    add(goodgame(100));
    add(goodgame(101));
    add(goodgame(102));
    c.damage(games[1]);
    EXPECT_EQ(capturestdout([] { EXPECT_EQ(sports::checkcookie("lbl"), 0); }), c.messages);
    EXPECT_TRUE(c.repaired(games[1]));
    // The neighbours are untouched and nothing moved, even where the sort key was repaired.
    game first = goodgame(100), last = goodgame(102);
    EXPECT_EQ(dumpbytes(&games[0], 1), dumpbytes(&first, 1));
    EXPECT_EQ(dumpbytes(&games[2], 1), dumpbytes(&last, 1));
    // A repaired table passes the next check silently.
    EXPECT_EQ(capturestdout([] { sports::checkcookie("again"); }), "");
  }
}

TEST_F(TableCheckTest, CheckcookieLooksOnlyAtGamesInUse) {
  add(goodgame());
  games[1].cookie = 0;  // unused space behind the table
  EXPECT_EQ(capturestdout([] { sports::checkcookie("x"); }), "");
  EXPECT_EQ(games[1].cookie, 0);
  gamecount = 0;
  EXPECT_EQ(capturestdout([] { sports::checkcookie("x"); }), "");
}

// ---- the check under a watch ----

// Each case runs its steps on five sound games twice, once with every check a whole one and
// once watched, and both runs must print `messages` and leave the same table. The steps keep the
// watch's rule: inside it they change only the game they have named.
struct Watched {
  const char* name;
  std::function<void()> steps;
  const char* messages;
};

TEST_F(TableCheckTest, WatchedChecksReportWhatWholeChecksReport) {
  constexpr int64_t YEAR2149 = 5680000000;  // a repaired date is then no valid date
  auto damage = [](int i, std::function<void(game&)> how) {
    sports::checkfocus(i);
    how(games[i]);
  };
  const Watched cases[] = {
      {"the game in focus, changed between checks",
       [&] {
         sports::CheckWatch w;
         sports::checkcookie("a");
         damage(2, [](game& g) { g.seq = 1000; });
         sports::checkcookie("b");
         sports::checkcookie("c");
       },
       "*BAD SEQ 2 1000 :b*\r\n"},
      {"the focus moved on before the check",
       [&] {
         sports::CheckWatch w;
         sports::checkcookie("a");
         damage(3, [](game& g) { g.cookie = 1; });
         damage(1, [](game& g) { g.status = 101; });
         sports::checkcookie("b");
       },
       "*BAD SEQ 1 101 :b*\r\n*BAD COOKIE 3:b*\r\n"},
      {"damage before the watch opens is found by its first check",
       [&] {
         games[4].hometeam = 10;
         games[0].visitscore = -1;
         sports::CheckWatch w;
         sports::checkfocus(2);
         sports::checkcookie("a");
         sports::checkcookie("b");
       },
       "*BAD SEQ 0 -1 :a*\r\n*BAD SEQ 4 10 :a*\r\n"},
      {"a date that stays bad is reported at every check, in index order with the focus",
       [&] {
         clock_.set(YEAR2149);
         games[3].day = mkdate(0, 0, 0);
         sports::CheckWatch w;
         sports::checkcookie("a");
         damage(1, [](game& g) { g.homescore = 300; });
         sports::checkcookie("b");
       },
       "*BAD DATE 3 (0/0/0) :a*\r\n*BAD SEQ 1 300 :b*\r\n*BAD DATE 3 (c/1c/865) :b*\r\n"},
      {"a game inserted in front of one that stays bad moves its reports up",
       [&] {
         clock_.set(YEAR2149);
         games[2].day = mkdate(13, 1, 1997);
         sports::CheckWatch w;
         sports::checkcookie("a");
         game key = goodgame(100);  // goes in front of them all
         key.homescore = 300;
         game* f = sports::gameinsert(&key);
         sports::checkinserted(static_cast<int>(f - games));
         sports::checkcookie("b");
       },
       "*BAD DATE 2 (d/1/7cd) :a*\r\n*BAD SEQ 0 300 :b*\r\n*BAD DATE 3 (c/1c/865) :b*\r\n"},
      {"a smaller team table makes the next check a whole one",
       [&] {
         games[4].visitteam = 7;
         sports::CheckWatch w;
         sports::checkcookie("a");
         sports::teamcount = 5;
         sports::checkcookie("b");
         sports::teamcount = 10;
       },
       "*BAD SEQ 4 7 :b*\r\n"},
      {"nested watches are one; after the last, checks are whole again",
       [&] {
         {
           sports::CheckWatch outer;
           sports::checkcookie("a");
           {
             sports::CheckWatch inner;
             damage(0, [](game& g) { g.seq = -2; });
           }
           sports::checkcookie("b");
         }
         games[4].cookie = 0;
         sports::checkfocus(1);  // no watch: nothing to name
         sports::checkcookie("c");
       },
       "*BAD SEQ 0 -2 :b*\r\n*BAD COOKIE 4:c*\r\n"},
  };
  for (const Watched& c : cases) {
    SCOPED_TRACE(c.name);
    expectbothways(5, c.steps, c.messages);
  }
}

// After a quick check (nothing pending, the game in focus as it was when last found sound), the
// next check still looks at the game in focus when any byte that the check reads has changed:
// each byte of the date, the teams, the scores, the status, the rotation number and the cookie.
// A byte is damaged with the first of three values that makes the whole check report it.
TEST_F(TableCheckTest, WatchedCheckSeesEveryCheckedByteOfTheFocusAfterAQuickCheck) {
  struct Field {
    const char* name;
    size_t offset, size;
  } fields[] = {
      {"day", offsetof(game, day), sizeof(date)},
      {"visitteam", offsetof(game, visitteam), 2},
      {"hometeam", offsetof(game, hometeam), 2},
      {"visitscore", offsetof(game, visitscore), 2},
      {"homescore", offsetof(game, homescore), 2},
      {"status", offsetof(game, status), 2},
      {"seq", offsetof(game, seq), 2},
      {"cookie", offsetof(game, cookie), 2},
  };
  for (const Field& f : fields) {
    int reported = 0;
    for (size_t byte = f.offset; byte < f.offset + f.size; ++byte) {
      for (unsigned char value : {0xff, 0x00, 0x7f}) {
        SCOPED_TRACE(std::string(f.name) + " byte " + std::to_string(byte - f.offset) +
                     " := " + std::to_string(value));
        Runs r = bothways(5, [&] {
          sports::CheckWatch w;
          sports::checkfocus(2);
          sports::checkcookie("a");
          sports::checkcookie("b");  // the quick one
          reinterpret_cast<unsigned char*>(&games[2])[byte] = value;
          sports::checkcookie("c");
        });
        EXPECT_EQ(r.out[1], r.out[0]);
        EXPECT_EQ(r.tables[1], r.tables[0]);
        if (!r.out[0].empty()) {
          ++reported;
          break;
        }
      }
    }
    // Every field can be damaged into a report: the low byte of a rotation number alone cannot.
    EXPECT_GE(reported, f.size == 2 && std::string(f.name) == "seq" ? 1 : static_cast<int>(f.size))
        << f.name;
  }
}

// A game inserted at the index of the game in focus, or in front of it, moves that game up one
// place, and the damage done to it while it was in focus is reported at its new index.
TEST_F(TableCheckTest, InsertAtOrBeforeTheFocusKeepsTheOldFocusPending) {
  struct Case {
    const char* name;
    int seq;  // of the game inserted: 102 goes in at index 2, 101 at index 1
    const char* messages;
  } cases[] = {
      {"at the focus's index", 102, "*BAD SEQ 3 10 :b*\r\n"},
      {"before the focus", 101, "*BAD SEQ 3 10 :b*\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectbothways(
        5,
        [&] {
          sports::CheckWatch w;
          sports::checkcookie("a");
          sports::checkfocus(2);
          games[2].hometeam = 10;
          game key = goodgame(c.seq);
          game* f = sports::gameinsert(&key);
          ASSERT_NE(f, nullptr);
          sports::checkinserted(static_cast<int>(f - games));
          sports::checkcookie("b");
        },
        c.messages);
  }
}

// A game that a check could not make sound stays under watch; an insert in front of it that moves
// it from index 63 to 64, across the first 64 indexes, keeps it so.
TEST_F(TableCheckTest, AnUnsoundGameStaysPendingAcrossTheWordBoundary) {
  constexpr int64_t YEAR2149 = 5680000000;  // a repaired date is then no valid date
  expectbothways(
      70,
      [&] {
        clock_.set(YEAR2149);
        games[63].day = mkdate(0, 0, 0);
        sports::CheckWatch w;
        sports::checkcookie("a");
        game key = goodgame(110);  // goes in at index 10
        game* f = sports::gameinsert(&key);
        ASSERT_EQ(f, &games[10]);
        sports::checkinserted(10);
        sports::checkcookie("b");
      },
      "*BAD DATE 63 (0/0/0) :a*\r\n*BAD DATE 64 (c/1c/865) :b*\r\n");
}

}  // namespace
