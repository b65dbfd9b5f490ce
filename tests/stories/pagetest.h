// pagetest.h: what the story page tests share.
//
// Each test runs in a fresh scratch directory, the current one for its length, with the test clock
// standing (in UTC) at a time the test picks and credit lines of its own (the first with a "%%", which
// a page shows as "%"). story() turns lines written with "\n" into the wire's CR-ended lines.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/clock.h"
#include "sports/core/settings.h"
#include "tests/support/clock.h"
#include "tests/support/scratch.h"

namespace pagetest {

// The two credit lines as a page shows them, with their line ends.
const std::string CREDITS = "(c) 100% Test\nCall 555-0199\n";

// setclock(year, mon, day, hour, min): the test clock at that time of the test's time zone.
inline void setclock(int year, int mon, int day, int hour, int min) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_isdst = -1;
  platform::settestclock(platform::mktm(tm));
}

// story(text): the text with every "\n" made a CR, as the wire ends its lines.
inline std::string story(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

class PageTest : public testing::Test {
 protected:
  PageTest() : in_(dir_.dir()) {}
  void SetUp() override {
    sports::c1str = "(c) 100%% Test";
    sports::c2str = "Call 555-0199";
    setclock(2026, 12, 30, 14, 10);  // a Wednesday
  }
  void TearDown() override {
    sports::c1str = sports::C1DEFAULT;
    sports::c2str = sports::C2DEFAULT;
  }

  testsupport::TestClock clock_;  // UTC, and the real clock again once the test is over
  testsupport::Scratch dir_;
  testsupport::InDir in_;
};

}  // namespace pagetest
