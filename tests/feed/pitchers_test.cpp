// pitchers_test.cpp: the bounded append that builds the situation comment.
#include "sports/feed/pitchers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Strcatn, AppendsWithinTheCapacity) {
  struct Case {
    const char* before;  // the text in the 20-character buffer, or null for a full buffer
    const char* add;
    std::string want;    // the 20 characters afterwards, up to the first NUL
    bool terminated;
  } cases[] = {
      {"", "Bases Ld", "Bases Ld", true},
      {"Bases Ld", ", ", "Bases Ld, ", true},
      {"Smith STARTS", "Game just under way", "Smith STARTSGame jus", false},
      {"0123456789012345678", "X", "0123456789012345678X", false},  // exactly full: no NUL
      {"0123456789012345678", "", "0123456789012345678", true},
      {nullptr, "more", "ABCDEFGHIJKLMNOPQRST", false},              // full: nothing added
  };
  for (const Case& c : cases) {
    char buf[24];
    std::memset(buf, '#', sizeof buf);
    if (c.before != nullptr) {
      std::strcpy(buf, c.before);
    } else {
      std::memcpy(buf, "ABCDEFGHIJKLMNOPQRST", 20);
    }
    EXPECT_EQ(sports::strcatn(buf, c.add, 20), buf);
    EXPECT_EQ(std::string(buf, strnlen(buf, 20)), c.want) << c.add;
    EXPECT_EQ(strnlen(buf, 20) < 20, c.terminated) << c.add;
    // Nothing behind the capacity is touched.
    EXPECT_EQ(std::string(buf + 20, 4), "####") << c.add;
  }
}

}  // namespace
