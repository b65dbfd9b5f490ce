// storytext.h: the two string functions of the story parsers.
//
// A score line keeps its numbers in fixed columns, and the free text of a story is searched for
// phrases whatever their case and spacing. `getdigits` reads such a column, `xstrstr` finds such a
// phrase; the dispatcher, the score updates and the pitcher reader share them. The cursor that
// every story reader walks its text with, the story pages' as well, is core/wiretext.h.
#pragma once

#include <cstdint>

namespace sports {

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
