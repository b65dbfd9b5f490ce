// dates.h: the date texts and calendar arithmetic.
//
// The operator types dates as "MM/DD/YYYY"; the pages show them as "MM/DD" and with the short or
// long name of the week day. The odds reader moves dates by days across month and year ends.
#pragma once

#include <cstdint>

#include "sports/core/game.h"

namespace sports {

// str2date(d, s): reads "MM/DD/YYYY" from fixed columns 0, 3 and 6 of s. Returns 0.
int str2date(date* d, const char* s);
// date2str(s, d): "MM/DD" into s (6 bytes) and returns s; "?" (s untouched) if month or day > 99.
const char* date2str(char* s, const date* d);
// dow(d): "Su" to "Sa", "??" when d has no calendar time. dowlong(d): "Sunday" to "Saturday".
const char* dow(const date* d);
const char* dowlong(const date* d);

// daycount(y, m, d): the number of days from 1 January 1970 to that date of the proleptic
// Gregorian calendar (negative before it), m 1 to 12, d counting on past the end of the month and
// back before its start. civil(n, y, m, d): the date of day n so counted, d within its month; the
// inverse of daycount. Neither can fail for any year a date record holds.
int64_t daycount(int64_t y, int64_t m, int64_t d);
void civil(int64_t n, int64_t& y, int64_t& m, int64_t& d);

}  // namespace sports
