// injury.cpp: the injury pages.
//
// Until the page writer is built a story of this kind writes no page.
#include "sports/stories/injury.h"

namespace sports {

void doinjury(const char*) {}

}  // namespace sports
