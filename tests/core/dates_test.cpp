// dates_test.cpp: the date texts and calendar arithmetic.
//
// str2date reads the operator's "MM/DD/YYYY" by fixed columns, date2str and the week-day names
// make the pages' texts; the week days are those of the C library's calendar in UTC. daycount and
// civil count days of the calendar itself, which the C library's clock is held against.
#include "sports/core/dates.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "tests/support/games.h"

namespace {

using sports::date;
using testsupport::mkdate;

TEST(DateTexts, Str2date) {
  struct Case {
    const char* text;
    int mon, day, year;
  } cases[] = {
      {"04/12/1997", 4, 12, 1997},
      {"4/12/1997", 4, 2, 997},     // month and day need two digits each
      {" 4/ 7/ 1997", 4, 7, 1997},  // leading blanks
      {"-1/+5/-3", -1, 5, -3},
      {"ab/cd/efgh", 0, 0, 0},
      {"12/31", 12, 31, 0},         // the text ends before the year's column
      {"04", 4, 0, 0},
      {"", 0, 0, 0},
      {"255/12/1997", -1, 0, 0},    // kept to 8 bits; "/12/..." and "/1997" hold no number
      {"01/01/99999999999", 1, 1, static_cast<int16_t>(99999999999LL & 0xffff)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    date d = mkdate(9, 9, 9999);
    EXPECT_EQ(sports::str2date(&d, c.text), 0);
    EXPECT_EQ(d.da_mon, c.mon);
    EXPECT_EQ(d.da_day, c.day);
    EXPECT_EQ(d.da_year, c.year);
  }
}

TEST(DateTexts, Date2str) {
  struct Case {
    int mon, day;
    const char* text;
  } cases[] = {
      {4, 7, "04/07"}, {12, 31, "12/31"}, {99, 99, "99/99"}, {0, 0, "00/00"},
      {100, 1, "?"},   {1, 127, "?"},     {-1, 5, "?"},    {5, -128, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char s[6] = "abcde";
    date d = mkdate(c.mon, c.day, 1997);
    const char* r = sports::date2str(s, &d);
    EXPECT_STREQ(r, c.text);
    if (std::strcmp(c.text, "?") == 0)
      EXPECT_STREQ(s, "abcde");
    else
      EXPECT_EQ(r, s);
  }
}

TEST(DateTexts, WeekDays) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    date d;
    const char* shortname;
    const char* longname;
  } cases[] = {
      {mkdate(4, 12, 1997), "Sa", "Saturday"},  {mkdate(4, 13, 1997), "Su", "Sunday"},
      {mkdate(4, 14, 1997), "Mo", "Monday"},    {mkdate(4, 15, 1997), "Tu", "Tuesday"},
      {mkdate(4, 16, 1997), "We", "Wednsday"},  {mkdate(4, 17, 1997), "Th", "Thursday"},
      {mkdate(4, 18, 1997), "Fr", "Friday"},    {mkdate(1, 1, 2000), "Sa", "Saturday"},
      {mkdate(2, 30, 1997), "Su", "Sunday"},    // normalised to 2 March
      {mkdate(13, 1, 1996), "We", "Wednsday"},  // normalised to 1 January 1997
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longname);
    EXPECT_STREQ(sports::dow(&c.d), c.shortname);
    EXPECT_STREQ(sports::dowlong(&c.d), c.longname);
  }
  EXPECT_STREQ(sports::dow(nullptr), "??");
  EXPECT_STREQ(sports::dowlong(nullptr), "??");
}

// Days counted from 1 January 1970 are the C library's days of a UTC time, on both sides of the
// epoch and of the leap days that the Gregorian rule keeps and drops; civil gives every date back.
TEST(CalendarArithmetic, DaycountAndCivil) {
  struct Case {
    int y, m, d;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},  {2000, 2, 29, 11016}, {2000, 3, 1, 11017},
      {1900, 3, 1, -25508}, {2100, 3, 1, 47541}, {1600, 2, 29, -135081},
      {2026, 5, 14, 20587}, {2026, 4, 31, 20574},  // a day past the month's end counts on
      {2026, 5, 0, 20573},                          // day 0 is the last day of the month before
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sports::daycount(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
  }
  for (int64_t n = -800000; n <= 800000; n += 997) {
    int64_t y, m, d;
    sports::civil(n, y, m, d);
    ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31) << n;
    ASSERT_EQ(sports::daycount(y, m, d), n) << y << "-" << m << "-" << d;
    if (y >= 1902 && y <= 2037) {
      std::tm tm{};
      tm.tm_year = static_cast<int>(y - 1900);
      tm.tm_mon = static_cast<int>(m - 1);
      tm.tm_mday = static_cast<int>(d);
      ASSERT_EQ(static_cast<int64_t>(timegm(&tm)), n * 86400) << y << "-" << m << "-" << d;
    }
  }
}

}  // namespace
