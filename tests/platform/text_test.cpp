// text_test.cpp: the shared text helpers: ASCII case and classes, the atoi-style number reader,
// formatting, the quoting of names.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

using namespace platform;

namespace {

// The punctuation cases sit right beside the letter ranges: '@' and '[' bound A to Z, '`' and '{'
// bound a to z, so a range check off by one fails here. 0xE9 lies outside ASCII and is negative
// where char is signed.
TEST(Text, CaseTouchesAsciiLettersOnly) {
  EXPECT_EQ(asciiupper('a'), 'A');
  EXPECT_EQ(asciilower('Z'), 'z');
  for (char c : {'@', '[', '`', '{', '1', static_cast<char>(0xE9)}) {
    EXPECT_EQ(asciiupper(c), c);
    EXPECT_EQ(asciilower(c), c);
  }
  EXPECT_TRUE(equalnocase("Wizard.All", "WIZARD.ALL"));
  // A proper prefix is not equal: the lengths must match too.
  EXPECT_FALSE(equalnocase("WIZARD.AL", "WIZARD.ALL"));
  EXPECT_TRUE(startswithnocase("c:\\COMMAND.COM /c", "c:\\command.com"));
  // The text ends before the prefix does, which is no match.
  EXPECT_FALSE(startswithnocase("del", "delete"));
}

// What a 16-bit atoi made of a text is the low 16 bits of readdecimal's value.
TEST(Text, ReaddecimalReadsAsAtoiAndKeepsTheLowBits) {
  struct Case {
    const char* text;
    // The low 16 bits read as signed: 65551 is 65536 + 15 and gives 15, while -32769 wraps to
    // 32767.
    int16_t as16;
    // False once the number passes the signed 64-bit range, as 9223372036854775808 does by one.
    bool exact;
  } cases[] = {
      {"15", 15, true},          {"  \t+7x", 7, true},   {"-3", -3, true},
      {"abc", 0, true},          {"", 0, true},          {"- 5", 0, true},
      {"32768", -32768, true},   {"65551", 15, true},    {"-32769", 32767, true},
      {"9223372036854775807", -1, true},
      {"9223372036854775808", 0, false},
      {"123456789012345678901234", -20494, false},  // its low 16 bits, exactly
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a readdecimal that leaves it unset fails.
    bool exact = !c.exact;
    uint64_t v = readdecimal(c.text, &exact);
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint16_t>(v)), c.as16) << c.text;
    EXPECT_EQ(exact, c.exact) << c.text;
  }
  EXPECT_EQ(static_cast<uint32_t>(readdecimal("4294967297")), 1u);
}

// Declared apart from its definition because GCC rejects an attribute placed after the parameter
// list of a definition.
std::string formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  return s;
}

TEST(Text, VformatMakesTextsOfAnyLength) {
  EXPECT_EQ(formatted("%2u:%02u", 6u, 5u), " 6:05");
  std::string big(5000, 'x');
  EXPECT_EQ(formatted("<%s>", big.c_str()), "<" + big + ">");
}

TEST(Text, EscapenameShowsEveryByteThatIsNotPrintable) {
  // Strings, not char pointers, so that the case built with length 3 keeps its embedded zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"A01.TSN", "A01.TSN"},
      {" ~!\\x41", " ~!\\x41"},  // printable bytes stand, a backslash among them
      {"A\r\nB.TSN", "A\\x0D\\x0AB.TSN"},
      {"\x1b[2J", "\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
      {"", ""},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(escapename(name), shown) << shown;
}

}  // namespace
