// pbp_test.cpp: the play-by-play extractors, the page they write and the trace.
//
// Each test works in a scratch directory of its own with a small team table: entry 0, the unknown
// team, and teams 1 and 2. B_PBP.OUT is read back byte for byte.
#include "sports/feed/pbp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/faults.h"
#include "platform/files.h"
#include "sports/core/teams.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"
#include "tests/support/teams.h"

namespace {

using testsupport::slurp;

const std::string BASEBALL = "BASEBALL\n     Play-By-Play\n";
const std::string HOCKEY = "NHL HOCKEY\n     Play-By-Play\n";

class PbpTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::setteams();
    g_ = testsupport::makegame("", sports::date{}, 0, 1, 2);
    g_.remain = -1;
  }
  // The layer keeps the logs and the page open between entries: they are let go with the scratch
  // directory, so the next test's trace goes to its own Flat.log.
  void TearDown() override {
    platform::clearfaults();
    platform::closeappends();
    testsupport::clearteams();
  }

  // sport(code, status, remain): the game of the extractors' headings.
  const sports::game* sport(const char* code, int status, int remain = -1) {
    std::memcpy(g_.sport, code, 2);
    g_.status = static_cast<int16_t>(status);
    g_.remain = static_cast<int16_t>(remain);
    return &g_;
  }
  static std::string page() { return slurp("B_PBP.OUT"); }

  testsupport::Scratch dir_;
  testsupport::InDir in_{dir_.dir()};
  sports::game g_;
};

// The story text from "PITCHING:" on, with the paragraph after the two lines skipped.
std::string pitching(const std::string& paragraph) {
  return "PITCHING: A - B. C VS. D - E. F\r \r" + paragraph;
}

TEST_F(PbpTest, BaseballParagraphs) {
  struct Case {
    const char* name;
    std::string text;
    std::string play;  // "" for nothing written
  } cases[] = {
      {"two lines, full stop before the CR", pitching("First.\rSecond.\r \r"), "First.Second."},
      {"two lines, blank before the CR", pitching("First. \rSecond.\r \r"), "First. Second."},
      {"white space shrinks to its first character", pitching("  a \t  b\r \r"), "a b"},
      {"league line skipped", pitching("  american League, 7th\r  Play.\r \r"), "Play."},
      {"control characters dropped", pitching("a\x01\x7f" "b\r \r"), "ab"},
      {"longer than a play", pitching(std::string(200, 'x') + "\r \r"), std::string(150, 'x')},
      {"no end mark", pitching("Play.\r"), ""},
      {"a blank before the end mark hides it", pitching("Play. \r \r"), ""},
      {"one CR only", "PITCHING: A - B. C VS. D - E. F\rPlay.\r \r", ""},
      {"no CR", "PITCHING: A - B. C", ""},
      {"league line without its end", pitching("National League"), ""},
      {"end mark at once", pitching("\r \r"), ""},
  };
  for (const Case& c : cases) {
    std::remove("B_PBP.OUT");
    sports::getaapbp(c.text.c_str(), sport("AA", 13));
    if (c.play.empty()) {
      EXPECT_EQ(page(), "") << c.name;
    } else {
      EXPECT_EQ(page(), BASEBALL + "*Yank-RSox (T7)\n" + c.play + "\n") << c.name;
    }
  }
}

TEST_F(PbpTest, BaseballTraceGoesToFlatLog) {
  sports::getaapbp(pitching("ab\r \r").c_str(), sport("AA", 2));
  std::string flat = slurp("Flat.log");
  EXPECT_EQ(flat.rfind("\r\r\nFLAT in aapbp >PITCHING: A - B. C VS. D - E. F[0d] [0d]ab[0d] [0d]<\r\r\n",
                       0),
            0u)
      << flat;
  for (const char* record : {"FLAT skiped to >ab", "FLAT nationaled to >ab",
                             "FLAT Secondskiped to  >ab", "FLAT Processed to >ab[0d]",
                             "FLAT Processed to >b[0d]", "FLAT dumping >[0d] [0d]<"}) {
    EXPECT_NE(flat.find(record), std::string::npos) << record;
  }
}

