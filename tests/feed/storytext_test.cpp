// storytext_test.cpp: the string functions of the story parsers.
//
// `getdigits` reads the fixed-column numbers of a score line, `xstrstr` finds the phrases of the
// pitcher reader. Both must stop at the NUL that ends a slug line or a story: each case is put
// in a heap block of exactly its size, so a read past the NUL is the sanitizer's to see.
#include "sports/feed/storytext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// exact(s): s and its NUL in a block of their own size.
std::unique_ptr<char[]> exact(const std::string& s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

TEST(Getdigits, FieldsOfAScoreLine) {
  struct Case {
    const char* field;
    int len;
    int want;
  } cases[] = {
      {"  7", 3, 7},   {"007", 3, 7},    {" 7 ", 3, -1},  // a trailing blank is not a digit
      {"   ", 3, 0},   {"---", 3, -1},   {"014", 3, 14},
      {"\t 3", 3, 3},  {"99", 2, 99},    {"03", 2, 3},
      {"1a", 2, -1},   {"+1", 2, -1},    {"", 3, -1},      // the line ends before the field
      {" 1", 3, -1},   {"  ", 3, -1},    {"12345", 3, 123},  // the field ends at its width
      {"7", 0, 0},
  };
  for (const Case& c : cases) {
    auto s = exact(c.field);
    EXPECT_EQ(sports::getdigits(s.get(), c.len), c.want) << '"' << c.field << "\" " << c.len;
  }
}

TEST(Xstrstr, CaseBlindWithLooseBlanks) {
  struct Case {
    const char* s;
    const char* t;
    int at;  // -1: no match
  } cases[] = {
      {"runners on first", "ON FIRST", 8},
      {"two  \r\n\t out", "TWO OUT", 0},     // one blank matches any run of white space
      {"twoout", "TWO OUT", -1},             // but never no white space at all
      {"x J. Smith starts", " STARTS", 10},
      {"\rSTARTS", " STARTS", -1},           // the start itself must be a blank
      {"(6-3)STARTS", " STARTS", -1},
      {"x\tstarts", " STARTS", -1},         // a tab is no blank to start on
      {"PITCHING: A", "pitching:", 0},
      {"ON FIRS", "ON FIRST", -1},           // the text ends inside the pattern
      {"no no out", "NO OUT", 3},            // a failed start is retried one place on
      {"", "X", -1},
      {"abc", "", -1},
  };
  for (const Case& c : cases) {
    auto s = exact(c.s);
    const char* got = sports::xstrstr(static_cast<const char*>(s.get()), c.t);
    int at = got == nullptr ? -1 : static_cast<int>(got - s.get());
    EXPECT_EQ(at, c.at) << '"' << c.s << "\" / \"" << c.t << '"';
  }
}

}  // namespace
