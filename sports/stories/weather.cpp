// weather.cpp: the weather pages.
//
// Until the page writer is built a story of this kind writes no page.
#include "sports/stories/weather.h"

namespace sports {

void doweather(const char*) {}

}  // namespace sports
