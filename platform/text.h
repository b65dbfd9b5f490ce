// text.h: small text helpers every program shares.
//
// DOS names and the console's keys know only ASCII case; numbers typed or passed on a command line
// were read by the C library's atoi of a 16-bit machine; the system's printf formats produce
// texts of any length. These are the one home of each of those, for the layer and for the
// programs above it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace platform {

// asciilower(c), asciiupper(c): c in lower or upper case when it is an ASCII letter, else c
// unchanged. Bytes beyond ASCII never change.
char asciilower(char c);
char asciiupper(char c);

// The ASCII character classes; a byte beyond ASCII belongs to none of them.
bool asciiletter(char c);  // A to Z, a to z
bool asciidigit(char c);   // 0 to 9
bool asciiwhite(char c);   // space, tab, CR, LF, vertical tab, form feed
bool asciipunct(char c);   // the printable characters that are neither letters, digits nor space

// equalnocase(a, b): true when the two texts are equal without regard to ASCII case.
bool equalnocase(const std::string& a, const std::string& b);

// startswithnocase(s, prefix): true when s begins with prefix, ASCII case ignored.
bool startswithnocase(const std::string& s, const std::string& prefix);

// readdecimal(s, exact): the decimal number at the start of s in the manner of atoi: leading white
// space (space, tab to carriage return), an optional sign, then digits up to the first other
// character; 0 when there are none. The value is kept modulo 2^64, so a caller that takes its low
// 16 or 32 bits gets exactly what a 16- or 32-bit atoi made of the digits, wrap-around included.
// When exact is given it is set to false if the number's magnitude does not fit in 63 bits.
// Cannot fail.
uint64_t readdecimal(const char* s, bool* exact = nullptr);

// vformat(fmt, ap, ok): the text vprintf would make, of any length. When the format cannot be
// carried out it returns "" and sets ok, if given, to false.
std::string vformat(const char* fmt, va_list ap, bool* ok = nullptr);

}  // namespace platform
