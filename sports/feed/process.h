// process.h: the story dispatcher and the score updates.
//
// `process` logs every story the intake takes, classifies it by its slug and hands it on: news
// briefs, injury reports and weather stories to their page writers, score stories to the score
// updates, which find or create the game, apply scores, status and clock, mark the ticker and pass
// the body to the play-by-play capture or, for baseball, to the pitcher reader. `getdigits` and
// `xstrstr` are the two string functions of the story parsers.
#pragma once

#include <cstdint>

namespace sports {

// process(b): dispatches one NUL-terminated story of at most 1999 characters. Changes the story in
// place: a NUL stands for its first CR afterwards, and "BC-AK" at its start reads "BC-AE". Never
// reads past the story's NUL. Cannot fail; problems go to ERRORS.LOG.
void process(char* b);

// getdigits(s, len): the number in the field of len characters at s: leading white space, then
// decimal digits only. A field of white space alone is 0; any other character, the NUL that ends
// a line cut short included, makes it -1. Reads no further than the field or the first NUL.
int16_t getdigits(const char* s, int len);

// xstrstr(s, t): the first place in s where t occurs with letter case ignored and each white-space
// character of t matching a whole run of white space in s; null if there is none (or t is empty).
// The match must begin with t's first character itself, so a blank in t is never matched by a tab.
const char* xstrstr(const char* s, const char* t);
char* xstrstr(char* s, const char* t);

}  // namespace sports
