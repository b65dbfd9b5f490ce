// tabledump.h: the table dump.
//
// The table is written raw to a dump file, replaced atomically, and read back at start.
#pragma once

#include "sports/core/game.h"

namespace sports {

// debugdump(filename): the table dump, for the next start as much as for debugging: writes games 0
// to gamecount - 1, 266 bytes each, to the file. The old file stays whole until the new one is
// complete. Returns true on success; on failure it writes an error line and the old file is left as
// it was.
bool debugdump(const char* filename);

// debugload(filename): reads whole records, at most MAXGAMES, into the table from its start and
// sets each cookie; a missing file leaves the table alone. The caller sorts the table afterwards.
void debugload(const char* filename);

}  // namespace sports
