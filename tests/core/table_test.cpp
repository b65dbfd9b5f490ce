// table_test.cpp: the table check, the dump and reload, and pruning.
//
// Each test runs in a fresh scratch directory with its own game table, ten teams and the test
// clock at 12 April 1997, 09:05:33 UTC. Console output is caught by pointing standard output at a
// file for the length of one call.
#include "sports/core/table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/teams.h"
#include "tests/support/capture.h"
#include "tests/support/clock.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"
#include "tests/support/wholecheck.h"

namespace {

namespace fs = std::filesystem;
using sports::COOKIE;
using sports::date;
using sports::game;
using sports::gamecount;
using sports::games;
using sports::MAXGAMES;
using testsupport::capturestdout;
using testsupport::dumpbytes;
using testsupport::InDir;
using testsupport::makegame;
using testsupport::mkdate;
using testsupport::slurp;
using testsupport::spit;
using testsupport::Scratch;

// goodgame(seq, day): a sound football game between teams 1 and 2: every check passes.
game goodgame(int seq = 101, date day = mkdate(4, 12, 1997)) {
  // The team numbers must stay below sports::teamcount, which SetUp makes 10. The default day is
  // also the test clock's day, so it equals the date that a repair puts in.
  return makegame("AB", day, seq, 1, 2);
}

// Fixture that lends its own storage to the global table: SetUp points games at a zeroed vector of
// MAXGAMES records, and the tests then work through the globals games and gamecount as the code
// under test does. The globals outlive each fixture object, so both ends set them and no test
// starts with another's games, teams or error count.
class TableTest : public testing::Test {
 protected:
  void SetUp() override {
    table_.assign(MAXGAMES, game{});
    games = table_.data();
    gamecount = 0;
    sports::teamcount = 10;
    sports::missederror = 0;
  }
  void TearDown() override {
    // The pointer is dropped here because table_, which it points into, is destroyed with the
    // fixture right after.
    games = nullptr;
    gamecount = 0;
    sports::teamcount = 0;
    sports::missederror = 0;
  }
  // Appends without sorting and without a bounds check, so a test chooses the order itself and
  // must stay within MAXGAMES records.
  void add(const game& g) { games[gamecount++] = g; }
  // random games: count records of random bytes.
  static std::vector<game> randomgames(int count, unsigned seed) {
    // The bytes depend on the seed alone, so a failure repeats on the next run. Every field gets
    // noise, the cookie included, which is why tests that compare reloaded games first set the
    // cookie in their expected copy.
    std::vector<game> v(static_cast<size_t>(count));
    std::mt19937 rng(seed);
    auto* p = reinterpret_cast<unsigned char*>(v.data());
    for (size_t i = 0; i < v.size() * sizeof(game); ++i) p[i] = static_cast<unsigned char>(rng());
    return v;
  }

