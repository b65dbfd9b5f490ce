// gameclock.h: the game clock and status texts.
//
// Eight small functions turn a game's `status` and `remain` into the short texts of the pager
// lines, the score board and the play-by-play headers. They change nothing. Those that format a
// number write into a buffer of their own, valid until the next call of the same function.
#pragma once

#include "sports/core/game.h"

namespace sports {

const char* quarter(const game* g);      // 95 RD, 94 HT, 5 OT, else Q%1u
const char* half(const game* g);         // 95 RD, 94 HT, 3 OT, else H%1u
const char* period(const game* g);       // 94 HT, 5 OT, else P%1u
const char* inning(const game* g);       // 95 RD, 94 HT, else T or B and the inning
const char* status(const game* g);       // 99 FNL, 98 SSP, 97 PPD, 96 CXL, else ???
const char* boardstatus(const game* g);  // end states in two letters, else by sport
const char* remain(const game* g);       // the clock, long form; empty for -1
const char* shortremain(const game* g);  // the clock, short form; empty for -1

}  // namespace sports
