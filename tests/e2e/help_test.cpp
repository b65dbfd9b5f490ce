// help_test.cpp: "--help" on every program.
//
// Each program answers "--help" with exactly the help screen and the exit code that its own way of
// asking for help gives (sports /?, PAGEPACK -?, the tools run without arguments or with too many),
// and starts nothing else: sports does not take the directory it runs in as its site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

// withoutcoreleft(out): the console output less its "Coreleft=" lines, the one part of the sports
// banner that changes from run to run.
std::string withoutcoreleft(std::string out) {
  for (size_t at = out.find("Coreleft="); at != std::string::npos; at = out.find("Coreleft=", at)) {
    size_t end = out.find("\n\r", at);
    out.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  return out;
}

struct Case {
  const char* program;
  std::vector<std::string> helpargs;  // the program's own way to its help screen
  std::vector<std::string> asked;     // what a Linux user types
};

TEST(Help, EveryProgramAnswersHelpAsItsHelpScreen) {
  const Case cases[] = {
      {"sports", {"/?"}, {"--help"}},
      {"sports", {"/?"}, {"-?"}},
      {"sports", {"/?"}, {"-h"}},
      {"sports", {"/?"}, {"--help", "/V100"}},
      {"TICKGATE", {}, {"--help"}},
      {"WEEKPICK", {}, {"--help"}},
      {"ROWCYCLE", {}, {"--help"}},
      {"ARCHPICK", {}, {"--help"}},
      {"CLOCKHIT", {}, {"--help"}},
      {"PAGEPACK", {"-?"}, {"--help"}},
      {"PAGEPACK", {"-T", "-?"}, {"-T", "--help"}},
      {"PAGEVIEW", {"a", "b", "c"}, {"--help"}},
      {"PAGEVIEW", {"a", "b", "c"}, {"-?"}},
  };
  for (const Case& c : cases) {
    e2e::Scratch s;
    e2e::Result want = e2e::runin(s, c.program, c.helpargs);
    e2e::Result got = e2e::runin(s, c.program, c.asked);
    std::string label = std::string(c.program) + " " + c.asked[0];
    EXPECT_EQ(withoutcoreleft(got.out), withoutcoreleft(want.out)) << label;
    EXPECT_EQ(got.code, want.code) << label;
    EXPECT_EQ(s.list(), std::vector<std::string>{}) << label << ": the program did something";
  }
}

}  // namespace
