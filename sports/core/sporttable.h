// sporttable.h: the sport table.
//
// Which sports there are, and everything that goes by sport: each sport's two-letter code and
// name, its rank in the game order, whether a score story may add its games, its digit in the odds
// file and the rule its lines are read by, the clock text of its games on the score board, which
// of its changes put a game on the ticker, and two kinds that the modules above core map to their
// own functions: the layout of its games on the pages (pages/lines.cpp, pages/lists.cpp,
// pages/boards.cpp) and the reader of a score story's body (feed/dispatch.cpp). The modules ask
// this table; none of them keeps a list of sport codes of its own.
#pragma once

#include <cstdint>

namespace sports {

// The layout of a sport's games on the pages: which formatter writes its entries on each kind of
// page, and its lines on the score board and the finals board. OTHER is the layout of every sport
// without one of its own.
enum class PageLayout {
  BASEBALL,
  PROFOOTBALL,
  PROBASKETBALL,
  HOCKEY,
  COLLEGEBASKETBALL,
  COLLEGEFOOTBALL,
  OTHER,
};

// The reader of a score story's body: the football or hockey play-by-play (under the sport's
// play-by-play heading), the baseball pitchers and their play-by-play, or nothing.
enum class BodyReader { NONE, FOOTBALL, HOCKEY, BASEBALL };

// The clock text of a game in play on the score board (core/gameclock.h); NONE shows "???".
enum class BoardClock { NONE, INNING, QUARTER, HALF, PERIOD };

// The rule the odds reader keeps a sportsbook's line by, once the codes that hold for every sport
// are looked at: the spread as it stands, the digits of a money line and the over/under letter
// of a total, or the codes alone.
enum class LineRule { CODES, SPREAD, MONEY };

// One row of the sport table.
struct Sport {
  const char* code;      // two letters; null in the last row, which answers for every other code
  const char* name;      // its name on the boards; null for a code that only the odds file uses,
                         // which is no sport a story may name
  int16_t autoadd;       // 1 when a score story may create a game that is not in the table
  int16_t rank;          // its place in the game order, 1 first; every other code ranks last
  int oddsdigit;         // its sport digit in the odds file, 0 for none
  LineRule linerule;
  bool oddspitchers;     // the odds rows carry its starting pitchers
  BoardClock clock;
  bool scoreticker;      // a score that a story changes puts the game on the ticker
  bool statusticker;     // so does a status that a story changes
  PageLayout layout;
  BodyReader reader;
  const char* playhead;  // the heading of its football or hockey play-by-play; null for none
};

// The sport table: a row for each code, in the order of the sport code table, then the last row
// (null code), which answers for every code the table does not hold.
extern const Sport sporttable[];

// sportof(code): the row of the two-letter code at code, compared exactly (case matters), or the
// last row when the table does not hold it. Reads no further than a NUL among the two characters;
// a null code is a code the table does not hold. Cannot fail.
const Sport& sportof(const char* code);

// oddssport(digit): the row of the sport with that digit in the odds file, or null when no sport
// has it (0 and every digit past the last sport's included).
const Sport* oddssport(int digit);

// sportindex(s): the rank of the sport at s (AB 1, AF 2, AC 3, AE 4, AA 5, every other code 6).
int16_t sportindex(const char* s);

// By the first two characters of x: validSportCode 1 if x is a sport a story may name, else 0;
// sportCodeName its name, or "Other" for a code that is none; sportCodeAutoAdd its autoadd, or 0.
int validSportCode(const char* x);
const char* sportCodeName(const char* x);
int16_t sportCodeAutoAdd(const char* x);

}  // namespace sports
