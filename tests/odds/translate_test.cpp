// translate_test.cpp: line translation and the column walk.
//
// The translation is a table of line texts by sport. The walk runs on a game record of its own,
// with the test clock set, in a scratch directory where NEWLINES.LOG is written.
#include "sports/odds/translate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "tests/support/games.h"
#include "tests/support/clock.h"
#include "tests/support/scratch.h"

namespace {

using sports::game;
using sports::xlateline;

constexpr int64_t CLOCK1 = 1778754600;  // 2026-05-14 10:30:00 UTC
constexpr int64_t CLOCK2 = CLOCK1 + 100;

// gameof(sport): a new game of that sport, without a date.
game gameof(const char* sport) { return testsupport::makegame(sport, sports::date{}, 0); }

// value(v): a line value as text, up to its first NUL.
std::string value(const char* v) { return std::string(v, strnlen(v, sports::VALUESIZE)); }

struct Xlate {
  const char* sport;
  const char* line;   // the 6-character line text
  const char* money;  // the money text, 8 characters
  int result;
  const char* value;  // what the buffer reads afterwards
};

// Every step of the translation, in every kind of sport: the codes hold for all of them, then
// football and basketball take the spread, baseball and hockey the money line, and any other
// sport (AG among them) keeps what it had. The buffer starts as "old" each time.
TEST(Xlateline, TranslatesEveryTextBySport) {
  const Xlate cases[] = {
      {"AB", "   888", "  -110  ", 1, ""},       {"AG", "   888", "        ", 1, ""},
      {"AB", "   999", "  -110  ", 1, "PPD"},    {"AA", "   999", "        ", 1, "PPD"},
      {"AG", "   999", "        ", 1, "PPD"},    {"AB", "   555", "        ", 0, "old"},
      {"AA", "   550", "        ", 0, "old"},    {"AB", "   777", "  -110  ", 1, "OFF"},
      {"AG", "   777", "        ", 1, "OFF"},    {"AD", "   444", "        ", 1, "NL"},
      {"AG", "   444", "        ", 1, "NL"},     {"AA", "     -", "    +0  ", 1, "-,EVEN"},
      {"AG", "     -", "    +0xx", 1, "-,EVEN"}, {"AB", "     -", "  -110  ", 1, "-"},
      {"AA", "     -", "   +0   ", 1, "-"},      {"AG", "     -", "  -110  ", 0, "old"},
      {"AB", "  -3.5", "  -110  ", 1, "-3.5"},   {"AB", "    -7", "  -110  ", 1, "-7"},
      {"AB", "   +10", "  -110  ", 1, "+10"},    {"AB", "-10.5 ", "  -110  ", 1, "-10."},
      {"AF", "  +6.5", "  -110  ", 1, "+6.5"},   {"AC", "    +2", "  -110  ", 1, "+2"},
      {"AE", "  -7.5", "  -110  ", 1, "-7.5"},   {"AB", "      ", "        ", 1, ""},
      {"AB", "+3    ", "  -110  ", 1, "+3  "},   {"AA", "  -150", "        ", 1, "-150"},
      {"AA", "  +130", "        ", 1, ""},       {"AA", "   8o ", "  +125  ", 1, "8o"},
      {"AA", "   8O ", "  +125  ", 1, "8o"},     {"AA", "  10u ", "  +110  ", 1, "10u"},
      {"AA", "  10U ", "  +110  ", 1, "10u"},    {"AA", " -1505", "        ", 1, "-150"},
      {"AA", "  8.5o", "        ", 1, "8"},      {"AD", "  -120", "        ", 1, "-120"},
      {"AD", "    6u", "  -120  ", 1, "6u"},     {"AA", "      ", "        ", 1, ""},
      {"AB", "     0", "  -110  ", 1, "PK"},     {"AF", "     0", "  -110  ", 1, "PK"},
      {"AC", "     0", "  -110  ", 1, "PK"},     {"AE", "     0", "  -110  ", 1, "PK"},
      {"AA", "     0", "        ", 1, "PK"},     {"AD", "     0", "        ", 1, "PK"},
      {"AG", "     0", "        ", 0, "old"},    {"AI", "     0", "        ", 0, "old"},
      {"BU", "  -3.5", "  -110  ", 0, "old"},    {"AA", "  -1 5", "        ", 1, "-1"},
  };
  for (const Xlate& c : cases) {
    game g = gameof(c.sport);
    char dline[sports::VALUESIZE] = {'o', 'l', 'd', 0, 'x', 'x', 'x', 'x'};
    int r = xlateline(dline, c.line, c.money, &g);
    std::string what = std::string(c.sport) + " '" + c.line + "' '" + c.money + "'";
    EXPECT_EQ(r, c.result) << what;
    EXPECT_EQ(value(dline), c.value) << what;
    if (r == 1) {  // a new value is NUL-padded to the full buffer
      for (size_t i = std::strlen(c.value); i < sports::VALUESIZE; ++i)
        EXPECT_EQ(dline[i], 0) << what;
    }
  }
}

// The clear code keeps a buffer that reads "NL" exactly, and only that.
TEST(Xlateline, ClearKeepsNoLine) {
  game g = gameof("AB");
  char nl[sports::VALUESIZE] = {'N', 'L'};
  EXPECT_EQ(xlateline(nl, "   888", "        ", &g), 0);
  EXPECT_EQ(value(nl), "NL");
  char nlx[sports::VALUESIZE] = {'N', 'L', 'X'};
  EXPECT_EQ(xlateline(nlx, "   888", "        ", &g), 1);
  EXPECT_EQ(value(nlx), "");
}

// The translation never reads a field past a NUL, so short texts are safe.
TEST(Xlateline, StopsAtTheEndOfAShortText) {
  game g = gameof("AA");
  char dline[sports::VALUESIZE] = {};
  EXPECT_EQ(xlateline(dline, " -1", "", &g), 1);
  EXPECT_EQ(value(dline), "-1");
  g = gameof("AB");
  EXPECT_EQ(xlateline(dline, "  +7", "", &g), 1);
  EXPECT_EQ(value(dline), "+7");
}

TEST(Blank, SpacesOnlyOrAnyWhiteSpace) {
  EXPECT_EQ(sports::isblank("         x", 9), 1);
  EXPECT_EQ(sports::isblank("        x ", 9), 0);
  EXPECT_EQ(sports::isblank("  ", 9), 1);  // the text ends first
  EXPECT_EQ(sports::isblank("\t        ", 9), 0);
  EXPECT_EQ(sports::strblank("\t \r\n", 8), 1);
  EXPECT_EQ(sports::strblank("", 8), 1);
  EXPECT_EQ(sports::strblank("   NL", 8), 0);
}

// A row whose four columns are given, 14 characters each, at their positions.
std::string rowof(const std::array<std::string, 4>& cols) {
  std::string row(sports::columnstart(1), ' ');
  for (const std::string& c : cols) row += (c + std::string(14, ' ')).substr(0, 14);
  return row;
}

class Walk : public ::testing::Test {
 protected:
  testsupport::Scratch dir;
  testsupport::InDir in{dir.dir()};
  testsupport::TestClock clock{CLOCK1};
  game g = gameof("AB");
  void SetUp() override { sports::lineslogflag = 0; }
  void TearDown() override { sports::lineslogflag = 0; }
  void walk(const std::array<std::string, 4>& cols, int home) {
    sports::parselines(rowof(cols).c_str(), &g, home);
  }
};

// Column 1 feeds slot 2 (Hilt), 2 slot 0 (CRIS), 3 slot 3 (Mira), 4 slot 1 (Pinn), each on the
// row's side only; a changed value gets '*' and the time.
TEST_F(Walk, ColumnsFillTheirSlotsOnOneSide) {
  walk({"  -3.5  -110", "    -3  -110", "    -4  -110", "   777"}, 1);
  EXPECT_EQ(value(g.lines[2].homeline.value), "-3.5");
  EXPECT_EQ(value(g.lines[0].homeline.value), "-3");
  EXPECT_EQ(value(g.lines[3].homeline.value), "-4");
  EXPECT_EQ(value(g.lines[1].homeline.value), "OFF");
  for (const sports::linepair& p : g.lines) {
    EXPECT_EQ(p.homeline.flag, '*');
    EXPECT_EQ(int64_t{p.homeline.when}, CLOCK1);
    EXPECT_TRUE(sports::islineblank(&p.visitline));
    EXPECT_EQ(p.visitline.flag, ' ');
  }
  EXPECT_EQ(g.openhomelineset, 1);
  EXPECT_EQ(value(g.openline.homeline.value), "-3");
  EXPECT_EQ(int64_t{g.openline.homeline.when}, CLOCK1);
  EXPECT_EQ(g.openvisitlineset, 0);
}

// The same text again, and the codes that mean "unchanged", leave flag and time as they were;
// only a new value takes the new time. The opening line stays as first fixed.
TEST_F(Walk, UnchangedLinesKeepFlagAndTime) {
  walk({"    +3", "    +3", "    +3", "    +3"}, 0);
  for (sports::linepair& p : g.lines) p.visitline.flag = ' ';  // as the pages might leave it
  clock.set(CLOCK2);
  walk({"    +3", "   555", "   550", "  +3.5"}, 0);
  EXPECT_EQ(g.lines[2].visitline.flag, ' ');
  EXPECT_EQ(g.lines[0].visitline.flag, ' ');
  EXPECT_EQ(g.lines[3].visitline.flag, ' ');
  EXPECT_EQ(int64_t{g.lines[0].visitline.when}, CLOCK1);
  EXPECT_EQ(value(g.lines[1].visitline.value), "+3.5");
  EXPECT_EQ(g.lines[1].visitline.flag, '*');
  EXPECT_EQ(int64_t{g.lines[1].visitline.when}, CLOCK2);
  clock.set(CLOCK2 + 100);
  walk({"    +3", "    +7", "    +3", "  +3.5"}, 0);
  EXPECT_EQ(value(g.lines[0].visitline.value), "+7");
  EXPECT_EQ(value(g.openline.visitline.value), "+3");
  EXPECT_EQ(int64_t{g.openline.visitline.when}, CLOCK1);
}

// A side whose main slot is still blank after the first row gets its opening line from the next
// one; with /S each outcome is logged. "NL" is a value like any other.
TEST_F(Walk, OpeningLineWaitsForAValue) {
  sports::lineslogflag = 1;
  walk({"    +3", "      ", "    +3", "    +3"}, 0);
  EXPECT_EQ(g.openvisitlineset, 0);
  walk({"    +3", "    +3", "    +3", "    +3"}, 0);
  EXPECT_EQ(g.openvisitlineset, 1);
  EXPECT_EQ(value(g.openline.visitline.value), "+3");
  walk({"    +3", "   444", "    +3", "    +3"}, 1);
  EXPECT_EQ(g.openhomelineset, 1);
  EXPECT_EQ(value(g.openline.homeline.value), "NL");
  walk({"    +3", "      ", "    +3", "    +3"}, 1);  // no entry: the side is set
  std::string log = dir.read("NEWLINES.LOG");
  const std::string stamp = "\r\n***** 05/14 10:30\r\n";
  EXPECT_EQ(log, stamp + "Ignored blank opeing visit line\r\n" + stamp +
                     "(Opening visit lines set)\r\n" + stamp + "(Opening home lines set)\r\n");
}

TEST_F(Walk, OpeningLinesAreNotLoggedWithoutTheSwitch) {
  walk({"    +3", "      ", "    +3", "    +3"}, 0);
  walk({"    +3", "    +3", "    +3", "    +3"}, 0);
  EXPECT_EQ(g.openvisitlineset, 1);
  EXPECT_FALSE(dir.exists("NEWLINES.LOG"));
}

// A stored "NL" survives the clear code; any other value is cleared, whatever the column before
// translated to.
TEST_F(Walk, ClearKeepsAStoredNoLine) {
  walk({"   444", "   444", "    +3", "    -1"}, 1);
  clock.set(CLOCK2);
  walk({"   444", "   888", "   888", "   888"}, 1);
  EXPECT_EQ(value(g.lines[0].homeline.value), "NL");  // column 2, after a column of "NL"
  EXPECT_EQ(int64_t{g.lines[0].homeline.when}, CLOCK1);
  EXPECT_EQ(value(g.lines[3].homeline.value), "");  // column 3, after a column of "NL"
  EXPECT_EQ(int64_t{g.lines[3].homeline.when}, CLOCK2);
  EXPECT_EQ(g.lines[3].homeline.flag, '*');
  EXPECT_EQ(value(g.lines[1].homeline.value), "");
  EXPECT_EQ(value(g.openline.homeline.value), "NL");
}

// A value of all eight characters (from the editor, say) is compared and replaced whole.
TEST_F(Walk, FullWidthValuesAreComparedWhole) {
  std::memcpy(g.lines[2].visitline.value, "ABCDEFGH", 8);
  std::memcpy(g.lines[0].visitline.value, "ABCDEFGH", 8);
  walk({"   555", "    +3"}, 0);
  EXPECT_EQ(std::string(g.lines[2].visitline.value, 8), "ABCDEFGH");
  EXPECT_EQ(std::string(g.lines[0].visitline.value, 8), std::string("+3\0\0\0\0\0\0", 8));
}

}  // namespace
