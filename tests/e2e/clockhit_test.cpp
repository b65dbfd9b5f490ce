// clockhit_test.cpp: whole runs of CLOCKHIT under a stopped fake clock.
//
// Each case runs the built program with its time arguments at one clock reading and compares the
// exit code and the whole console output, banner included, byte for byte. The readings sit on
// both sides of each minute's edges, so a hit that lasts a second too long or too short shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/triggers.h"

namespace {

// The banner, like the help screen's first line and its last three, ends LF CR.
const std::string banner = "CLOCKHIT - time of day trigger\n\r";

const std::string help =
    "Syntax: CLOCKHIT time1 time2 time2...\n\r"
    "Where:  timex is a time to check in the format of...\r\n"
    "        1=1AM 10=10AM 20=8PM 105=1:05AM 2005=8:05PM\r\n"
    "\r\n"
    "Return: 1 if it is NOW one of the listed times\n\r"
    "        0 otherwise\n\r"
    "Ex:\t CLOCKHIT 600 1800 would return 1 at 6:00AM and 6:00PM, but not 8:00PM\n\r";

// clockhit(args, clock): runs the program at the stopped time "hh:mm:ss" of 4 March 2026.
e2e::Result clockhit(const std::vector<std::string>& args, const std::string& clock) {
  return e2e::trigger("CLOCKHIT", args, "2026-03-04 " + clock);
}

struct Case {
  std::vector<std::string> args;
  const char* clock;
  int code;
  const char* line;  // what follows the banner
};

TEST(Clockhit, AnswersByTheMinute) {
  const Case cases[] = {
      // The help screen's own example: the whole minutes 06:00 and 18:00, not 20:00. The
      // arguments are checked from the last, and the first hit ends the line.
      {{"600", "1800"}, "06:00:00", 1, "Now 6:00. 18:00? 6:00? Match!\r\n"},
      {{"600", "1800"}, "06:00:59", 1, "Now 6:00. 18:00? 6:00? Match!\r\n"},
      {{"600", "1800"}, "05:59:59", 0, "Now 5:59. 18:00? 6:00? No match.\r\n"},
      {{"600", "1800"}, "06:01:00", 0, "Now 6:01. 18:00? 6:00? No match.\r\n"},
      {{"600", "1800"}, "18:00:00", 1, "Now 18:00. 18:00? Match!\r\n"},
      {{"600", "1800"}, "18:00:59", 1, "Now 18:00. 18:00? Match!\r\n"},
      {{"600", "1800"}, "20:00:00", 0, "Now 20:00. 18:00? 6:00? No match.\r\n"},
      // One or two digits are the hour: 2 is two at night, the afternoon is 14.
      {{"2"}, "02:00:30", 1, "Now 2:00. 2:00? Match!\r\n"},
      {{"2"}, "14:00:00", 0, "Now 14:00. 2:00? No match.\r\n"},
      {{"14"}, "14:00:00", 1, "Now 14:00. 14:00? Match!\r\n"},
      {{"10"}, "10:00:00", 1, "Now 10:00. 10:00? Match!\r\n"},
      {{"02"}, "02:00:00", 1, "Now 2:00. 2:00? Match!\r\n"},
      // Three digits are h mm, four are hh mm.
      {{"105"}, "01:05:00", 1, "Now 1:05. 1:05? Match!\r\n"},
      {{"105"}, "10:05:00", 0, "Now 10:05. 1:05? No match.\r\n"},
      {{"2005"}, "20:05:10", 1, "Now 20:05. 20:05? Match!\r\n"},
      {{"0105"}, "01:05:00", 1, "Now 1:05. 1:05? Match!\r\n"},
      {{"2359"}, "23:59:59", 1, "Now 23:59. 23:59? Match!\r\n"},
      // Midnight in every written form; an hour above 23 is hour 0 with its own minute.
      {{"0"}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      {{"000"}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      {{"2400"}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      {{"2400"}, "23:59:59", 0, "Now 23:59. 0:00? No match.\r\n"},
      {{"2530"}, "00:30:00", 1, "Now 0:30. 0:30? Match!\r\n"},
      {{"99"}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      // An empty argument or one of more than four characters stands for 00:00.
      {{""}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      {{"12345"}, "00:00:00", 1, "Now 0:00. 0:00? Match!\r\n"},
      {{"12345"}, "12:34:00", 0, "Now 12:34. 0:00? No match.\r\n"},
      // A minute of 60 or more is shown as written and never matches.
      {{"660"}, "07:00:00", 0, "Now 7:00. 6:60? No match.\r\n"},
      {{"199"}, "02:39:00", 0, "Now 2:39. 1:99? No match.\r\n"},
      // Earlier arguments are not looked at once a later one hits.
      {{"1800", "1200", "600"}, "12:00:00", 1, "Now 12:00. 6:00? 12:00? Match!\r\n"},
  };
  for (const Case& c : cases) {
    e2e::expectanswer(clockhit(c.args, c.clock), c.code, banner + c.line,
                      e2e::arglabel(c.clock, c.args));
  }
}

TEST(Clockhit, HelpWithoutArguments) {
  e2e::expectanswer(clockhit({}, "06:00:00"), 0, banner + help, "no arguments");
}

// A time with anything but digits in it has no sure meaning: the whole command line is turned
// down with the help screen, and the answer is 0, even when another argument would match.
TEST(Clockhit, HelpForTimesThatAreNotDigits) {
  const std::vector<std::vector<std::string>> lines = {
      {"6:00"}, {"600", "6:00"}, {"6:00", "600"}, {"-600"}, {"+600"}, {" 600"},
      {"600 "}, {"6a"},          {"midnight"},    {"0x10"}, {"12345a"},
  };
  for (const auto& args : lines) {
    e2e::expectanswer(clockhit(args, "06:00:00"), 0, banner + help, e2e::arglabel("", args));
  }
}

}  // namespace
