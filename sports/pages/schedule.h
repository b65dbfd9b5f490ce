// schedule.h: what each beep writes, and when.
//
// `dump` rewrites the ticker, the boards and the game lists from the table at every beep, in a
// fixed order and under fixed windows of the time of day: the ticker takes box 0 and up, then the
// finals board files B_FINALS.000 and up, the score board B_SCORE.OUT, the daily game lists, the
// finals or the coming-games lists, and twice a day the basic lists from box 200.
#pragma once

#include "sports/core/game.h"

namespace sports {

// The fixed times of day of the schedule.
extern const time yest_time;      // 11:00:00.00: end of the finals lists, start of the supplement
extern const time supp_time_end;  // 20:00:00.45: end of the supplement lists
extern const time basic_time1;    // 06:30 and 12:45: the minutes of the basic lists
extern const time basic_time2;

// The windows, for a clock time t: 1 or 0.
int yesttime(const time& t);       // t is 11:00:00.00 or later
int supplementtime(const time& t); // t is after 11:00:00.00 and not after 20:00:00.45
int basictime(const time& t);      // the hour and minute of t are 06:30 or 12:45

// dump(): writes every page file from the table, in the order of the schedule. Clears `copyright`.
// Failures are reported through error() and do not stop the later pages.
void dump();

}  // namespace sports
