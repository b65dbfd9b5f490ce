// game_test.cpp: tests of the game table (insertion, lookup, removal and pruning) and the game
// order.
//
// Each test that touches the table gets a fresh zero-filled block of MAXGAMES records, as the
// program takes at start, and puts the globals back afterwards. The record is packed, so checks
// read its number fields by value (unary +) rather than bind a reference to a misaligned field.
#include "sports/core/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/games.h"

namespace sports {
namespace {

using testsupport::capturestdout;
using testsupport::dumpbytes;
using testsupport::makegame;
using testsupport::mkdate;

// mkclock(h, m, s, hund): that time of day, each number cut to its 8-bit field.
time mkclock(int h, int m, int s, int hund) {
  time t{};
  t.ti_hour = static_cast<uint8_t>(h);
  t.ti_min = static_cast<uint8_t>(m);
  t.ti_sec = static_cast<uint8_t>(s);
  t.ti_hund = static_cast<uint8_t>(hund);
  return t;
}

class GameTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_.assign(MAXGAMES, game{});
    games = block_.data();
    gamecount = 0;
  }
  void TearDown() override {
    games = nullptr;
    gamecount = 0;
  }
  // append(g): g behind the games in use, in no order but the test's.
  void append(const game& g) { games[gamecount++] = g; }
  // goodgame(seq, day): a football game between teams 1 and 2.
  static game goodgame(int seq, date day = mkdate(4, 12, 1997)) {
    return makegame("AB", day, seq, 1, 2);
  }
  std::vector<game> block_;
};

TEST(GameOrder, SportRankThenDayThenSeq) {
  const date d1 = mkdate(5, 1, 1998), d2 = mkdate(5, 2, 1998);
  struct Case {
    game x, y;
    int sign;  // expected sign of gamecmp(x, y)
  } cases[] = {
      // AD and codes without a rank of their own share the last rank: day and seq decide.
      {makegame("AI", d1, 3), makegame("AD", d1, 5), -1},
      {makegame("AD", d1, 5), makegame("AI", d1, 3), +1},
      {makegame("BU", d1, 9), makegame("AJ", d2, 1), -1},
      // The rank decides before the day.
      {makegame("AB", d2, 1), makegame("AA", d1, 1), -1},
      {makegame("AF", d1, 1), makegame("AB", d2, 900), +1},
      {makegame("AC", d1, 1), makegame("AE", d1, 1), -1},
      // Same rank: the day, then the seq.
      {makegame("AC", d2, 1), makegame("AC", d1, 500), +1},
      {makegame("AC", d1, 7), makegame("AC", d1, 7), 0},
      // A lower-case code is not a ranked code.
      {makegame("ab", d1, 1), makegame("AA", d1, 1), +1},
      // Differences too large for 16 bits keep their sign.
      {makegame("AA", d1, 32767), makegame("AA", d1, -32768), +1},
      {makegame("AA", mkdate(1, 1, -32768), 0), makegame("AA", mkdate(1, 1, 32767), 0), -1},
  };
  for (const Case& c : cases) {
    int r = gamecmp(&c.x, &c.y);
    int sign = (r > 0) - (r < 0);
    EXPECT_EQ(sign, c.sign) << std::string(c.x.sport, 2) << " seq " << c.x.seq << " vs "
                            << std::string(c.y.sport, 2) << " seq " << c.y.seq;
  }
}

TEST(Compare, Dates) {
  EXPECT_GT(datecmp(mkdate(1, 2, 1998), mkdate(12, 1, 1997)), 0);  // the year decides
  EXPECT_LT(datecmp(mkdate(1, 31, 1998), mkdate(2, 1, 1998)), 0);  // then the month
  EXPECT_EQ(datecmp(mkdate(3, 9, 1998), mkdate(3, 4, 1998)), 5);   // then the day
  EXPECT_EQ(datecmp(mkdate(2, 29, 2000), mkdate(2, 29, 2000)), 0);
}

TEST(Compare, Times) {
  EXPECT_GT(timecmp(mkclock(6, 0, 0, 0), mkclock(5, 59, 59, 99)), 0);
  EXPECT_LT(timecmp(mkclock(6, 0, 0, 1), mkclock(6, 0, 0, 2)), 0);
  EXPECT_EQ(timecmp(mkclock(6, 0, 0, 50), mkclock(6, 0, 0, 50)), 0);
  EXPECT_GT(timecmp(mkclock(6, 0, 1, 0), mkclock(6, 0, 0, 99)), 0);
  EXPECT_EQ(timemincmp(mkclock(6, 0, 30, 0), mkclock(6, 0, 0, 0)), 0);
  EXPECT_LT(timemincmp(mkclock(5, 59, 59, 99), mkclock(6, 0, 0, 0)), 0);
  // The fields are unsigned: 200 minutes stays above 10.
  EXPECT_GT(timemincmp(mkclock(6, 200, 0, 0), mkclock(6, 10, 0, 0)), 0);
}