// The whole trace of a baseball story, byte for byte: each record shows the rest of the story
// from the character handled, with every byte that is not printable ASCII as [xx].
TEST_F(PbpTest, BaseballTraceIsExactByteForByte) {
  const std::string story = pitching("a\x01\xe9  b\r \rtail\x7f");
  auto shown = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "[%02x]", c);
      out += c >= 32 && c <= 126 ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
  };
  const size_t para = story.find('a');
  const struct {
    const char* label;
    size_t at;  // where the text shown starts in the story
  } records[] = {
      {"in aapbp", 0},
      {"skiped to", para},
      {"nationaled to", para},
      {"Secondskiped to ", para},
      {"Processed to", para},
      {"Control char found in Basebaell PBP!", para + 1},
      {"Control char found in Basebaell PBP!", para + 2},
      {"Processed to", para + 3},
      {"skipped space", para + 4},
      {"Processed to", para + 5},
      {"dumping", para + 6},
  };
  std::string expected;
  for (const auto& r : records) {
    expected += "\r\r\nFLAT " + std::string(r.label) + " >" + shown(story.substr(r.at)) + "<\r\r\n";
  }
  sports::getaapbp(story.c_str(), sport("AA", 2));
  EXPECT_EQ(slurp("Flat.log"), expected);
}

TEST_F(PbpTest, FootballParagraphs) {
  const std::string head = "   A 14, B 10, 3RD QUARTER\r \r";
  struct Case {
    const char* name;
    std::string text;
    std::string play;   // "" for nothing written
    const char* error;  // the error line, if any
  } cases[] = {
      {"a play", head + "Ike threw on \rthird and six.\r \r", "Ike threw on third and six.", nullptr},
      {"no quarter line", "   A 14, B 10, 3rd quarter\r \rPlay.\r \r", "", nullptr},
      {"tab after a letter", head + "Ike\tthrew.\r \r", "", "Control char found in Football PBP! [9]"},
      {"CR after a letter", head + "Ike threw\ron.\r \r", "", "Control char found in Football PBP! [13]"},
      {"high byte", head + "Ike \xe9.\r \r", "", "Control char found in Football PBP! [-23]"},
      {"no end mark", head + "Ike threw.", "", nullptr},
  };
  for (const Case& c : cases) {
    std::remove("B_PBP.OUT");
    std::remove("ERRORS.LOG");
    sports::getfpbp(c.text.c_str(), "NFL FOOTBALL", sport("AB", 3, 754));
    if (c.play.empty()) {
      EXPECT_EQ(page(), "") << c.name;
    } else {
      EXPECT_EQ(page(), "NFL FOOTBALL\n     Play-By-Play\n*Yank-RSox Q3 12m \n" + c.play + "\n")
          << c.name;
    }
    std::string errors = slurp("ERRORS.LOG");
    if (c.error == nullptr) {
      EXPECT_EQ(errors, "") << c.name;
    } else {
      EXPECT_NE(errors.find(std::string(" - ") + c.error + "\r\n"), std::string::npos) << c.name;
    }
  }
}

TEST_F(PbpTest, FootballHeadingWithoutClockAndUnknownTeams) {
  sports::game* g = const_cast<sports::game*>(sport("AF", 2));
  g->visitteam = 0;
  g->hometeam = 7;  // outside the table: the unknown team
  sports::getfpbp("2ND QUARTER\r \rRun.\r \r", "COLLEGE FOOTBALL", g);
  EXPECT_EQ(page(), "COLLEGE FOOTBALL\n     Play-By-Play\n*NUL?-NUL? Q2     \nRun.\n");
}