  // Members are built in this order and destroyed in reverse: in_ takes its path from scratch_, so
  // it has to be declared after it and goes away before it.
  testsupport::TestClock clock_{testsupport::APR12_0905};
  std::vector<game> table_;
  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

// ---- checkcookie ----

struct Damage {
  const char* name;
  // Applied to the middle one of three sound games, after which the table check must print
  // messages exactly.
  std::function<void(game&)> damage;
  const char* messages;               // for the game at index 1, label "lbl"
  // Looks only at the fields the case is about; the neighbouring games are compared separately,
  // byte for byte.
  std::function<bool(const game&)> repaired;
};

// Dates are printed in hex as month/day/year, so 2/1e/834 is 2/30/2100, while the other numbers
// are decimal. All numeric fields share the BAD SEQ text, so only the value and the order tell
// them apart. A bad seq at index 1 becomes 199, a bad score, team or status becomes 0, and a bad
// date becomes the clock's day.
TEST_F(TableTest, CheckcookieRepairsEachFieldAndReports) {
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
         // Each value sits on the edge of its range: with ten teams the highest team number is 9,
         // and one step further in the cases above (seq 1000, hometeam 10, status 101) is
         // reported.
         g.seq = 999; g.homescore = 200; g.visitscore = 0; g.hometeam = 9; g.visitteam = 0;
         g.status = 100; g.day = mkdate(12, 31, 2099);
       },
       "", [](const game& g) { return g.seq == 999 && g.homescore == 200 && g.status == 100; }},
      {"every check in order",
       [](game& g) {
         // All eight checked fields are bad at once, so the expected text also fixes the order of
         // the checks: cookie, date, seq, home score, visitor score, home team, visitor team,
         // status.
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
    // Starting again from zero lets the three adds overwrite the same slots, so damage from the
    // previous case is gone.
    gamecount = 0;
    add(goodgame(100));
    add(goodgame(101));
    add(goodgame(102));
    c.damage(games[1]);
    // The inner expectation runs while output is captured and holds that the check returns 0 even
    // when it had something to repair.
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

TEST_F(TableTest, CheckcookieLooksOnlyAtGamesInUse) {
  add(goodgame());
  // With one game in use, index 1 is the first free slot. Its bad cookie must be neither reported
  // nor repaired, since the check stops at gamecount.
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
  // Called twice per case, so it must put back any global that the loop below does not reset; the
  // loop resets the clock and the games but not teamcount.
  std::function<void()> steps;
  const char* messages;
};

TEST_F(TableTest, WatchedChecksReportWhatWholeChecksReport) {
  // Seconds since 1970 that fall on 28 December 2149, printed in hex as c/1c/865. Years after 2099
  // are invalid, so a date repaired from this clock is bad again at the next check.
  constexpr int64_t YEAR2149 = 5680000000;  // a repaired date is then no valid date
  // Names the game before changing it. A watched check may skip games that were not named, so a
  // change made without this call could be missed inside a watch.
  auto damage = [](int i, std::function<void(game&)> how) {
    sports::checkfocus(i);
    how(games[i]);
  };
  const Watched cases[] = {
      {"the game in focus, changed between checks",
       [&] {
         // The watch lasts until w goes out of scope at the end of the steps. Check "b" reports
         // and repairs the seq, so "c" must be silent.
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
         // Game 3 is no longer the focus when the check runs, yet its damage must still be found.
         // Reports come in index order, 1 before 3, not in the order of the damage.
         damage(3, [](game& g) { g.cookie = 1; });
         damage(1, [](game& g) { g.status = 101; });
         sports::checkcookie("b");
       },
       "*BAD SEQ 1 101 :b*\r\n*BAD COOKIE 3:b*\r\n"},
      {"damage before the watch opens is found by its first check",
       [&] {
         // These two games are changed with no focus named, and the focus set later is game 2. The
         // first check in a watch therefore has to cover the whole table.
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
         // Game 1 is the focus and game 3 is still bad from check "a", so "b" has to merge the two
         // by index. Game 3 now shows the 2149 date that the first repair gave it.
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
         // Same day as the others but a lower seq than 101, so it sorts to index 0 and every other
         // game moves up one. The bad date reported at index 2 by "a" is therefore at index 3 for
         // "b".
         game key = goodgame(100);  // goes in front of them all
         key.homescore = 300;
         game* f = sports::gameinsert(&key);
         // The watch remembers games by index, so it must be told where the new game went before
         // the next check; the difference of the pointers is that index, here 0.
         sports::checkinserted(static_cast<int>(f - games));
         sports::checkcookie("b");
       },
       "*BAD DATE 2 (d/1/7cd) :a*\r\n*BAD SEQ 0 300 :b*\r\n*BAD DATE 3 (c/1c/865) :b*\r\n"},
      {"a smaller team table makes the next check a whole one",
       [&] {
         // Team 7 is sound among ten teams and bad among five. The game itself does not change and
         // is not named, so only a whole check after the count drops can find it.
         games[4].visitteam = 7;
         sports::CheckWatch w;
         sports::checkcookie("a");
         sports::teamcount = 5;
         sports::checkcookie("b");
         // Put back for the second run, which must start with ten teams too.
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
             // The inner watch closes before any check has seen this damage. The outer one must
             // keep it pending, and check "b" reports it.
             damage(0, [](game& g) { g.seq = -2; });
           }
           sports::checkcookie("b");
         }
         // Changed without being named, after the last watch has closed, so "c" finds it only if
         // checks are whole again.
         games[4].cookie = 0;
         sports::checkfocus(1);  // no watch: nothing to name
         sports::checkcookie("c");
       },
       "*BAD SEQ 0 -2 :b*\r\n*BAD COOKIE 4:c*\r\n"},
  };
  for (const Watched& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out[2], tables[2];
    for (int run = 0; run < 2; ++run) {
      // Run 0 forces whole checks even inside a watch and serves as the reference; run 1 lets the
      // watch narrow them.
      sports::detail::checkeverygame(run == 0);
      clock_.set(testsupport::APR12_0905);
      gamecount = 0;
      for (int seq = 101; seq <= 105; ++seq) add(goodgame(seq));
      out[run] = capturestdout(c.steps);
      // The bytes show repairs that printed the same text but left different values; the count in
      // front shows a differing number of games.
      tables[run] = std::to_string(gamecount) + dumpbytes(games, gamecount);
    }
    // This switch is global, so it is turned off again before later tests run.
    sports::detail::checkeverygame(false);
    // Both runs are held to the written text and not just to each other, so an error common to
    // both modes fails as well.
    EXPECT_EQ(out[0], c.messages);
    EXPECT_EQ(out[1], c.messages);
    EXPECT_EQ(tables[0], tables[1]);
  }
}

// ---- debugdump and debugload ----

TEST_F(TableTest, DumpAndReloadRoundTripByteForByte) {
  std::vector<game> src = randomgames(12, 1);
  for (const game& g : src) add(g);
  ASSERT_TRUE(sports::debugdump("debug.dat"));
  std::string file = slurp("debug.dat");
  // 12 records of 266 bytes each and nothing else: the dump has no header and no count, so a
  // reload works out the number of games from the file's length.
  EXPECT_EQ(file.size(), 3192u);
  EXPECT_EQ(file, dumpbytes(src.data(), 12));

  // The table is wiped and given a wrong count, so the reload has to supply both the records and
  // the count, replacing what was there and not adding to it.
  table_.assign(MAXGAMES, game{});
  gamecount = 3;
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, 12);
  // The reload stamps a good cookie on each game it reads; the remaining bytes must come back as
  // they were dumped, random values included.
  for (game& g : src) g.cookie = COOKIE;
  EXPECT_EQ(dumpbytes(games, 12), dumpbytes(src.data(), 12));
  EXPECT_EQ(sports::missederror, 0);
}

