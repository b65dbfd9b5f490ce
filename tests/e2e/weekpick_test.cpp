// weekpick_test.cpp: whole runs of WEEKPICK under a stopped fake clock.
//
// The week of 1 March 2026 runs from Sunday the 1st to Saturday the 7th, so the day of the month
// less one is the day number. Each case compares the exit code and the whole console output,
// banner included, byte for byte; every line of this tool ends CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/triggers.h"

namespace {

const std::string banner = "WEEKPICK - day of the week trigger\r\n";

const std::string help =
    "Usage: WEEKPICK d1 [d2] [d3] ...\r\n"
    "Where: d1,d2,d3... are single digits as in SUN=0 MON=1 SAT=6\r\n"
    "Returns: errorlevel=1 if today is one of the days specified.\r\n"
    "Example: WEEKPICK 1 2 3 4 5 will returns 1 if today is a weekday\r\n";

// day(n, hms): the stopped clock on day number n (0 Sunday) of the week of 1 March 2026.
std::string day(int n, const char* hms = "12:00:00") {
  return "2026-03-0" + std::to_string(n + 1) + " " + hms;
}

// weekpick(args, clock): runs the program at a stopped "yyyy-mm-dd hh:mm:ss".
e2e::Result weekpick(const std::vector<std::string>& args, const std::string& clock) {
  return e2e::trigger("WEEKPICK", args, clock);
}

// expectday(r, hit, label): the answer of a run with day numbers, TRIGGERED with 1 or NOT TODAY
// with 0.
void expectday(const e2e::Result& r, bool hit, const std::string& label) {
  e2e::expectanswer(r, hit ? 1 : 0, banner + (hit ? "TRIGGERED\r\n" : "NOT TODAY\r\n"), label);
}

// Every day number against every day of the week.
TEST(Weekpick, EachDayNumberMatchesItsOwnDayOnly) {
  for (int today = 0; today < 7; ++today) {
    for (int n = 0; n <= 6; ++n) {
      std::vector<std::string> args = {std::to_string(n)};
      expectday(weekpick(args, day(today)), n == today, e2e::arglabel(day(today), args));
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
      // A leading zero still names the day.
      {{"03"}, 3, 1}, {{"003", "5"}, 5, 1},
  };
  for (const Case& c : cases) {
    expectday(weekpick(c.args, day(c.today)), c.code == 1, e2e::arglabel(day(c.today), c.args));
  }
}

// The day turns at local midnight: Saturday's last second is day 6, Sunday's first is day 0.
TEST(Weekpick, DayTurnsAtMidnight) {
  expectday(weekpick({"6"}, day(6, "23:59:59")), 1, "Sat 23:59:59 [6]");
  expectday(weekpick({"0"}, day(6, "23:59:59")), 0, "Sat 23:59:59 [0]");
  expectday(weekpick({"0"}, "2026-03-08 00:00:00"), 1, "Sun 00:00:00 [0]");
  expectday(weekpick({"6"}, "2026-03-08 00:00:00"), 0, "Sun 00:00:00 [6]");
}

// An argument that is not a day number from 0 to 6 brings up the help screen and answers 0, so a
// mistyped batch file shows itself instead of firing on the wrong days. Most cases run on the day
// that a careless reading would hit (atoi makes a word 0 and "1x" 1; 65539 is 3 in 16 bits). One
// bad argument spoils the whole list, wherever it stands.
TEST(Weekpick, HelpForAnArgumentThatIsNotADay) {
  struct Case {
    std::vector<std::string> args;
    int today;
  };
  const Case cases[] = {
      {{"SAT"}, 0},       {{"-h"}, 0},         {{""}, 0},          {{"1x"}, 1},
      {{"+3"}, 3},        {{" 3"}, 3},         {{"-1"}, 6},        {{"7"}, 0},
      {{"10"}, 1},        {{"65539"}, 3},      {{"4294967299"}, 3}, {{"1", "SAT"}, 1},
      {{"SAT", "1"}, 1},  {{"1", "2", "7"}, 1}, {{"1", "--help"}, 1},
  };
  for (const Case& c : cases) {
    e2e::expectanswer(weekpick(c.args, day(c.today)), 0, banner + help,
                      e2e::arglabel(day(c.today), c.args));
  }
}

// Without arguments the help screen answers 2, which an errorlevel 1 test also takes as true.
TEST(Weekpick, HelpWithoutArguments) {
  e2e::expectanswer(weekpick({}, day(3)), 2, banner + help, "no arguments");
}

}  // namespace