TEST_F(PbpTest, HockeyPlays) {
  struct Case {
    const char* name;
    std::string body;
    std::string entry;  // heading and play; "" for nothing written
  } cases[] = {
      {"goal", "head\r   11:46 A GOAL - Smith 7 (Jones,\rBrown), slap shot.\r \r next\r",
       "*11:46 A\nSmith 7 (Jones, Brown), slap shot.\n"},
      {"lead longer than 14", "head\r11:46 FROSTHAVEN GOAL - Smith.\r \r ",
       "*11:46 FROSTHAV\nSmith.\n"},
      {"power play", "head\r2:01 X power-play goal - Smith.\r \r ", "*2:01 X\nSmith.\n"},
      {"penalty shot", "head\r2:01 X PENALTY-SHOT GOAL - Smith.\r \r ", "*2:01 X\nSmith.\n"},
      {"empty net", "head\r2:01 X EMPTY-NET GOAL - Smith.\r \r ", "*2:01 X\nSmith.\n"},
      {"note", "head\r  Third: NOTE: Game delayed.\r \r ", "*NOTE\nGame delayed.\n"},
      {"byte 17 ends the play", "head\rX GOAL - Smith.\x11more", "*X\nSmith.\n"},
      {"unprintable bytes are blanks", "head\rX GOAL - a\nb\tc\xe9.\r \r ", "*X\na b c .\n"},
      {"first play only", "head\rA GOAL - One.\r \r B GOAL - Two.\r \r ", "*A\nOne.\n"},
      {"line of punctuation", "head\r(X GOAL - Smith.)\r \r ", ""},
      {"first line is no line", "X GOAL - Smith.\r \r ", ""},
      {"text ends in the play", "head\rX GOAL - Smith.\r \r", ""},
      {"no keyword", "head\rX scores.\r \r ", ""},
  };
  for (const Case& c : cases) {
    std::remove("B_PBP.OUT");
    sports::getadpbp(c.body.c_str(), "NHL HOCKEY");
    EXPECT_EQ(page(), c.entry.empty() ? "" : HOCKEY + c.entry) << c.name;
  }
}

TEST_F(PbpTest, LaterEntriesGoUnderTheFirstHeadline) {
  sports::putpbp("*A-B (T1)", "BASEBALL");
  sports::putpbp("play one", "BASEBALL");
  sports::getadpbp("x\rA GOAL - Two.\r \r ", "NHL HOCKEY");
  EXPECT_EQ(page(), BASEBALL + "*A-B (T1)\nplay one\n*A\nTwo.\n");
}

TEST_F(PbpTest, PageThatCannotBeWritten) {
  std::filesystem::create_directory("B_PBP.OUT");  // a directory opens as no file
  sports::putpbp("x", "BASEBALL");
  EXPECT_NE(slurp("ERRORS.LOG").find(" - Could not open PPFILE!\r\n"), std::string::npos);
}

// A full disk at the write that makes the page: the page is there but empty, its headline lost.
// The next entry writes the headline first (its own), and the entries after it go under it. A
// write that fails on a page that has its headline owes none.
TEST_F(PbpTest, AHeadlineLostToAFullDiskIsWrittenWithTheNextEntry) {
  platform::armfault(platform::FaultOp::Write, 1, ENOSPC);
  sports::putpbp("*A-B (T1)", "BASEBALL");
  EXPECT_TRUE(std::filesystem::exists("B_PBP.OUT"));
  EXPECT_EQ(page(), "");
  platform::armfault(platform::FaultOp::Write, 1, ENOSPC);
  sports::putpbp("lost too", "BASEBALL");  // the disk is still full: the headline is still owed
  sports::putpbp("*NOTE", "NHL HOCKEY");
  sports::putpbp("Delayed by fog.", "NHL HOCKEY");
  platform::armfault(platform::FaultOp::Write, 1, ENOSPC);
  sports::putpbp("lost", "NHL HOCKEY");
  sports::putpbp("*A", "NHL HOCKEY");
  EXPECT_EQ(page(), HOCKEY + "*NOTE\nDelayed by fog.\n*A\n");
  std::string log = slurp("ERRORS.LOG");
  size_t lines = 0;
  for (size_t at = log.find(" - Could not write PPFILE!\r\n"); at != std::string::npos;
       at = log.find(" - Could not write PPFILE!\r\n", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u) << log;
}

TEST(FindAndSkip, ExactMatchOnly) {
  const char* s = "a Quarter\r \r QUARTER\r \rplay";
  EXPECT_STREQ(sports::findAndSkip(s, " QUARTER\r \r"), "play");
  EXPECT_EQ(sports::findAndSkip(s, "quarter"), nullptr);
  EXPECT_STREQ(sports::findAndSkip(s, ""), s);
}

}  // namespace
