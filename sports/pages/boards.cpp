// boards.cpp: the boards and the output schedule.
//
// Until the page writers are built a beep writes no page files and the new day leaves the score
// board as it is.
#include "sports/pages/boards.h"

namespace sports {

void dump() {}

void scoreboardclear() {}

}  // namespace sports
