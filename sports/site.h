// site.h: the site directory this run takes, and the figures it shows its operators.
//
// Before anything is read or written the run takes its site directory: a second run on the same
// directory is refused, and so is root in a directory that belongs to another user, unless
// --allow-root says that is meant. Operators' clients then reach the console through the console
// socket (platform/consolesocket.h); the figures they ask for are those written to the metrics
// file (--metrics= or SPORTS_METRICS) at the start, at every beep and at the end.
#pragma once

#include <string>

#include "sports/core/settings.h"

namespace sports {

constexpr int SITETAKEN = 4;  // exit code when another run has the site directory

// takesite(argc, argv, sw): takes the site directory for this run and opens its console socket.
// Returns 0 when the run goes on; 2 when root would run a site that is another user's (the
// console names the owner and the command that runs it as the owner), SITETAKEN when another run
// has the directory. A socket that cannot be made is logged, and the run goes on without it.
int takesite(int argc, char** argv, const Switches& sw);

// storyslug(): the first line of the story just taken, at most 40 characters.
std::string storyslug();

// writefigures(sw, running): the metrics file, when the switches name one; running is false for
// the last figures of the run. A file that cannot be written is logged once, until a write
// succeeds again.
void writefigures(const Switches& sw, bool running);

}  // namespace sports
