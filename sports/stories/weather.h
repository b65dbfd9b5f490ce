// weather.h: the weather pages.
//
// `doweather` is called by the story dispatcher with the whole story; game-weather stories become
// the weather pages of their sport, replacing the pages that the previous story of its kind left.
#pragma once

namespace sports {

// doweather(story): writes the pages of one NUL-terminated story. Cannot fail; problems go to
// ERRORS.LOG.
void doweather(const char* story);

}  // namespace sports
