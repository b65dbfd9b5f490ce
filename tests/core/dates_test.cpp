// dates_test.cpp: the date texts.
//
// str2date reads the operator's "MM/DD/YYYY" by fixed columns, date2str and the week-day names
// make the pages' texts; the week days are those of the C library's calendar in UTC.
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

}  // namespace
