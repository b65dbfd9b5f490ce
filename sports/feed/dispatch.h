// dispatch.h: the story dispatcher.
//
// `process` logs every story the intake takes, classifies it by its slug and hands it on: news
// briefs, injury reports and weather stories to their page writers, score stories to the score
// updates (feed/scores.h), and the body of a score story to the play-by-play capture or, for
// baseball, to the pitcher reader.
#pragma once

namespace sports {

// process(b): dispatches one NUL-terminated story of at most 1999 characters. Changes the story in
// place: a NUL stands for its first CR afterwards, and "BC-AK" at its start reads "BC-AE". Never
// reads past the story's NUL. Cannot fail; problems go to ERRORS.LOG.
void process(char* b);

}  // namespace sports
