// text.h: small text helpers every program shares.
//
// DOS names and the console's keys know only ASCII case; numbers typed or passed on a command line
// were read by the C library's atoi of a 16-bit machine; the system's printf formats produce
// texts of any length; a name from outside is quoted with its unprintable bytes escaped. These are the one home of each of those, for the layer and for the
// programs above it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace platform {

// asciilower(c), asciiupper(c): c in lower or upper case when it is an ASCII letter, else c
// unchanged. Bytes beyond ASCII never change. Defined here: the story readers call them for every
// character they look at.
inline char asciilower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char asciiupper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The ASCII character classes; a byte beyond ASCII belongs to none of them.
inline bool asciiletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }  // A to Z, a to z
inline bool asciidigit(char c) { return c >= '0' && c <= '9'; }  // 0 to 9
// space, tab, CR, LF, vertical tab, form feed
inline bool asciiwhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// the printable characters that are neither letters, digits nor space
inline bool asciipunct(char c) { return c > ' ' && c < 127 && !asciiletter(c) && !asciidigit(c); }
// the printable characters, space to '~'
inline bool asciiprint(char c) { return c >= ' ' && c <= '~'; }

// equalnocase(a, b): true when the two texts are equal without regard to ASCII case.
bool equalnocase(const std::string& a, const std::string& b);

// startswithnocase(s, prefix): true when s begins with prefix, ASCII case ignored.
bool startswithnocase(const std::string& s, const std::string& prefix);

// escapename(s): s as a message may quote it: every byte that is not printable ASCII (space to
// "~") written as "\xNN", two upper-case hex digits; printable bytes as they stand. A name from
// outside (a story file's, say) can then neither forge a log line nor drive the terminal. Cannot
// fail.
std::string escapename(const std::string& s);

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