TEST(Compare, ValidDate) {
  struct Case {
    int y, m, d, valid;
  } cases[] = {
      {1996, 1, 1, 1},  {2026, 12, 31, 1}, {2099, 12, 31, 1}, {1995, 12, 31, 0}, {2100, 1, 1, 0},
      {1998, 5, 0, 0},  {1998, 5, 32, 0},  {1998, 13, 1, 0},  {1998, 0, 1, 0},
      {2000, 2, 31, 1},  // month lengths are not checked
      {1998, -1, 5, 0}, {1998, 5, -100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validdate(mkdate(c.m, c.d, c.y)), c.valid) << c.m << "/" << c.d << "/" << c.y;
  }
}

TEST_F(GameTableTest, InsertIntoEmptyTable) {
  game g = makegame("AA", mkdate(5, 1, 1998), 101, 7);
  game* p = gameinsert(&g);
  ASSERT_EQ(p, &games[0]);
  EXPECT_EQ(gamecount, 1);
  EXPECT_EQ(std::memcmp(p, &g, sizeof g), 0);
}

TEST_F(GameTableTest, InsertKeepsOrderAndGoesAfterEquals) {
  const date d = mkdate(5, 1, 1998);
  game a = makegame("AA", d, 5, 1), b = makegame("AA", d, 5, 2), c = makegame("AA", d, 5, 3);
  game nfl = makegame("AB", d, 900, 4), nhl = makegame("AD", d, 1, 5),
       early = makegame("AA", d, 2, 6);
  gameinsert(&a);
  gameinsert(&b);
  gameinsert(&nhl);
  gameinsert(&c);      // equal to a and b: after both
  gameinsert(&nfl);    // ranks first
  gameinsert(&early);  // before the seq 5 games
  ASSERT_EQ(gamecount, 6);
  const int expect[] = {4, 6, 1, 2, 3, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(+games[i].visitteam, expect[i]) << "position " << i;
}

TEST_F(GameTableTest, InsertAtCapacityStoresNothing) {
  const date d = mkdate(5, 1, 1998);
  for (int i = 0; i < MAXGAMES; ++i) {
    game g = makegame("AD", d, i, i + 1);
    ASSERT_NE(gameinsert(&g), nullptr);
  }
  ASSERT_EQ(gamecount, MAXGAMES);
  std::vector<game> before(games, games + MAXGAMES);
  game extra = makegame("AB", d, 0, 999);  // would sort first
  EXPECT_EQ(gameinsert(&extra), nullptr);
  EXPECT_EQ(gamecount, MAXGAMES);
  EXPECT_EQ(std::memcmp(before.data(), games, MAXGAMES * sizeof(game)), 0);
}

TEST_F(GameTableTest, InsertWithoutTableStoresNothing) {
  games = nullptr;
  game g = makegame("AA", mkdate(5, 1, 1998), 1);
  EXPECT_EQ(gameinsert(&g), nullptr);
  EXPECT_EQ(gamecount, 0);
}

TEST_F(GameTableTest, SortGamesOrdersTheGamesInUseOnly) {
  const char* codes[] = {"AD", "AA", "BU", "AB", "AE", "AF", "AC", "AI", "ZZ", "AA"};
  for (int i = 0; i < 40; ++i) {
    games[i] = makegame(codes[(i * 7) % 10], mkdate(1 + (i * 5) % 12, 1 + (i * 11) % 28, 1998),
                      (i * 37) % 1000, i + 1);
  }
  games[40] = makegame("AB", mkdate(1, 1, 1990), 0, 999);  // behind the games in use
  gamecount = 40;
  sortgames();
  for (int i = 1; i < 40; ++i) EXPECT_LE(gamecmp(&games[i - 1], &games[i]), 0) << i;
  EXPECT_EQ(+games[40].visitteam, 999);
  // Every game is still there once.
  std::vector<int> seen(41, 0);
  for (int i = 0; i < 40; ++i) ++seen[games[i].visitteam];
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST_F(GameTableTest, SortGamesWithDamagedRecords) {
  // Garbage in every key field still sorts without fault.
  for (int i = 0; i < MAXGAMES; ++i) {
    std::memset(&games[i], (i * 131) & 0xFF, sizeof(game));
    games[i].seq = static_cast<int16_t>(i % 2 ? 32767 - i : -32768 + i);
    games[i].day.da_year = static_cast<int16_t>(i % 3 ? 32767 : -32768);
  }
  gamecount = MAXGAMES;
  sortgames();
  for (int i = 1; i < MAXGAMES; ++i) EXPECT_LE(gamecmp(&games[i - 1], &games[i]), 0) << i;
}

TEST_F(GameTableTest, FindGameMatchesSportDayAndVisitorOnly) {
  const date d = mkdate(5, 1, 1998);
  game first = makegame("AA", d, 10, 7, 20);
  game second = makegame("AA", d, 11, 7, 21);  // differs in home team (and seq)
  gameinsert(&first);
  gameinsert(&second);
  game other = makegame("AD", d, 1, 7, 20);  // sorts after both
  gameinsert(&other);

  game key = makegame("AA", d, 500, 7, 99);
  EXPECT_EQ(findgame(&key, games, gamecount), &games[0]);
  EXPECT_EQ(findgame(&key, games + 1, gamecount - 1), &games[1]);
  EXPECT_EQ(findgame(&key, games, 0), nullptr);

  struct Miss {
    const char* why;
    game key;
  } misses[] = {
      {"sport", makegame("AB", d, 10, 7)},
      {"year", makegame("AA", mkdate(5, 1, 1999), 10, 7)},
      {"month", makegame("AA", mkdate(6, 1, 1998), 10, 7)},
      {"day", makegame("AA", mkdate(5, 2, 1998), 10, 7)},
      {"visitor", makegame("AA", d, 10, 8, 20)},
      {"home team as visitor", makegame("AA", d, 10, 20, 7)},
  };
  for (const Miss& m : misses) EXPECT_EQ(findgame(&m.key, games, gamecount), nullptr) << m.why;
}

TEST(Blank, GameKeepsSportDaySeqSuppress) {
  game g;
  std::memset(&g, 0x5A, sizeof g);
  std::memcpy(g.sport, "AE", 2);
  g.day = mkdate(3, 14, 1999);
  g.seq = 612;
  g.suppress = 3;
  blankgame(&g);

  EXPECT_EQ(std::string(g.sport, 2), "AE");
  EXPECT_EQ(datecmp(g.day, mkdate(3, 14, 1999)), 0);
  EXPECT_EQ(+g.seq, 612);
  EXPECT_EQ(+g.suppress, 3);

  for (int16_t v : {g.visitteam, g.hometeam, g.visitscore, g.homescore, g.status, g.remain,
                    g.ticker, g.confirmed, g.openvisitlineset, g.openhomelineset}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(+g.when, 0);
  for (const char* s : {g.visitpitch, g.homepitch, g.visitcpitch, g.homecpitch, g.comment, g.time})
    EXPECT_EQ(s[0], 0);
  EXPECT_EQ(g.box, ' ');
  EXPECT_EQ(+g.cookie, COOKIE);
  for (const linepair& p : g.lines) {
    for (const line* l : {&p.visitline, &p.homeline}) {
      EXPECT_EQ(islineblank(l), 1);
      EXPECT_EQ(+l->flag, 32);
      EXPECT_EQ(+l->when, 0);
    }
  }
  EXPECT_EQ(islineblank(&g.openline.visitline), 1);
  EXPECT_EQ(islineblank(&g.openline.homeline), 1);
  EXPECT_EQ(+g.openline.homeline.flag, 32);
}

TEST(Blank, LineKeepsTheRestOfItsValue) {
  line l;
  std::memcpy(l.value, "-110+5.5", 8);
  l.flag = '*';
  l.when = 123456;
  EXPECT_EQ(islineblank(&l), 0);
  blankline(&l);
  EXPECT_EQ(islineblank(&l), 1);
  EXPECT_EQ(+l.flag, 32);
  EXPECT_EQ(+l.when, 0);
  EXPECT_EQ(std::string(l.value + 1, 7), "110+5.5");
}

TEST_F(GameTableTest, PruneRemovesEarlierGamesAndKeepsTheOrder) {
  append(goodgame(1, mkdate(4, 11, 1997)));
  append(goodgame(2, mkdate(4, 12, 1997)));
  append(goodgame(3, mkdate(3, 30, 1997)));
  append(goodgame(4, mkdate(4, 11, 1997)));
  append(goodgame(5, mkdate(4, 13, 1997)));
  append(goodgame(6, mkdate(1, 2, 1998)));
  append(goodgame(7, mkdate(12, 31, 1996)));
  append(goodgame(8, mkdate(4, 12, 1997)));
  EXPECT_EQ(capturestdout([] { sports::prune(mkdate(4, 12, 1997)); }), "Pruned 4 games.\r\n");
  ASSERT_EQ(gamecount, 4);
  const int kept[] = {2, 5, 6, 8};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(games[i].seq, kept[i]) << i;
  const game zero{};
  for (int i = 4; i < 8; ++i) EXPECT_EQ(dumpbytes(&games[i], 1), dumpbytes(&zero, 1)) << i;
}

TEST_F(GameTableTest, PruneOfAnEmptyTableReportsNone) {
  EXPECT_EQ(capturestdout([] { sports::prune(mkdate(4, 12, 1997)); }), "Pruned 0 games.\r\n");
  EXPECT_EQ(gamecount, 0);
}

TEST_F(GameTableTest, RemovegameMovesLaterRecordsDown) {
  for (int s = 1; s <= 4; ++s) append(goodgame(s));
  sports::removegame(1);
  ASSERT_EQ(gamecount, 3);
  EXPECT_EQ(games[0].seq, 1);
  EXPECT_EQ(games[1].seq, 3);
  EXPECT_EQ(games[2].seq, 4);
  sports::removegame(2);  // the last one
  ASSERT_EQ(gamecount, 2);
  EXPECT_EQ(games[1].seq, 3);
  sports::removegame(2);  // not in use: ignored
  sports::removegame(-1);
  EXPECT_EQ(gamecount, 2);
}

}  // namespace
}  // namespace sports
