// weekpick_test.cpp: whole runs of WEEKPICK under a stopped fake clock.
//
// The week of 1 March 2026 runs from Sunday the 1st to Saturday the 7th, so the day of the month
// less one is the day number. Each case compares the exit code and the message after the banner,
// byte for byte; every line of this tool ends CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const std::string help =
    "Usage: WEEKPICK d1 [d2] [d3] ...\r\n"
    "Where: d1,d2,d3... are single digits as in SUN=0 MON=1 SAT=6\r\n"
    "Returns: errorlevel=1 if today is one of the days specified.\r\n"
    "Example: WEEKPICK 1 2 3 4 5 will returns 1 if today is a weekday\r\n";

struct Answer {
  int code = -1;
  std::string banner;  // the first line, its CR LF included
  std::string rest;
  std::string err;
};

// weekpick(args, clock): runs the program at a stopped "yyyy-mm-dd hh:mm:ss".
Answer weekpick(const std::vector<std::string>& args, const std::string& clock) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "WEEKPICK";
  r.args = args;
  r.dir = s.dir();
  r.faketime = clock;
  e2e::Result res = e2e::run(r);
  Answer out;
  out.code = res.code;
  out.err = res.err;
  size_t end = res.out.find("\r\n");
  if (end == std::string::npos) {
    out.rest = res.out;
  } else {
    out.banner = res.out.substr(0, end + 2);
    out.rest = res.out.substr(end + 2);
  }
  EXPECT_TRUE(s.list().empty()) << "WEEKPICK left files behind";
  return out;
}

// day(n, hms): the stopped clock on day number n (0 Sunday) of the week of 1 March 2026.
std::string day(int n, const char* hms = "12:00:00") {
  return "2026-03-0" + std::to_string(n + 1) + " " + hms;
}

void expectanswer(const Answer& r, int code, const std::string& label) {
  EXPECT_EQ(r.banner.rfind("WEEKPICK", 0), 0u) << label;
  EXPECT_EQ(r.rest, code ? "TRIGGERED\r\n" : "NOT TODAY\r\n") << label;
  EXPECT_EQ(r.code, code) << label;
  EXPECT_EQ(r.err, "") << label;
}

// Every day number against every day of the week; 7 names no day.
TEST(Weekpick, EachDayNumberMatchesItsOwnDayOnly) {
  for (int today = 0; today < 7; ++today) {
    for (int n = 0; n <= 7; ++n) {
      Answer r = weekpick({std::to_string(n)}, day(today));
      expectanswer(r, n == today, day(today) + " [" + std::to_string(n) + "]");
    }
  }
}

TEST(Weekpick, ListsOfDays) {
  struct Case {
    std::vector<std::string> args;
    int today;
    int code;
  };
  const Case cases[] = {
      // The working days, Monday to Friday.
      {{"1", "2", "3", "4", "5"}, 0, 0}, {{"1", "2", "3", "4", "5"}, 1, 1},
      {{"1", "2", "3", "4", "5"}, 3, 1}, {{"1", "2", "3", "4", "5"}, 5, 1},
      {{"1", "2", "3", "4", "5"}, 6, 0},
      // The weekend, in either order; a hit anywhere in the list counts.
      {{"6", "0"}, 6, 1}, {{"6", "0"}, 0, 1}, {{"6", "0"}, 3, 0},
      {{"7", "8", "3"}, 3, 1}, {{"7", "-1", "10"}, 3, 0},
      // Numbers as atoi reads them: 03 is 3; a number too large for a day never wraps onto one.
      {{"03"}, 3, 1}, {{"+3"}, 3, 1}, {{"65539"}, 3, 0}, {{"4294967299"}, 3, 0},
  };
  for (const Case& c : cases) {
    std::string label = day(c.today);
    for (const auto& a : c.args) label += " [" + a + "]";
    expectanswer(weekpick(c.args, day(c.today)), c.code, label);
  }
}

// The day turns at local midnight: Saturday's last second is day 6, Sunday's first is day 0.
TEST(Weekpick, DayTurnsAtMidnight) {
  expectanswer(weekpick({"6"}, day(6, "23:59:59")), 1, "Sat 23:59:59 [6]");
  expectanswer(weekpick({"0"}, day(6, "23:59:59")), 0, "Sat 23:59:59 [0]");
  expectanswer(weekpick({"0"}, "2026-03-08 00:00:00"), 1, "Sun 00:00:00 [0]");
  expectanswer(weekpick({"6"}, "2026-03-08 00:00:00"), 0, "Sun 00:00:00 [6]");
}

// Without arguments the help screen answers 2, which an errorlevel 1 test also takes as true.
TEST(Weekpick, HelpWithoutArguments) {
  Answer r = weekpick({}, day(3));
  EXPECT_EQ(r.banner.rfind("WEEKPICK", 0), 0u);
  EXPECT_EQ(r.rest, help);
  EXPECT_EQ(r.code, 2);
}

}  // namespace
