// injury_test.cpp: the injury pages, written in a scratch directory.
//
// The stories are built from "\n"-ended lines that become the wire's CRs; each test compares the
// page files byte for byte. The credit lines of the fixture make a first-page heading of 64 bytes
// on a Wednesday ("NATIONAL LEAGUE\n", "  Wendsday Injuries\n", 28 bytes of credits) and a later
// one of 59, which the page-break tests count with.
#include "sports/stories/injury.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/pages.h"

namespace {

using pagetest::CREDITS;
using pagetest::story;

const std::string NLSLUG = "BC-AAI;NL-INJURIES\nNational League injury report\n";
const std::string NLPAGE1 = "NATIONAL LEAGUE\n  Wendsday Injuries\n" + CREDITS;

// nlpage(n): the heading of the n-th National League injury page.
std::string nlpage(int n) {
  return "NATIONAL LEAGUE\n   Injuries #" + std::to_string(n) + "\n" + CREDITS;
}

// entry(tag, n): an entry text of exactly n characters, ending with its full stop.
std::string entry(const std::string& tag, int n) {
  return tag + std::string(static_cast<size_t>(n) - tag.size() - 1, 'x') + ".";
}

class InjuryTest : public pagetest::PageTest {
 protected:
  InjuryTest() : PageTest("B_INJURY.") {}
  void run(const std::string& text) { sports::doinjury(story(text).c_str()); }
};

TEST_F(InjuryTest, ReportFillsPagesAndContinuesTeamsAcrossThem) {
  std::string a[5], h[3], f = entry("F1 ", 200);
  for (int i = 0; i < 5; ++i) a[i] = entry("A" + std::to_string(i) + " ", 200);
  for (int i = 0; i < 3; ++i) h[i] = entry("H" + std::to_string(i) + " ", 200);
  std::string text = NLSLUG + "   ROOKS -\n";
  for (const std::string& e : a) text += "*" + e + "\n";
  text += "   HERONS -\n";
  for (const std::string& e : h) text += "*" + e + "\n";
  text += "   FOXES -\n*" + f + "\n";
  run(text);

  // Page 1: 64 + 7 + 4 * 201 = 875 bytes; a fifth entry of 200 reaches 900 and goes over, and the
  // page ends "(continues)" since ROOKS goes on. Page 2: the ROOKS line again, then HERONS up to
  // 878 bytes; FOXES' first entry opens page 3, and page 2 does not say it continues.
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_INJURY.Y01", "B_INJURY.Y02", "B_INJURY.Y03"}));
  EXPECT_EQ(dir_.read("B_INJURY.Y01"), NLPAGE1 + "*ROOKS\n" + a[0] + "\n" + a[1] + "\n" + a[2] +
                                           "\n" + a[3] + "\n(continues)");
  EXPECT_EQ(dir_.read("B_INJURY.Y02"), nlpage(2) + "*ROOKS\n" + a[4] + "\n*HERONS\n" + h[0] +
                                           "\n" + h[1] + "\n" + h[2] + "\n");
  EXPECT_EQ(dir_.read("B_INJURY.Y03"), nlpage(3) + "*FOXES\n" + f + "\n");
}

TEST_F(InjuryTest, PageBreaksWhenBytesAndEntryReachNineHundred) {
  // After four entries of 200 under one team, page 1 holds 875 bytes.
  for (int last : {24, 25}) {
    std::string text = NLSLUG + "   ROOKS -\n";
    for (int i = 0; i < 4; ++i) text += "*" + entry("A ", 200) + "\n";
    text += "*" + entry("LAST ", last) + "\n";
    run(text);
    EXPECT_EQ(dir_.exists("B_INJURY.Y02"), last == 25) << last;
    // 875 bytes and the entry of 24 with its line end make 900; the one of 25 moves on.
    EXPECT_EQ(dir_.read("B_INJURY.Y01").size(), last == 24 ? 900u : 875u + 11) << last;
  }
}

TEST_F(InjuryTest, EntryGrammar) {
  struct Case {
    const char* what;
    std::string body;      // the story after its slug lines
    std::string expected;  // the page's body; "" when no page is written
  } cases[] = {
      {"entries and their white space", "   ROOKS -\n*Al Bo,  pitcher,\n\tsore\n arm.\n",
       "*ROOKS\nAl Bo, pitcher, sore arm.\n"},
      {"entry before the first team", "*Al Bo, out.\n   ROOKS -\n*Cy Do, out.\n",
       "*ROOKS\nCy Do, out.\n"},
      {"entry that never ends", "   ROOKS -\n*Cy Do, out.\n*Al Bo, out for the season\n",
       "*ROOKS\nCy Do, out.\n"},
      {"entry cut by a team heading", "   ROOKS -\n*Al Bo, out\n   HERONS -\n for good.\n*Cy.\n",
       "*HERONS\nCy.\n"},
      {"abbreviation ends the entry", "   ROOKS -\n*Al Bo Jr. is out.\n*Cy.\n",
       "*ROOKS\nAl Bo Jr.\nCy.\n"},
      {"a second star starts afresh", "   ROOKS -\n*Al Bo, *Cy Do, out.\n",
       "*ROOKS\nCy Do, out.\n"},
      {"indented line that is no heading", "   ROOKS -\n   *Al Bo,\n   2 weeks.\n",
       "*ROOKS\nAl Bo, 2 weeks.\n"},
      {"a byte above 127 is no letter", "   ROOKS -\n*Al\n   \xC9mile out.\n",
       "*ROOKS\nAl \xC9mile out.\n"},
      {"spaces before the dash go", "   LAKE MARLOW HERONS    - note\n*Cy.\n",
       "*LAKE MARLOW HERONS\nCy.\n"},
      {"spaces before the line end stay", "   ROOKS  \n*Cy.\n", "*ROOKS  \nCy.\n"},
      {"long names are cut to 19", "   ABCDEFGHIJKLMNOPQRSTUVWXYZ -\n*Cy.\n",
       "*ABCDEFGHIJKLMNOPQRS\nCy.\n"},
      {"a team with no entry prints nothing", "   ROOKS -\n   HERONS -\n*Cy.\n",
       "*HERONS\nCy.\n"},
      {"long entries are cut to 200", "   ROOKS -\n*" + std::string(250, 'y') + ".\n",
       "*ROOKS\n" + std::string(200, 'y') + "\n"},
      {"no complete entry", "   ROOKS -\n*Al Bo, out\n", ""},
  };
  for (const Case& c : cases) {
    run(NLSLUG + c.body);
    if (c.expected.empty()) {
      EXPECT_TRUE(pages().empty()) << c.what;
    } else {
      EXPECT_EQ(dir_.read("B_INJURY.Y01"), NLPAGE1 + c.expected) << c.what;
    }
    clear();
  }
}

TEST_F(InjuryTest, SlugPicksLeagueOrNothing) {
  struct Case {
    const char* slug;
    const char* page;  // nullptr: the story is let be
    const char* heading;
  } cases[] = {
      {"BC-AAI;NL-INJURIES", "B_INJURY.Y01", "NATIONAL LEAGUE"},
      {"BC-AAI;NATIONAL", "B_INJURY.Y01", "NATIONAL LEAGUE"},
      {"BC-AAI;AL-INJURIES", "B_INJURY.Z01", "AMERICAN LEAGUE"},
      {"BC-AAI;MLB-INJURY-UPDATE", "B_INJURY.A01", "BASEBALL"},
      {"BC-AAI;MLB-INJURY-UPDAT", "B_INJURY.A01", "BASEBALL"},
      {"BC-ACI;NBA-INJURY-UPDATE", "B_INJURY.C01", "NBA BASKETBALL"},
      {"BC-ACI;NBA-INJURY-UPDA", "B_INJURY.C01", "NBA BASKETBALL"},
      {"BC-AAI;MLB-INJURY-UPDA", nullptr, nullptr},
      {"BC-ACI;NBA-INJURY-UPD", nullptr, nullptr},
      {"BC-ACI;NL-INJURIES", nullptr, nullptr},
      {"BC-AAI;nl-injuries", nullptr, nullptr},
      {"bc-aai;NL-INJURIES", nullptr, nullptr},
      {"BC-ABI;NL-INJURIES", nullptr, nullptr},
      {"BC-AAI", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    run(std::string(c.slug) + "\n   ROOKS -\n*Cy Do, out.\n");
    if (c.page == nullptr) {
      EXPECT_TRUE(pages().empty()) << c.slug;
    } else {
      EXPECT_EQ(pages(), std::vector<std::string>{c.page}) << c.slug;
      std::string text = dir_.read(c.page);
      EXPECT_EQ(text.substr(0, text.find('\n')), c.heading) << c.slug;
    }
    clear();
  }
}

TEST_F(InjuryTest, ReportReplacesOnlyItsLeaguesPages) {
  for (const char* n : {"B_INJURY.Y01", "B_INJURY.Y02", "B_INJURY.Y03", "B_INJURY.Z01",
                        "B_INJURY.C01", "B_INJURY.A01"}) {
    dir_.write(n, "old");
  }
  run(NLSLUG + "   ROOKS -\n*Cy Do, out.\n");
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_INJURY.A01", "B_INJURY.C01", "B_INJURY.Y01",
                                               "B_INJURY.Z01"}));
  EXPECT_EQ(dir_.read("B_INJURY.Y01"), NLPAGE1 + "*ROOKS\nCy Do, out.\n");
  EXPECT_EQ(dir_.read("B_INJURY.Z01"), "old");
}

