// sporttable.cpp: the sport table.
//
// Nine sports a story may name, in the order of the sport code table, and AG, the odds file's
// seventh sport, which no story names: its games take every answer of a code the table does not
// hold but their own code and digit. Every code is two capital letters, so a code is found by
// its two letters in a 26 by 26 index made from the table when the program is built: the game
// order asks for two ranks a comparison, and the odds reader for the line rule of every column.
#include "sports/core/sporttable.h"

#include <cstddef>
#include <iterator>

namespace sports {

namespace {
using P = PageLayout;
using R = BodyReader;
using C = BoardClock;
using L = LineRule;
}  // namespace

// code, name, autoadd, rank, odds digit, line rule, odds pitchers, board clock, score ticker,
// status ticker, layout, body reader, play-by-play heading
constexpr Sport sporttable[] = {
    {"AA", "MLB", 0, 5, 1, L::MONEY, true, C::INNING, true, true, P::BASEBALL, R::BASEBALL,
     nullptr},
    {"AB", "NFL", 0, 1, 2, L::SPREAD, false, C::QUARTER, true, true, P::PROFOOTBALL, R::FOOTBALL,
     "NFL FOOTBALL"},
    {"AC", "NBA", 0, 3, 4, L::SPREAD, false, C::QUARTER, false, false, P::PROBASKETBALL, R::NONE,
     nullptr},
    {"AD", "NHL", 0, 6, 6, L::MONEY, false, C::PERIOD, true, true, P::HOCKEY, R::HOCKEY,
     "NHL HOCKEY"},
    {"AE", "NCAA Basketball", 0, 4, 5, L::SPREAD, false, C::HALF, false, true,
     P::COLLEGEBASKETBALL, R::NONE, nullptr},
    {"AF", "NCAA Football", 0, 2, 3, L::SPREAD, false, C::QUARTER, true, true, P::COLLEGEFOOTBALL,
     R::FOOTBALL, "COLLEGE FOOTBALL"},
    {"AI", "Arena Football", 1, 6, 0, L::CODES, false, C::QUARTER, true, true, P::OTHER, R::NONE,
     nullptr},
    {"AJ", "CFL", 1, 6, 0, L::CODES, false, C::QUARTER, true, true, P::OTHER, R::NONE, nullptr},
    {"BU", "WNBA", 1, 6, 0, L::CODES, false, C::QUARTER, true, true, P::OTHER, R::NONE, nullptr},
    {"AG", nullptr, 0, 6, 7, L::CODES, false, C::NONE, true, true, P::OTHER, R::NONE, nullptr},
    // Every other code.
    {nullptr, nullptr, 0, 6, 0, L::CODES, false, C::NONE, true, true, P::OTHER, R::NONE, nullptr},
};

namespace {

constexpr size_t ROWS = std::size(sporttable);
constexpr size_t OTHERROW = ROWS - 1;
constexpr char FIRST = 'A';
constexpr int LETTERS = 26;

// letter(c): c is one of the capital letters of a code.
constexpr bool letter(char c) { return c >= FIRST && c < FIRST + LETTERS; }

// The index: the row of each code of two capital letters.
struct Index {
  unsigned char row[LETTERS][LETTERS];
};
constexpr Index INDEX = [] {
  Index x{};
  for (auto& first : x.row)
    for (unsigned char& r : first) r = OTHERROW;
  for (size_t i = 0; i < OTHERROW; ++i)
    x.row[sporttable[i].code[0] - FIRST][sporttable[i].code[1] - FIRST] =
        static_cast<unsigned char>(i);
  return x;
}();

// Every code is two capital letters, found once in the index; the last row has none.
constexpr bool wellformed() {
  static_assert(ROWS < 256);
  if (sporttable[OTHERROW].code != nullptr) return false;
  for (size_t i = 0; i < OTHERROW; ++i) {
    const char* c = sporttable[i].code;
    if (c == nullptr || !letter(c[0]) || !letter(c[1]) || c[2] != '\0') return false;
    if (INDEX.row[c[0] - FIRST][c[1] - FIRST] != i) return false;
  }
  return true;
}
static_assert(wellformed());

}  // namespace

// The second character is read only after a capital letter, so a NUL ends the code.
const Sport& sportof(const char* code) {
  if (code == nullptr || !letter(code[0]) || !letter(code[1])) return sporttable[OTHERROW];
  return sporttable[INDEX.row[code[0] - FIRST][code[1] - FIRST]];
}

const Sport* oddssport(int digit) {
  if (digit < 1) return nullptr;
  for (size_t i = 0; i < OTHERROW; ++i)
    if (sporttable[i].oddsdigit == digit) return &sporttable[i];
  return nullptr;
}

int16_t sportindex(const char* s) { return sportof(s).rank; }

int validSportCode(const char* x) { return sportof(x).name != nullptr; }

const char* sportCodeName(const char* x) {
  const char* name = sportof(x).name;
  return name != nullptr ? name : "Other";
}

int16_t sportCodeAutoAdd(const char* x) { return sportof(x).autoadd; }

}  // namespace sports
