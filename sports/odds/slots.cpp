// slots.cpp: the sportsbook line slots.
//
// The one definition of the slot table shared by the odds reader and the console.
#include "sports/odds/slots.h"

namespace sports {

const lineslot lineslots[LINESLOTS] = {
    {2, "CRIS"},
    {4, "Pinn"},
    {1, "Hilt"},
    {3, "Mira"},
};

const char* slotname(int slot) {
  if (slot < 0 || slot >= LINESLOTS) return "";
  return lineslots[slot].name;
}

}  // namespace sports
