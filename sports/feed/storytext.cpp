// storytext.cpp: the two string functions of the story parsers.
//
// Both stop at the NUL that ends a slug line or a story: nothing behind it is ours to read.
#include "sports/feed/storytext.h"

#include "platform/text.h"

namespace sports {

using platform::asciidigit;
using platform::asciiupper;
using platform::asciiwhite;

int16_t getdigits(const char* s, int len) {
  int i = 0;
  while (i < len && asciiwhite(s[i])) ++i;
  uint16_t value = 0;
  for (; i < len; ++i) {
    if (!asciidigit(s[i])) return -1;
    value = static_cast<uint16_t>(value * 10 + (s[i] - '0'));
  }
  return static_cast<int16_t>(value);
}

const char* xstrstr(const char* s, const char* t) {
  if (*t == '\0') return nullptr;
  for (; *s != '\0'; ++s) {
    if (asciiupper(*s) != asciiupper(*t)) continue;
    const char* a = s;
    const char* b = t;
    while (*b != '\0') {
      if (asciiwhite(*b) && asciiwhite(*a)) {
        while (asciiwhite(*a)) ++a;
        ++b;
      } else if (*a != '\0' && asciiupper(*a) == asciiupper(*b)) {
        ++a;
        ++b;
      } else {
        break;
      }
    }
    if (*b == '\0') return s;
  }
  return nullptr;
}

char* xstrstr(char* s, const char* t) {
  return const_cast<char*>(xstrstr(static_cast<const char*>(s), t));
}

}  // namespace sports
