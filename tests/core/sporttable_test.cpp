// sporttable_test.cpp: tests of the sport table: its codes, names and ranks, and the lookups by
// code and by odds digit.
//
// What each sport's other columns make of its games (layouts, readers, line rules, the ticker)
// is held by the tests of the modules that read them, on their outputs.
#include "sports/core/sporttable.h"

#include <gtest/gtest.h>

#include <string>

#include "sports/core/game.h"
#include "tests/support/games.h"

namespace sports {
namespace {

using testsupport::makegame;
using testsupport::mkdate;

TEST(SportTable, Ranks) {
  struct Case {
    const char* code;
    int rank;
  } cases[] = {{"AB", 1}, {"AF", 2}, {"AC", 3}, {"AE", 4}, {"AA", 5}, {"AD", 6},
               {"AI", 6}, {"AJ", 6}, {"BU", 6}, {"AG", 6}, {"ZZ", 6}, {"aa", 6},
               {"A", 6},  {"", 6},   {"ABX", 1}, {"A\xff", 6}};
  for (const Case& c : cases) EXPECT_EQ(sportindex(c.code), c.rank) << c.code;
  EXPECT_EQ(sportindex(nullptr), 6);
}

TEST(SportTable, CodesNamesAndAutoAdd) {
  struct Case {
    const char* code;
    int valid;
    const char* name;
    int autoadd;
  } cases[] = {
      {"AA", 1, "MLB", 0},
      {"AB", 1, "NFL", 0},
      {"AC", 1, "NBA", 0},
      {"AD", 1, "NHL", 0},
      {"AE", 1, "NCAA Basketball", 0},
      {"AF", 1, "NCAA Football", 0},
      {"AI", 1, "Arena Football", 1},
      {"AJ", 1, "CFL", 1},
      {"BU", 1, "WNBA", 1},
      {"aa", 0, "Other", 0},  // case matters
      {"AG", 0, "Other", 0},  // the odds file's seventh sport is none a story may name
      {"A", 0, "Other", 0},
      {"", 0, "Other", 0},
      {"BUX", 1, "WNBA", 1},  // only the first two characters count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(validSportCode(c.code), c.valid) << c.code;
    EXPECT_STREQ(sportCodeName(c.code), c.name) << c.code;
    EXPECT_EQ(sportCodeAutoAdd(c.code), c.autoadd) << c.code;
  }
}

TEST(SportTable, StorySportsInOrderThenTheOddsOnlyCodeThenTheLastRow) {
  const char* order[] = {"AA", "AB", "AC", "AD", "AE", "AF", "AI", "AJ", "BU", "AG"};
  int i = 0;
  for (; sporttable[i].code != nullptr; ++i) {
    ASSERT_LT(i, 10);
    EXPECT_STREQ(sporttable[i].code, order[i]);
    EXPECT_EQ(sporttable[i].name != nullptr, i < 9) << order[i];
    EXPECT_EQ(&sportof(sporttable[i].code), &sporttable[i]) << order[i];
  }
  EXPECT_EQ(i, 10);
  EXPECT_EQ(&sportof("ZZ"), &sporttable[i]);
  EXPECT_EQ(&sportof(nullptr), &sporttable[i]);
}

TEST(SportTable, OddsDigits) {
  const char* bydigit[] = {nullptr, "AA", "AB", "AF", "AC", "AE", "AD", "AG", nullptr};
  for (int d = -1; d <= 9; ++d) {
    const Sport* s = oddssport(d);
    const char* want = d >= 0 && d <= 8 ? bydigit[d] : nullptr;
    if (want == nullptr) {
      EXPECT_EQ(s, nullptr) << d;
    } else {
      ASSERT_NE(s, nullptr) << d;
      EXPECT_STREQ(s->code, want) << d;
    }
  }
}

TEST(SportTable, FieldWithoutTerminator) {
  // A game's sport field is two characters with no NUL behind them.
  game g = makegame("BU", mkdate(5, 1, 1998), 1);
  g.day.da_year = 0x4141;  // "AA" right behind the code must not be read
  EXPECT_EQ(validSportCode(g.sport), 1);
  EXPECT_STREQ(sportCodeName(g.sport), "WNBA");
  EXPECT_EQ(sportindex(g.sport), 6);
}

}  // namespace
}  // namespace sports