TEST_F(TableTest, EmptyTableDumpsAnEmptyFileOverTheOldOne) {
  // Two records' worth of old bytes, 2 * 266 = 532. Had the dump not replaced them, the reload
  // below would find two games.
  spit("BEEP.DMP", std::string(532, 'x'));
  ASSERT_TRUE(sports::debugdump("BEEP.DMP"));
  EXPECT_TRUE(fs::exists("BEEP.DMP"));
  EXPECT_EQ(fs::file_size("BEEP.DMP"), 0u);
  // An empty dump is a valid one and empties the table, unlike a missing dump, which leaves it as
  // it is.
  gamecount = 4;
  sports::debugload("BEEP.DMP");
  EXPECT_EQ(gamecount, 0);
}

TEST_F(TableTest, PartialLastRecordIsIgnored) {
  std::vector<game> src = randomgames(13, 2);
  // 3200 bytes are 12 whole records (3192) and 8 bytes of a thirteenth.
  spit("debug.dat", dumpbytes(src.data(), 13).substr(0, 3200));
  // A marker in the slot where the partial record would land.
  games[12] = goodgame(777);
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, 12);
  EXPECT_EQ(games[11].seq, src[11].seq);
  EXPECT_EQ(games[12].seq, 777);  // the 8 stray bytes went nowhere
}

TEST_F(TableTest, ReloadStopsAtTheTableSize) {
  // Five records more than the table holds. The vector behind games is exactly MAXGAMES long, so
  // reading on would write past its end.
  std::vector<game> src = randomgames(MAXGAMES + 5, 3);
  spit("debug.dat", dumpbytes(src.data(), MAXGAMES + 5));
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, MAXGAMES);
  src[MAXGAMES - 1].cookie = COOKIE;
  EXPECT_EQ(dumpbytes(&games[MAXGAMES - 1], 1), dumpbytes(&src[MAXGAMES - 1], 1));
}

TEST_F(TableTest, MissingDumpLeavesTheTableAlone) {
  add(goodgame(1));
  add(goodgame(2));
  EXPECT_EQ(capturestdout([] { sports::debugload("debug.dat"); }), "");
  EXPECT_EQ(gamecount, 2);
  EXPECT_EQ(games[1].seq, 2);
}

// Whatever the file holds, the reload and the check that follows it leave a table whose fields
// are all in range; the sanitizer run shows that nothing reads or writes out of bounds.
TEST_F(TableTest, AnyDumpContentLoadsAndIsRepaired) {
  // Lengths on both sides of one record (265, 266, 267), one byte short of two (531), half a
  // record over, and longer files, so that the rounding down to whole records is tried at its
  // edges.
  const size_t lengths[] = {0, 1, 265, 266, 267, 531, 2 * 266 + 133, 100 * 266 + 7, 200 * 266};
  unsigned seed = 10;
  for (size_t len : lengths) {
    SCOPED_TRACE(len);
    std::vector<game> src = randomgames(200, seed++);
    spit("debug.dat", dumpbytes(src.data(), 200).substr(0, len));
    sports::debugload("debug.dat");
    // Only whole records count: 531 bytes give 1 game and 265 give none, with the table size as
    // the upper limit.
    size_t whole = std::min<size_t>(len / 266, MAXGAMES);
    ASSERT_EQ(gamecount, whole);
    // Random records set off many reports; they are captured only to keep them off the console,
    // and the repaired fields are what is checked.
    capturestdout([] { sports::checkcookie("load"); });
    for (int i = 0; i < gamecount; ++i) {
      const game& g = games[i];
      EXPECT_EQ(g.cookie, COOKIE);
      EXPECT_TRUE(sports::validdate(g.day));
      EXPECT_TRUE(g.seq >= 0 && g.seq <= 999);
      EXPECT_TRUE(g.homescore >= 0 && g.homescore <= 200);
      EXPECT_TRUE(g.visitscore >= 0 && g.visitscore <= 200);
      EXPECT_TRUE(sports::validteam(g.hometeam) && sports::validteam(g.visitteam));
      EXPECT_LE(g.status, 100);
    }
  }
}

