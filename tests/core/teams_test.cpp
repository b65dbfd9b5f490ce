// teams_test.cpp: tests of the team file loader and the team lookups.
//
// Each test writes its team file into a scratch directory of its own and starts from an empty
// table. The loader's two fatal failures are run as death tests.
#include "sports/core/teams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/scratch.h"
#include "tests/support/teams.h"

namespace sports {
namespace {

class TeamsTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::clearteams(); }
  void TearDown() override { testsupport::clearteams(); }
  // write(name, bytes): a file in the scratch directory, byte for byte; returns its path.
  std::string write(const std::string& name, const std::string& bytes) {
    scratch_.write(name, bytes);
    return scratch_.path(name);
  }
  // load(bytes): reads these bytes as the team file.
  void load(const std::string& bytes) { readteams(write("TEAMS.DAT", bytes)); }

  static std::string code(int n) { return std::string(teamcodes[n], 3); }
  static std::string shortname(int n) { return std::string(shortteams[n], 4); }

  testsupport::Scratch scratch_;
};

// A well-formed line: column 0 unused, code, ten characters, short name, a blank, box letter.
std::string teamline(const std::string& code, const std::string& shortname, char box) {
  return " " + code + "xxxxxxxxxx" + shortname + " " + std::string(1, box) + "\n";
}

TEST_F(TeamsTest, WellFormedLines) {
  load(teamline("BOS", "Bost", 'A') + teamline("NYY", "NYYa", 'B'));
  ASSERT_EQ(teamcount, 3);
  EXPECT_EQ(code(0), "000");
  EXPECT_EQ(shortname(0), "NUL?");
  EXPECT_EQ(teambox[0], '?');
  EXPECT_EQ(code(1), "BOS");
  EXPECT_EQ(shortname(1), "Bost");
  EXPECT_EQ(teambox[1], 'A');
  EXPECT_EQ(code(2), "NYY");
  EXPECT_EQ(shortname(2), "NYYa");
  EXPECT_EQ(teambox[2], 'B');
  EXPECT_EQ(findteam("NYY"), 2);
  EXPECT_EQ(findteam("BOS rest of a story"), 1);
}

TEST_F(TeamsTest, DosLineEndsAndNameWithoutCase) {
  write("teams.dat", " BOSxxxxxxxxxxBost A\r\n NYYxxxxxxxxxxNYYa B\r\n");
  readteams(scratch_.path("TEAMS.DAT"));
  ASSERT_EQ(teamcount, 3);
  EXPECT_EQ(teambox[1], 'A');
  EXPECT_EQ(shortname(2), "NYYa");
}

TEST_F(TeamsTest, RepeatedCodeUpdatesItsEntry) {
  load(teamline("BOS", "Bost", 'A') + teamline("NYY", "NYYa", 'B') +
       teamline("BOS", "BoSx", 'C'));
  ASSERT_EQ(teamcount, 3);
  EXPECT_EQ(findteam("BOS"), 1);
  EXPECT_EQ(shortname(1), "BoSx");
  EXPECT_EQ(teambox[1], 'C');
}

