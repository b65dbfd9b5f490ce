// translate.h: line translation and the column walk of an odds row.
//
// Each odds row carries one team's line at four sportsbooks, in four fixed columns of 14
// characters: a line text of 6 and a money text of 8. `xlateline` turns one column into the short
// value the pager pages show; `parselines` walks the four columns of a row into the game's line
// slots on the team's side, marks every value that changed with '*' and the time, and fixes each
// side's opening line the first time the main slot has a value. The blank tests of fixed-width
// fields live here too, since the walk and the row reader both use them.
#pragma once

#include "sports/core/game.h"

namespace sports {

constexpr int LINETEXT = 6;   // characters of a column's line text
constexpr int MONEYTEXT = 8;  // characters of a column's money text (only 6 are looked at)
constexpr int VALUESIZE = 8;  // characters of a line value and of the translation buffer

// columnstart(k): the row position where column k (1 to 4) begins.
constexpr int columnstart(int k) { return 53 + 14 * k; }

// xlateline(dline, line, sline, sport): translates one column. `line` is its 6-character line
// text, `sline` its money text, `sport` the game whose two-letter sport code picks the rule; the
// fields are read with their widths and never past a NUL. Returns 1 when the 8 characters at
// `dline` now hold the new value, NUL-padded, and 0 when the stored line is to stay as it is
// (dline is then untouched). The code "   888" clears the line, unless dline already reads "NL":
// the column walk loads dline with the stored value first, so a stored "NL" survives a clear.
int xlateline(char* dline, const char* line, const char* sline, const game* sport);

// parselines(row, f, home): the four columns of a row of at least columnstart(4) + 14
// characters into the slots of f, on the home side when `home` is non-zero, else the visiting
// side. A value that differs from the stored one replaces it, with flag '*' and `when` the
// current time; an unchanged value leaves flag and time alone. After the last column the side's
// opening line is copied from slot 0 once slot 0 holds a value that is not blank; with /S the
// outcome is logged to NEWLINES.LOG. Cannot fail.
void parselines(const char* row, game* f, int home);

// isblank(s, len): 1 if the first len characters of s, or all of them up to its NUL, are blanks
// (the space character only), else 0.
int isblank(const char* s, int len);

// strblank(s, l): the same with any white space counting as blank.
int strblank(const char* s, int l);

}  // namespace sports
