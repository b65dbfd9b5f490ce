// process.cpp: the story dispatcher.
//
// Stories are taken from the feed and handed here. Until the dispatcher is built a story is taken
// and dropped: the intake still empties the feed directory.
#include "sports/feed/process.h"

namespace sports {

void process(const char*) {}

}  // namespace sports
