// gameclock_test.cpp: tests of the game clock and status texts.
//
// One table of cases per text function; an underscore in an expected text stands for a blank.
#include "sports/core/gameclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/support/games.h"

namespace sports {
namespace {

// mkgame(sport, status, remain): a blank game of that sport with that status and time left.
game mkgame(const char* sport, int status, int remain = -1) {
  game g = testsupport::makegame(sport, date{}, 0);
  g.status = static_cast<int16_t>(status);
  g.remain = static_cast<int16_t>(remain);
  return g;
}

// blanks(s): s with every underscore made a blank.
std::string blanks(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

struct Case {
  const char* fn;
  const char* (*text)(const game*);
  const char* sport;
  int status;
  int remain;
  const char* expect;
};

const Case cases[] = {
    {"quarter", quarter, "AB", 1, -1, "Q1"},
    {"quarter", quarter, "AB", 4, -1, "Q4"},
    {"quarter", quarter, "AB", 5, -1, "OT"},
    {"quarter", quarter, "AB", 94, -1, "HT"},
    {"quarter", quarter, "AB", 95, -1, "RD"},
    {"quarter", quarter, "AB", 0, -1, "Q0"},
    {"quarter", quarter, "AB", 99, -1, "Q99"},
    {"quarter", quarter, "AB", -1, -1, "Q65535"},  // a damaged code prints as 16 bits
    {"half", half, "AE", 2, -1, "H2"},
    {"half", half, "AE", 3, -1, "OT"},
    {"half", half, "AE", 94, -1, "HT"},
    {"half", half, "AE", 95, -1, "RD"},
    {"period", period, "AD", 3, -1, "P3"},
    {"period", period, "AD", 4, -1, "P4"},
    {"period", period, "AD", 5, -1, "OT"},
    {"period", period, "AD", 94, -1, "HT"},
    {"period", period, "AD", 95, -1, "P95"},  // no rest text for hockey
    {"inning", inning, "AA", 0, -1, "B1"},
    {"inning", inning, "AA", 1, -1, "T1"},
    {"inning", inning, "AA", 2, -1, "B1"},
    {"inning", inning, "AA", 17, -1, "T9"},
    {"inning", inning, "AA", 18, -1, "B9"},
    {"inning", inning, "AA", 19, -1, "T10"},
    {"inning", inning, "AA", 94, -1, "HT"},
    {"inning", inning, "AA", 95, -1, "RD"},
    {"inning", inning, "AA", -32768, -1, "B49153"},
    {"status", status, "AA", 99, -1, "FNL"},
    {"status", status, "AA", 98, -1, "SSP"},
    {"status", status, "AA", 97, -1, "PPD"},
    {"status", status, "AA", 96, -1, "CXL"},
    {"status", status, "AA", 50, -1, "???"},
    {"status", status, "AA", 0, -1, "???"},
    {"remain", remain, "AB", 1, 754, "12m"},
    {"remain", remain, "AB", 1, 630, "10m"},  // ten minutes and more drop the seconds
    {"remain", remain, "AB", 1, 600, "10m"},
    {"remain", remain, "AB", 1, 599, "9:59"},
    {"remain", remain, "AB", 1, 125, "2:05"},
    {"remain", remain, "AB", 1, 120, "2m"},
    {"remain", remain, "AB", 1, 5, "0:05"},
    {"remain", remain, "AB", 1, 0, "0m"},
    {"remain", remain, "AB", 1, -1, ""},
    {"remain", remain, "AB", 1, 32767, "546m"},
    {"shortremain", shortremain, "AB", 1, 754, "_12m"},
    {"shortremain", shortremain, "AB", 1, 60, "_1m"},
    {"shortremain", shortremain, "AB", 1, 59, "_:59"},
    {"shortremain", shortremain, "AB", 1, 0, "_:00"},
    {"shortremain", shortremain, "AB", 1, -1, ""},
    {"boardstatus", boardstatus, "AE", 3, -1, "OT"},
    {"boardstatus", boardstatus, "BU", 94, -1, "HT"},
    {"boardstatus", boardstatus, "AG", 2, -1, "???"},
    {"boardstatus", boardstatus, "AA", 99, -1, "FN"},
    {"boardstatus", boardstatus, "AG", 98, -1, "SP"},
    {"boardstatus", boardstatus, "AD", 97, -1, "PD"},
    {"boardstatus", boardstatus, "AB", 96, -1, "CX"},
    {"boardstatus", boardstatus, "AA", 4, -1, "B2"},
    {"boardstatus", boardstatus, "AB", 2, -1, "Q2"},
    {"boardstatus", boardstatus, "AC", 3, -1, "Q3"},
    {"boardstatus", boardstatus, "AD", 95, -1, "P95"},
    {"boardstatus", boardstatus, "AF", 5, -1, "OT"},
    {"boardstatus", boardstatus, "AI", 1, -1, "Q1"},
    {"boardstatus", boardstatus, "AJ", 4, -1, "Q4"},
    {"boardstatus", boardstatus, "aa", 4, -1, "???"},
};

TEST(GameClock, Texts) {
  for (const Case& c : cases) {
    game g = mkgame(c.sport, c.status, c.remain);
    EXPECT_EQ(c.text(&g), blanks(c.expect))
        << c.fn << " of " << c.sport << " status " << c.status << " remain " << c.remain;
  }
}

TEST(GameClock, NumberTextLastsUntilTheNextCall) {
  game a = mkgame("AB", 1, 125), b = mkgame("AB", 2, 754);
  const char* first = remain(&a);
  std::string kept = first;
  const char* second = remain(&b);
  EXPECT_EQ(kept, "2:05");
  EXPECT_STREQ(second, "12m");
  // quarter has a buffer of its own, so it leaves remain's text alone.
  const char* q = quarter(&a);
  EXPECT_STREQ(second, "12m");
  // So have half and period, the same text by other rules.
  const char* h = half(&b);
  period(&b);
  EXPECT_STREQ(q, "Q1");
  EXPECT_STREQ(h, "H2");
}

}  // namespace
}  // namespace sports
