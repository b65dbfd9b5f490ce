// dates.h: the date texts.
//
// The operator types dates as "MM/DD/YYYY"; the pages show them as "MM/DD" and with the short or
// long name of the week day.
#pragma once

#include "sports/core/game.h"

namespace sports {

// str2date(d, s): reads "MM/DD/YYYY" from fixed columns 0, 3 and 6 of s. Returns 0.
int str2date(date* d, const char* s);
// date2str(s, d): "MM/DD" into s (6 bytes) and returns s; "?" (s untouched) if month or day > 99.
const char* date2str(char* s, const date* d);
// dow(d): "Su" to "Sa", "??" when d has no calendar time. dowlong(d): "Sunday" to "Saturday".
const char* dow(const date* d);
const char* dowlong(const date* d);

}  // namespace sports
