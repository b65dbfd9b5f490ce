// wiretext.cpp: the wire-text cursor.
//
// Every comparison stops at the first character that differs, so it never reads past the NUL of
// the text; case is ignored by the layer's ASCII rule only, whatever the locale.
#include "sports/core/wiretext.h"

#include <cstring>

#include "platform/text.h"

namespace sports {

bool WireText::at(const char* marker) const {
  return std::strncmp(p_, marker, std::strlen(marker)) == 0;
}

bool WireText::atnocase(const char* marker) const {
  const char* a = p_;
  for (const char* b = marker; *b != '\0'; ++a, ++b) {
    if (platform::asciiupper(*a) != platform::asciiupper(*b)) return false;  // a NUL differs too
  }
  return true;
}

bool WireText::skip(const char* marker) {
  if (!at(marker)) return false;
  p_ += std::strlen(marker);
  return true;
}

bool WireText::skipnocase(const char* marker) {
  if (!atnocase(marker)) return false;
  p_ += std::strlen(marker);
  return true;
}

bool WireText::skippast(const char* marker) {
  const char* found = std::strstr(p_, marker);
  if (found == nullptr) return false;
  p_ = found + std::strlen(marker);
  return true;
}

}  // namespace sports