TEST_F(InjuryTest, ReportWithoutEntriesLeavesOldPages) {
  dir_.write("B_INJURY.Y01", "old");
  dir_.write("B_INJURY.Y02", "old");
  run(NLSLUG + "   ROOKS -\n   HERONS -\n*Al Bo, out\n");
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_INJURY.Y01", "B_INJURY.Y02"}));
  EXPECT_EQ(dir_.read("B_INJURY.Y01"), "old");
}

TEST_F(InjuryTest, FirstPageNamesTheDayOfTheWeek) {
  const char* names[7] = {"   Sunday",   "   Monday", "  Tuesday", "  Wendsday",
                          "  Thursday", "   Friday", "  Saturday"};
  for (int wday = 0; wday < 7; ++wday) {
    pagetest::setclock(2026, 12, 27 + wday, 23, 59);  // 27 December 2026 is a Sunday
    run(NLSLUG + "   ROOKS -\n*Cy.\n");
    std::string text = dir_.read("B_INJURY.Y01");
    EXPECT_EQ(text.substr(16, text.find('\n', 16) - 16), std::string(names[wday]) + " Injuries");
  }
}

TEST_F(InjuryTest, PageThatCannotBeCreatedLosesItsEntriesOnly) {
  mkdir("B_INJURY.Y01", 0755);  // in the way of page 1; DEL leaves directories alone
  std::string text = NLSLUG + "   ROOKS -\n";
  for (int i = 0; i < 5; ++i) text += "*" + entry("A" + std::to_string(i) + " ", 200) + "\n";
  run(text);
  EXPECT_NE(dir_.read("ERRORS.LOG").find(" - Could not open B_INJURY.Y01.\r\n"), std::string::npos);
  EXPECT_EQ(dir_.read("B_INJURY.Y02"), nlpage(2) + "*ROOKS\n" + entry("A4 ", 200) + "\n");
}

}  // namespace
