// tickgate_test.cpp: whole runs of TICKGATE under a stopped fake clock.
//
// Each case runs the built program with one frequency at one clock reading and compares the exit
// code and the whole console output, banner included, byte for byte; every line of this tool
// ends LF CR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/triggers.h"

namespace {

const std::string banner = "TICKGATE - minute frequency trigger\n\r";

const std::string help =
    "Usage : TICKGATE frequency\n\r"
    "Where : frequency specifies when to trigger.\n\r"
    "Return: 0 if no trigger, 1 if triggered\n\r"
    "Exmpl : TICKGATE 0 triggers every hour on the hour\n\r"
    "        TICKGATE 15 triggers at 0, 15, 30, and 45 minutes after the hour\n\r"
    "        TICKGATE 1 triggers ALLWAYS\n\r";

// tickgate(args, clock): runs the program at the stopped time "hh:mm:ss" of 4 March 2026.
e2e::Result tickgate(const std::vector<std::string>& args, const std::string& clock) {
  return e2e::trigger("TICKGATE", args, "2026-03-04 " + clock);
}

struct Case {
  const char* frequency;
  const char* clock;
  int code;
};

TEST(Tickgate, TriggersOnMultiplesOfTheFrequency) {
  const Case cases[] = {
      // 1 triggers at every minute.
      {"1", "10:00:00", 1}, {"1", "10:01:30", 1}, {"1", "10:37:00", 1}, {"1", "23:59:59", 1},
      // 0, and anything that is not a number, only on the hour.
      {"0", "10:00:00", 1}, {"0", "10:00:59", 1}, {"0", "09:59:59", 0}, {"0", "10:01:00", 0},
      {"0", "10:30:00", 0}, {"abc", "10:00:00", 1}, {"abc", "10:15:00", 0}, {"", "00:00:00", 1},
      {"", "00:01:00", 0},
      // 15 at 0, 15, 30 and 45, through midnight.
      {"15", "00:00:00", 1}, {"15", "10:15:00", 1}, {"15", "10:30:59", 1}, {"15", "23:45:00", 1},
      {"15", "10:14:59", 0}, {"15", "10:16:00", 0}, {"15", "23:59:00", 0},
      // 7 at 0, 7, ... 56, and not at 57.
      {"7", "10:00:00", 1}, {"7", "10:07:00", 1}, {"7", "10:49:00", 1}, {"7", "10:56:00", 1},
      {"7", "10:50:00", 0}, {"7", "10:57:00", 0},
      // A frequency of an hour or more triggers on the hour only.
      {"60", "10:00:00", 1}, {"60", "10:59:00", 0}, {"90", "10:30:00", 0},
      // A negative frequency acts like its absolute value.
      {"-15", "10:30:00", 1}, {"-15", "10:31:00", 0}, {"-1", "10:31:00", 1},
      // Read as atoi reads a number: blanks, a sign, then the digits up to the first other one.
      {" 15", "10:45:00", 1}, {"+15", "10:45:00", 1}, {"15abc", "10:45:00", 1},
      {"15abc", "10:40:00", 0}, {"x15", "10:45:00", 0},
      // A 16-bit number: 65551 is 15, and -32768 is far above any minute.
      {"65551", "10:45:00", 1}, {"65551", "10:40:00", 0}, {"-32768", "10:00:00", 1},
      {"-32768", "10:30:00", 0},
  };
  for (const Case& c : cases) {
    int minute = std::stoi(std::string(c.clock).substr(3, 2));
    std::string want = c.code ? "Triggered!\n\r"
                              : "No Trigger, Time now: " + std::to_string(minute) + "\n\r";
    e2e::expectanswer(tickgate({c.frequency}, c.clock), c.code, banner + want,
                      e2e::arglabel(c.clock, {c.frequency}));
  }
}

// Without an argument or with more than one the help screen answers 0, like "no trigger", even
// at a minute every frequency would trigger on.
TEST(Tickgate, HelpForAnyOtherNumberOfArguments) {
  const std::vector<std::vector<std::string>> lines = {{}, {"15", "0"}, {"1", "1", "1"}};
  for (const auto& args : lines) {
    e2e::expectanswer(tickgate(args, "10:00:00"), 0, banner + help, e2e::arglabel("", args));
  }
}

}  // namespace
