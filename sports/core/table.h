// table.h: the table check, the table dump, pruning and the date texts.
//
// `checkcookie` checks and repairs every game in use and reports on the console. The table is
// written raw to a dump file, replaced atomically, and read back at start. Pruning removes the
// games dated before a day. The small date functions turn dates into texts for the pages.
#pragma once

#include <functional>

#include "sports/core/game.h"

namespace sports {

// checkcookie(s): the table check, not only of the cookies: checks and repairs every game in use; s
// names the calling place in the console messages. Returns 0; no caller uses the result.
int checkcookie(const char* s);

// debugdump(filename): the table dump, for the next start as much as for debugging: writes games 0
// to gamecount - 1, 266 bytes each, to the file. The old file stays whole until the new one is
// complete. Returns true on success; on failure it writes an error line and the old file is left as
// it was.
bool debugdump(const char* filename);

// debugload(filename): reads whole records, at most MAXGAMES, into the table from its start and
// sets each cookie; a missing file leaves the table alone. The caller sorts the table afterwards.
void debugload(const char* filename);

// prune(d): removes every game dated before d, keeping the order, and prints the count.
void prune(const date& d);

// removegame(index): removes one game, moving the later records down; an index not in use is
// ignored.
void removegame(int index);

// removegames(match): removes every game in use for which match(game) is true, keeping the order
// of the rest. Returns the number removed.
int removegames(const std::function<bool(const game&)>& match);

// str2date(d, s): reads "MM/DD/YYYY" from fixed columns 0, 3 and 6 of s. Returns 0.
int str2date(date* d, const char* s);
// date2str(s, d): "MM/DD" into s (6 bytes) and returns s; "?" (s untouched) if month or day > 99.
const char* date2str(char* s, const date* d);
// dow(d): "Su" to "Sa", "??" when d has no calendar time. dowlong(d): "Sunday" to "Saturday".
const char* dow(const date* d);
const char* dowlong(const date* d);

}  // namespace sports