// A file size limit makes the write of the new dump fail half way, as a full disk would.
TEST_F(TableTest, FailedDumpLeavesTheOldFileWhole) {
  std::vector<game> old = randomgames(1, 4);
  spit("debug.dat", dumpbytes(old.data(), 1));
  // Twelve games need 3192 bytes, well over the 1000 byte limit set below, while the old file of
  // one record is 266.
  for (const game& g : randomgames(12, 5)) add(g);

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ign {}, prev {};
  ign.sa_handler = SIG_IGN;
  // By default this signal ends the process when a write passes the limit. Ignored, the write
  // returns an error instead, which the dump can handle.
  sigaction(SIGXFSZ, &ign, &prev);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = sports::debugdump("debug.dat");
  // Limit and signal handler go back before any expectation runs, since the test program's own
  // file output would be subject to them too.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &prev, nullptr);

  EXPECT_FALSE(ok);
  EXPECT_EQ(slurp("debug.dat"), dumpbytes(old.data(), 1));
  EXPECT_EQ(slurp("ERRORS.LOG"), "04/12 09:05 - Couldn't write dump file debug.dat.\r\n");
  // No half-written file is left beside it.
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_TRUE(e.path().filename() == "debug.dat" || e.path().filename() == "ERRORS.LOG")
        << e.path();
}

// ---- prune and removegame ----

TEST_F(TableTest, PruneRemovesEarlierGamesAndKeepsTheOrder) {
  // The days are deliberately out of order. Games 3 and 4 are both early and adjacent, so removing
  // one must not make the scan skip the next. Game 6 has an earlier month but a later year and
  // stays, game 7 the reverse and goes, and games 2 and 8 on the cutoff day itself stay.
  add(goodgame(1, mkdate(4, 11, 1997)));
  add(goodgame(2, mkdate(4, 12, 1997)));
  add(goodgame(3, mkdate(3, 30, 1997)));
  add(goodgame(4, mkdate(4, 11, 1997)));
  add(goodgame(5, mkdate(4, 13, 1997)));
  add(goodgame(6, mkdate(1, 2, 1998)));
  add(goodgame(7, mkdate(12, 31, 1996)));
  add(goodgame(8, mkdate(4, 12, 1997)));
  EXPECT_EQ(capturestdout([] { sports::prune(mkdate(4, 12, 1997)); }), "Pruned 4 games.\r\n");
  ASSERT_EQ(gamecount, 4);
  const int kept[] = {2, 5, 6, 8};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(games[i].seq, kept[i]) << i;
  // The four slots freed at the end must be all zero bytes, not leftover copies of the games that
  // moved down.
  const game zero{};
  for (int i = 4; i < 8; ++i) EXPECT_EQ(dumpbytes(&games[i], 1), dumpbytes(&zero, 1)) << i;
}

TEST_F(TableTest, PruneOfAnEmptyTableReportsNone) {
  EXPECT_EQ(capturestdout([] { sports::prune(mkdate(4, 12, 1997)); }), "Pruned 0 games.\r\n");
  EXPECT_EQ(gamecount, 0);
}

TEST_F(TableTest, RemovegameMovesLaterRecordsDown) {
  for (int s = 1; s <= 4; ++s) add(goodgame(s));
  sports::removegame(1);
  ASSERT_EQ(gamecount, 3);
  EXPECT_EQ(games[0].seq, 1);
  EXPECT_EQ(games[1].seq, 3);
  EXPECT_EQ(games[2].seq, 4);
  // Nothing lies behind the last game, so only the count changes.
  sports::removegame(2);  // the last one
  ASSERT_EQ(gamecount, 2);
  EXPECT_EQ(games[1].seq, 3);
  // Two games remain, so index 2 is the first one out of range; it and a negative index must leave
  // the count alone.
  sports::removegame(2);  // not in use: ignored
  sports::removegame(-1);
  EXPECT_EQ(gamecount, 2);
}

}  // namespace
