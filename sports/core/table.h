// table.h: the table check, the table dump and pruning.
//
// `checkcookie` checks and repairs every game in use and reports on the console. The table is
// written raw to a dump file, replaced atomically, and read back at start. Pruning removes the
// games dated before a day.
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

}  // namespace sports
