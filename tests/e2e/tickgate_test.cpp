// tickgate_test.cpp: whole runs of TICKGATE under a stopped fake clock.
//
// Each case runs the built program with one frequency at one clock reading and compares the exit
// code and the message after the banner, byte for byte; every line of this tool ends LF CR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const std::string help =
    "Usage : TICKGATE frequency\n\r"
    "Where : frequency specifies when to trigger.\n\r"
    "Return: 0 if no trigger, 1 if triggered\n\r"
    "Exmpl : TICKGATE 0 triggers every hour on the hour\n\r"
    "        TICKGATE 15 triggers at 0, 15, 30, and 45 minutes after the hour\n\r"
    "        TICKGATE 1 triggers ALLWAYS\n\r";

struct Answer {
  int code = -1;
  std::string banner;  // the first line, its LF CR included
  std::string rest;
  std::string err;
};

// tickgate(args, clock): runs the program at the stopped time "hh:mm:ss" of 4 March 2026.
Answer tickgate(const std::vector<std::string>& args, const std::string& clock) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "TICKGATE";
  r.args = args;
  r.dir = s.dir();
  r.faketime = "2026-03-04 " + clock;
  e2e::Result res = e2e::run(r);
  Answer out;
  out.code = res.code;
  out.err = res.err;
  size_t end = res.out.find("\n\r");
  if (end == std::string::npos) {
    out.rest = res.out;
  } else {
    out.banner = res.out.substr(0, end + 2);
    out.rest = res.out.substr(end + 2);
  }
  EXPECT_TRUE(s.list().empty()) << "TICKGATE left files behind";
  return out;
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
    std::string label = std::string(c.clock) + " [" + c.frequency + "]";
    Answer r = tickgate({c.frequency}, c.clock);
    EXPECT_EQ(r.banner.rfind("TICKGATE", 0), 0u) << label;
    int minute = std::stoi(std::string(c.clock).substr(3, 2));
    std::string want = c.code ? "Triggered!\n\r"
                              : "No Trigger, Time now: " + std::to_string(minute) + "\n\r";
    EXPECT_EQ(r.rest, want) << label;
    EXPECT_EQ(r.code, c.code) << label;
    EXPECT_EQ(r.err, "") << label;
  }
}

// Without an argument or with more than one the help screen answers 0, like "no trigger", even
// at a minute every frequency would trigger on.
TEST(Tickgate, HelpForAnyOtherNumberOfArguments) {
  const std::vector<std::vector<std::string>> lines = {{}, {"15", "0"}, {"1", "1", "1"}};
  for (const auto& args : lines) {
    Answer r = tickgate(args, "10:00:00");
    EXPECT_EQ(r.banner.rfind("TICKGATE", 0), 0u) << args.size();
    EXPECT_EQ(r.rest, help) << args.size();
    EXPECT_EQ(r.code, 0) << args.size();
  }
}

}  // namespace
