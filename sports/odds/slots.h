// slots.h: the sportsbook line slots.
//
// Each game record carries four line slots, one per sportsbook. This table ties every slot to the
// column of the odds row that feeds it and to the sportsbook's label on the console. The slot
// number is the entry's index; slot 0 is the main line, the one that becomes the opening line.
#pragma once

#include <cstdint>

#include "sports/core/game.h"

namespace sports {

// One slot: the odds row column (1 to 4) that feeds it, and the sportsbook's label.
struct lineslot {
  int16_t wizard;
  const char* name;
};

// The four slots: CRIS (column 2), Pinn (4), Hilt (1), Mira (3).
extern const lineslot lineslots[LINESLOTS];

// slotname(slot): the label of a slot; "" for a number outside 0 to LINESLOTS - 1. Cannot fail.
const char* slotname(int slot);

}  // namespace sports
