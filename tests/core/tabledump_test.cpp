// tabledump_test.cpp: the table dump and its reload.
//
// Each test runs in a fresh scratch directory with its own game table, ten teams and the test
// clock at 12 April 1997, 09:05:33 UTC.
#include "sports/core/tabledump.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/tablecheck.h"
#include "sports/core/teams.h"
#include "tests/support/capture.h"
#include "tests/support/clock.h"
#include "tests/support/gametable.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using sports::COOKIE;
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

// goodgame(seq): a sound football game between teams 1 and 2: every check passes.
game goodgame(int seq) { return makegame("AB", mkdate(4, 12, 1997), seq, 1, 2); }

class TableDumpTest : public testing::Test {
 protected:
  void SetUp() override {
    sports::teamcount = 10;
    sports::missederror = 0;
  }
  void TearDown() override {
    sports::teamcount = 0;
    sports::missederror = 0;
  }
  // add(g): g behind the games in use, in no order but the test's.
  void add(const game& g) { table_.append(g); }
  // randomgames(count, seed): count records of random bytes.
  static std::vector<game> randomgames(int count, unsigned seed) {
    std::vector<game> v(static_cast<size_t>(count));
    std::mt19937 rng(seed);
    auto* p = reinterpret_cast<unsigned char*>(v.data());
    for (size_t i = 0; i < v.size() * sizeof(game); ++i) p[i] = static_cast<unsigned char>(rng());
    return v;
  }

  testsupport::TestClock clock_{testsupport::APR12_0905};
  testsupport::GameTable table_{mkdate(4, 12, 1997)};
  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

// ---- debugdump and debugload ----

TEST_F(TableDumpTest, DumpAndReloadRoundTripByteForByte) {
  std::vector<game> src = randomgames(12, 1);
  for (const game& g : src) add(g);
  ASSERT_TRUE(sports::debugdump("debug.dat"));
  std::string file = slurp("debug.dat");
  EXPECT_EQ(file.size(), 3192u);
  EXPECT_EQ(file, dumpbytes(src.data(), 12));

  std::fill_n(games, MAXGAMES, game{});
  gamecount = 3;
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, 12);
  for (game& g : src) g.cookie = COOKIE;
  EXPECT_EQ(dumpbytes(games, 12), dumpbytes(src.data(), 12));
  EXPECT_EQ(sports::missederror, 0);
}

TEST_F(TableDumpTest, EmptyTableDumpsAnEmptyFileOverTheOldOne) {
  spit("BEEP.DMP", std::string(532, 'x'));
  ASSERT_TRUE(sports::debugdump("BEEP.DMP"));
  EXPECT_TRUE(fs::exists("BEEP.DMP"));
  EXPECT_EQ(fs::file_size("BEEP.DMP"), 0u);
  gamecount = 4;
  sports::debugload("BEEP.DMP");
  EXPECT_EQ(gamecount, 0);
}

TEST_F(TableDumpTest, PartialLastRecordIsIgnored) {
  std::vector<game> src = randomgames(13, 2);
  spit("debug.dat", dumpbytes(src.data(), 13).substr(0, 3200));
  games[12] = goodgame(777);
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, 12);
  EXPECT_EQ(games[11].seq, src[11].seq);
  EXPECT_EQ(games[12].seq, 777);  // the 8 stray bytes went nowhere
}

TEST_F(TableDumpTest, ReloadStopsAtTheTableSize) {
  std::vector<game> src = randomgames(MAXGAMES + 5, 3);
  spit("debug.dat", dumpbytes(src.data(), MAXGAMES + 5));
  sports::debugload("debug.dat");
  ASSERT_EQ(gamecount, MAXGAMES);
  src[MAXGAMES - 1].cookie = COOKIE;
  EXPECT_EQ(dumpbytes(&games[MAXGAMES - 1], 1), dumpbytes(&src[MAXGAMES - 1], 1));
}

TEST_F(TableDumpTest, MissingDumpLeavesTheTableAlone) {
  add(goodgame(1));
  add(goodgame(2));
  EXPECT_EQ(capturestdout([] { sports::debugload("debug.dat"); }), "");
  EXPECT_EQ(gamecount, 2);
  EXPECT_EQ(games[1].seq, 2);
}

// Whatever the file holds, the reload and the check that follows it leave a table whose fields
// are all in range; the sanitizer run shows that nothing reads or writes out of bounds.
TEST_F(TableDumpTest, AnyDumpContentLoadsAndIsRepaired) {
  const size_t lengths[] = {0, 1, 265, 266, 267, 531, 2 * 266 + 133, 100 * 266 + 7, 200 * 266};
  unsigned seed = 10;
  for (size_t len : lengths) {
    SCOPED_TRACE(len);
    std::vector<game> src = randomgames(200, seed++);
    spit("debug.dat", dumpbytes(src.data(), 200).substr(0, len));
    sports::debugload("debug.dat");
    size_t whole = std::min<size_t>(len / 266, MAXGAMES);
    ASSERT_EQ(gamecount, whole);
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
TEST_F(TableDumpTest, FailedDumpLeavesTheOldFileWhole) {
  std::vector<game> old = randomgames(1, 4);
  spit("debug.dat", dumpbytes(old.data(), 1));
  for (const game& g : randomgames(12, 5)) add(g);

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ign {}, prev {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ign, &prev);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = sports::debugdump("debug.dat");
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

}  // namespace
