// text.cpp: small text helpers every program shares.
//
// Case folding touches ASCII letters only, as DOS did; the number reader works in unsigned
// arithmetic, where wrap-around is defined, and leaves the choice of width to its callers.
#include "platform/text.h"

#include <cstdio>
#include <vector>

namespace platform {

bool equalnocase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && startswithnocase(a, b);
}

bool startswithnocase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (asciilower(s[i]) != asciilower(prefix[i])) return false;
  }
  return true;
}

uint64_t readdecimal(const char* s, bool* exact) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  constexpr uint64_t LIMIT = INT64_MAX;
  uint64_t v = 0;
  bool fits = true;
  for (; *s >= '0' && *s <= '9'; ++s) {
    unsigned digit = static_cast<unsigned>(*s - '0');
    if (fits && (v > (LIMIT - digit) / 10)) fits = false;
    v = v * 10u + digit;
  }
  if (exact) *exact = fits;
  return negative ? 0u - v : v;
}

std::string escapename(const std::string& s) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (asciiprint(ch)) {
      out += ch;
    } else {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::string vformat(const char* fmt, va_list ap, bool* ok) {
  char small[512];
  va_list again;
  va_copy(again, ap);
  int len = std::vsnprintf(small, sizeof small, fmt, ap);
  std::string out;
  if (len >= 0 && static_cast<size_t>(len) < sizeof small) {
    out.assign(small, static_cast<size_t>(len));
  } else if (len >= 0) {
    std::vector<char> big(static_cast<size_t>(len) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    out.assign(big.data(), static_cast<size_t>(len));
  }
  va_end(again);
  if (ok) *ok = len >= 0;
  return out;
}

}  // namespace platform
