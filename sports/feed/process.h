// process.h: the story dispatcher.
//
// `process` logs a story, classifies it by its slug and hands it to the score updates or to the
// injury, news and weather page writers.
#pragma once

namespace sports {

// process(story): dispatches one NUL-terminated story. Cannot fail; problems go to ERRORS.LOG.
void process(const char* story);

}  // namespace sports
