// help_test.cpp: "--help", the wrong number of arguments and "--version" on every program.
//
// Each program answers "--help" with exactly the help screen and the exit code that its own way of
// asking for help gives (sports /?, PAGEPACK -?, the tools run without arguments or with too many),
// and starts nothing else: sports does not take the directory it runs in as its site. The tools
// that take a fixed number of arguments show their help screen for any other number, byte for
// byte, and touch no file. "--version" prints the name and the build's version alone.
#include <gtest/gtest.h>
#include <sys/xattr.h>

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

// A tool with a fixed number of arguments and what it shows for any other number.
struct CountCase {
  const char* program;
  std::string screen;  // the banner and the help screen, byte for byte
  int code;
  std::vector<std::vector<std::string>> argsets;  // wrong numbers of arguments
};

const CountCase COUNTCASES[] = {
    {"ARCHPICK",
     "ARCHPICK 1.0  Archive-bit file picker\n\r"
     "Usage:  ARCHPICK filemask dest\n\r"
     "Where:  filemask tells what files to match (*.BAK, BOX01.*)\n\r"
     "        dest is the destination filename\n\r"
     "Action: ARCHPICK alphabeticaly searches through all files matching\n\r"
     "        the mask that have the ARCHIVE bit set and copies the first\n\r"
     "        file it finds. If no matches are found, it clears the ARCHIVE\n\r"
     "        bit on all matching files, then copies the first matching file.\n\r"
     "        If there are no matching files, nothing is copied.\n\r"
     "Return: 1 = Bad args or No match found\n\r"
     "        0 = File found\n\r",
     1,
     {{}, {"*.TXT"}, {"*.TXT", "OUT", "MORE"}}},
    {"ROWCYCLE",
     "ROWCYCLE 1.0  Line rotator\n\r"
     "Usage:  ROWCYCLE track source dest\n\r"
     "Where:  source is a text file to read a line from\n\r"
     "        track is a file that stores the position of the last read\n\r"
     "        dest is a file to write the line to\n\r"
     "Action: ROWCYCLE Will read the next line form the source text file\n\r"
     "        and write it to the destination file. It uses a tracking\n\r"
     "        file to keep track of where in the file it should start. If the\n\r"
     "        tracking file is missing or empty, it will start reading from\n\r"
     "        the beginig of the source. Wraps to to begining when the end is reached.\n\r"
     "        The tracking file also track how many times it has wrapped around.\n\r"
     "Return: 2 = Bad args or No match found\n\r"
     "        1 = Success, and wrapped\n\r"
     "        0 = Success\n\r",
     2,
     {{}, {"TRACK.TXT", "A.TXT"}, {"TRACK.TXT", "A.TXT", "OUT", "MORE"}}},
};

// A wrong count shows the help screen and does nothing: no file made, none written, and no file's
// delivered mark set (ARCHPICK would have made A.TXT delivered).
TEST(Help, WrongArgumentCountShowsTheHelpScreenAndTouchesNothing) {
  for (const CountCase& c : COUNTCASES) {
    for (const auto& args : c.argsets) {
      std::string label = std::string(c.program) + " with " + std::to_string(args.size()) +
                          " arguments";
      e2e::Scratch s;
      s.write("A.TXT", "a\r\n");
      e2e::Result r = e2e::runin(s, c.program, args);
      EXPECT_EQ(r.code, c.code) << label;
      EXPECT_EQ(r.out, c.screen) << label;
      EXPECT_EQ(r.err, "") << label;
      EXPECT_EQ(s.list(), std::vector<std::string>{"A.TXT"}) << label;
      EXPECT_EQ(s.read("A.TXT"), "a\r\n") << label;
      char mark[64];
      EXPECT_LT(getxattr(s.path("A.TXT").c_str(), "user.archive.delivered", mark, sizeof mark), 0)
          << label << ": a delivered mark was written";
    }
  }
}

// "--version" as the first argument: one line, the name and the version of the build, exit code
// 0, and nothing else: no banner, no help, no site started, no file made. The arguments after it
// are not looked at.
TEST(Version, EveryProgramAnswersWithItsNameAndTheBuildsVersion) {
  const char* const programs[] = {"sports",   "PAGEPACK", "ROWCYCLE", "ARCHPICK", "CLOCKHIT",
                                  "TICKGATE", "WEEKPICK", "PAGEVIEW", "sportsctl"};
  for (const char* program : programs) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--version", "/Pfeed", "x", "y"}}) {
      std::string label = std::string(program) + " with " + std::to_string(args.size()) +
                          " arguments";
      e2e::Scratch s;
      e2e::Result r = e2e::runin(s, program, args);
      EXPECT_EQ(r.out, std::string(program) + " " SPORTS_VERSION "\n") << label;
      EXPECT_EQ(r.code, 0) << label;
      EXPECT_EQ(r.err, "") << label;
      EXPECT_EQ(s.list(), std::vector<std::string>{}) << label << ": the program did something";
    }
  }
}

}  // namespace
