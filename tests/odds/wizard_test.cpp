// wizard_test.cpp: the readers of an odds row's fields.
//
// The template, numbers, dates, times and the date shift, each a table of texts and what they
// read as. Whole rows and files are read by the end-to-end tests of tests/e2e/odds_test.cpp.
#include "sports/odds/wizard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/games.h"

namespace {

using testsupport::mkdate;

TEST(Matchtemplate, EachClassAndTheEndOfTheText) {
  struct Case {
    const char* s;
    const char* d;
    int result;
  } cases[] = {
      {"0123456789", "##########", 1},
      {"12a", "###", 0},
      {"aZ9", "AAA", 1},
      {"a-9", "AAA", 0},
      {" ~", "!!", 1},
      {"\x7f", "!", 0},
      {"\t", "!", 0},
      {"\xe9", "!", 0},
      {"YN", "YY", 1},
      {"y", "Y", 0},
      {"12:30", "##:##", 1},
      {"12.30", "##:##", 0},
      {"123", "##", 1},
      {"1", "##", 0},
      {"", "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(sports::matchtemplate(c.s, c.d), c.result) << c.s;
}

TEST(Axtoi, DigitsAfterWhiteSpace) {
  struct Case {
    const char* s;
    int len;
    int value;
  } cases[] = {
      {"901", 3, 901}, {"0012", 3, 1}, {"  \t42x", 3, 42}, {"4567", 2, 45},
      {"x12", 3, 0},   {"", 3, 0},     {"-12", 3, 0},      {"   ", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sports::axtoi(c.s, c.len), c.value) << c.s;
}

TEST(Ctod, MonthDayAndTheYearRule) {
  struct Case {
    const char* s;
    int result;
    int mon, day, year;
  } cases[] = {
      {"051426", 0, 5, 14, 2026}, {"123196", 0, 12, 31, 2096}, {"010197", 0, 1, 1, 1997},
      {"063099", 0, 6, 30, 1999}, {"010100", 0, 1, 1, 2000},   {"043126", 0, 4, 31, 2026},
      {"023126", 0, 2, 31, 2026}, {"001426", 1, 0, 0, 0},      {"131426", 1, 0, 0, 0},
      {"050026", 1, 0, 0, 0},     {"053226", 1, 0, 0, 0},      {"05142x", 1, 0, 0, 0},
      {"0514", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    sports::date d = mkdate(7, 7, 7);
    EXPECT_EQ(sports::ctod(&d, c.s), c.result) << c.s;
    sports::date want = c.result == 0 ? mkdate(c.mon, c.day, c.year) : mkdate(7, 7, 7);
    EXPECT_EQ(std::memcmp(&d, &want, sizeof d), 0)
        << c.s << ": " << int(d.da_mon) << "/" << int(d.da_day) << "/" << d.da_year;
  }
}

// Five characters are stored: a four-character text ends with a NUL, a five-character one fills
// the field. A failed read leaves the field alone.
TEST(Timecpy, TwelveHourTexts) {
  struct Case {
    const char* s;
    int result;
    const char* text;  // the five characters stored
  } cases[] = {
      {"13:05", 0, "1:05\0"}, {"00:30", 0, "12:30"}, {"24:10", 0, "12:10"},  {"26:45", 0, "2:45\0"},
      {"47:59", 0, "11:59"},  {"12:00", 0, "12:00"}, {"09:07", 0, "9:07\0"}, {"36:00", 0, "12:00"},
      {"48:00", 2, "#####"},  {"12:60", 3, "#####"}, {"99:99", 2, "#####"},  {"1:05 ", 1, "#####"},
      {"12-30", 1, "#####"},  {"12:3", 1, "#####"},
  };
  for (const Case& c : cases) {
    char d[6] = "#####";
    EXPECT_EQ(sports::timecpy(d, c.s), c.result) << c.s;
    EXPECT_EQ(std::string(d, 5), std::string(c.text, 5)) << c.s;
  }
}

TEST(Shifttime, HoursBeforeSeven) {
  EXPECT_EQ(sports::shifttime("00:00"), 1);
  EXPECT_EQ(sports::shifttime("06:59"), 1);
  EXPECT_EQ(sports::shifttime("07:00"), 0);
  EXPECT_EQ(sports::shifttime("24:00"), 0);
  EXPECT_EQ(sports::shifttime("x5:00"), 1);  // a first character that is no digit counts as 0
}

TEST(Adjustdate, AcrossMonthAndYearEnds) {
  struct Case {
    sports::date from;
    int days;
    sports::date to;
  } cases[] = {
      {mkdate(5, 2, 1999), -1, mkdate(5, 1, 1999)},
      {mkdate(5, 1, 1999), -1, mkdate(4, 30, 1999)},
      {mkdate(1, 1, 2000), -1, mkdate(12, 31, 1999)},
      {mkdate(3, 1, 2000), -1, mkdate(2, 29, 2000)},
      {mkdate(3, 1, 2100), -1, mkdate(2, 28, 2100)},
      {mkdate(3, 1, 2026), -1, mkdate(2, 28, 2026)},
      {mkdate(12, 31, 2026), 1, mkdate(1, 1, 2027)},
      {mkdate(2, 28, 2024), 2, mkdate(3, 1, 2024)},
      {mkdate(4, 31, 2026), -1, mkdate(4, 30, 2026)},  // a day past the month's end counts on
      {mkdate(4, 31, 2026), 0, mkdate(5, 1, 2026)},
      {mkdate(1, 15, 2026), 365, mkdate(1, 15, 2027)},
      {mkdate(1, 15, 2026), -400, mkdate(12, 11, 2024)},
  };
  for (const Case& c : cases) {
    sports::date d = c.from;
    sports::adjustdate(&d, c.days);
    EXPECT_EQ(std::memcmp(&d, &c.to, sizeof d), 0)
        << int(c.from.da_mon) << "/" << int(c.from.da_day) << "/" << c.from.da_year << " " << c.days
        << ": " << int(d.da_mon) << "/" << int(d.da_day) << "/" << d.da_year;
  }
}

}  // namespace