TEST_F(TeamsTest, BoxLetterNeedsTwentyCharacters) {
  struct Case {
    std::string line;
    char box;
  } cases[] = {
      {" AAAxxxxxxxxxxAaaa Z\n", 'Z'},
      {" BBBxxxxxxxxxxBbbb \n", '\n'},  // 19 characters: the line end is the letter
      {" CCCxxxxxxxxxxCccc\n", 0},      // 18 characters
      {std::string(" EEEx\0xxxxxxxxEeee Y\n", 21), 'Y'},  // a NUL byte does not end the line
      {" DDDxxxxxxxxxxDddd", 0},        // last line without a line end
  };
  std::string file;
  for (const Case& c : cases) file += c.line;
  load(file);
  ASSERT_EQ(teamcount, 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(teambox[i + 1], cases[i].box) << "line " << i;
  EXPECT_EQ(shortname(4), "Eeee");
}

TEST_F(TeamsTest, OddBytesAreStoredAsBlanks) {
  load(std::string(" F\tOxxxxxxxxxxS\x01h\x7f Q\n", 21) + " F\tOxxxxxxxxxxSame Q\n" +
       std::string(" G\xe9Hxxxxxxxxxx\xff\x80zz R\n"));
  // The stored code no longer matches the line, so the repeated line adds an entry.
  ASSERT_EQ(teamcount, 4);
  EXPECT_EQ(code(1), "F O");
  EXPECT_EQ(shortname(1), "S h ");
  EXPECT_EQ(code(2), "F O");
  EXPECT_EQ(shortname(2), "Same");
  EXPECT_EQ(code(3), "G H");
  EXPECT_EQ(shortname(3), "  zz");
  EXPECT_EQ(teambox[3], 'R');
}

TEST_F(TeamsTest, BlankAndShortLines) {
  load("\n\n X\n HOUxxxxxxxxxxHo\n");
  ASSERT_EQ(teamcount, 5);
  // Two blank lines give two entries of three blanks: the empty rest of a line never matches.
  EXPECT_EQ(code(1), "   ");
  EXPECT_EQ(code(2), "   ");
  EXPECT_EQ(shortname(1), "    ");
  EXPECT_EQ(teambox[1], 0);
  // The line end inside the code is stored as a blank.
  EXPECT_EQ(code(3), "X  ");
  // A line that ends inside the short name gives blanks for the rest of it.
  EXPECT_EQ(code(4), "HOU");
  EXPECT_EQ(shortname(4), "Ho  ");
  EXPECT_EQ(teambox[4], 0);
}

TEST_F(TeamsTest, LongLineIsReadInPiecesOf79) {
  // 79 characters, then the rest of the line is read as a line of its own.
  std::string first = " LNGxxxxxxxxxxLong Lxxxxx";
  first.resize(79, 'y');
  std::string rest = " RSTxxxxxxxxxxRest S\n";
  load(first + rest);
  ASSERT_EQ(teamcount, 3);
  EXPECT_EQ(code(1), "LNG");
  EXPECT_EQ(teambox[1], 'L');
  EXPECT_EQ(code(2), "RST");
  EXPECT_EQ(shortname(2), "Rest");
  EXPECT_EQ(teambox[2], 'S');
}

TEST_F(TeamsTest, LoadingAgainKeepsEntryZeroAndNumbers) {
  load(teamline("BOS", "Bost", 'A'));
  load(teamline("NYY", "NYYa", 'B') + teamline("BOS", "Bos2", 'A'));
  ASSERT_EQ(teamcount, 3);
  EXPECT_EQ(findteam("BOS"), 1);
  EXPECT_EQ(shortname(1), "Bos2");
  EXPECT_EQ(findteam("NYY"), 2);
}

TEST_F(TeamsTest, FindTeam) {
  load(teamline("BOS", "Bost", 'A') + teamline("bos", "bost", 'A'));
  struct Case {
    const char* s;
    int team;
  } cases[] = {
      {"BOS", 1}, {"bos", 2}, {"Bos", 0}, {"BO", 0}, {"", 0}, {"000", 0}, {"XYZ", 0}, {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(findteam(c.s), c.team) << (c.s ? c.s : "null");
}

TEST_F(TeamsTest, NumbersOutsideTheTableGiveEntryZero) {
  load(teamline("BOS", "Bost", 'A'));
  EXPECT_TRUE(validteam(0));
  EXPECT_TRUE(validteam(1));
  for (int n : {-1, 2, MAXTEAMS - 1, MAXTEAMS, 32767, -32768}) {
    EXPECT_FALSE(validteam(n)) << n;
    EXPECT_EQ(teamentry(n), 0) << n;
    EXPECT_EQ(std::string(teamcode(n), 3), "000") << n;
    EXPECT_EQ(std::string(teamshort(n), 4), "NUL?") << n;
    EXPECT_EQ(teamboxof(n), '?') << n;
  }
  EXPECT_EQ(teamentry(1), 1);
  EXPECT_EQ(std::string(teamshort(1), 4), "Bost");
  EXPECT_EQ(teamboxof(1), 'A');
}

TEST(TeamFilter, ReplacesUnprintableBytesOnly) {
  char s[] = "a\x1f \x7e\x7f\x80\xff\tz";
  filter(s, 9);
  EXPECT_EQ(std::string(s, 9), "a  ~    z");
  char t[] = "\x01\x02";
  filter(t, 1);  // only len bytes
  EXPECT_EQ(t[0], ' ');
  EXPECT_EQ(t[1], '\x02');
}

// distinctcodes(n): n lines with n different codes, none of them "000".
std::string distinctcodes(int n) {
  std::string file;
  for (int i = 0; i < n; ++i) {
    std::string c = {static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                     static_cast<char>('A' + i % 26)};
    file += teamline(c, "Team", 'A');
  }
  return file;
}

TEST_F(TeamsTest, FullTable) {
  // Entry 0 takes one place, so 1999 codes fill the table.
  load(distinctcodes(MAXTEAMS - 1) + teamline("AAA", "Agai", 'Z'));
  EXPECT_EQ(teamcount, MAXTEAMS);
  EXPECT_EQ(findteam("AAA"), 1);
  EXPECT_EQ(teambox[1], 'Z');
  EXPECT_EQ(findteam("CYW"), MAXTEAMS - 1);  // the last code
}

TEST_F(TeamsTest, TooManyTeamsIsFatal) {
  std::string path = write("TEAMS.DAT", distinctcodes(MAXTEAMS));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(readteams(path));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Too many teams, increase MAXTEAMS!\n\r");
}

TEST_F(TeamsTest, MissingFileIsFatal) {
  std::string path = scratch_.path("NOTEAMS.DAT");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(readteams(path));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open " + path + " for team info.\n\r");
}

}  // namespace
}  // namespace sports
