// news_test.cpp: the news-brief pages, written in a scratch directory.
//
// The stories are built from "\n"-ended lines that become the wire's CRs; each test compares the
// brief files byte for byte and, where it matters, the console lines.
#include "sports/stories/news.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/pages.h"
#include "tests/support/capture.h"

namespace {

using pagetest::CREDITS;
using pagetest::story;

// para(tag, n): a paragraph of exactly n characters on one line, ending with its full stop.
std::string para(const std::string& tag, int n) {
  // The tag and the full stop count towards n: para("B1 ", 240) is 3 + 236 + 1 characters. n must
  // be at least the tag's length plus one, since the subtraction is unsigned and would wrap to a
  // huge length.
  return tag + std::string(static_cast<size_t>(n) - tag.size() - 1, 'n') + ".";
}

// brief(sport, number, clock, text): a brief page as written at the fixture's clock.
std::string brief(const std::string& sport, int number, const std::string& text,
                  const std::string& clock = "2:10PM") {
  // CREDITS brings its own line ends, and the text gets none after it, so a page ends exactly
  // where its paragraph does. The default clock is the fixture's 14:10.
  return sport + "\n  Brief #" + std::to_string(number) + ", " + clock + "\n" + CREDITS + text;
}

class NewsTest : public pagetest::PageTest {
 protected:
  NewsTest() : PageTest("B_NEWS.") {}
  // Returns the console output, so a test can check it or ignore it and look only at the files.
  // The converted story is a temporary that lives until donews returns.
  std::string run(const std::string& text) {
    return testsupport::capturestdout([&] { sports::donews(story(text).c_str()); });
  }
};

TEST_F(NewsTest, StoryBecomesOneBriefPerParagraph) {
  // Every length is above 200, the longest paragraph that still yields no brief. c1 goes in twice
  // to show that equal paragraphs each get a brief.
  std::string b1 = para("B1 ", 240), b2 = para("B2 ", 300), c1 = para("C1 ", 205),
              g1 = para("G1 ", 201), f1 = para("F1 ", 230);
  // The "As of" heading names no sport, so g1 falls under General. A bare "===" starts another
  // paragraph under the sport already set, as for b2. " Then more" is dropped because it follows
  // the last full stop, and the closing "Next check" paragraph gives no page although it is long
  // enough.
  std::string out = run(
      "BC-AZH;BRIEFS\n=== As of 2:15 PM ===\n"
      "===\n" + g1 + "\n \n"
      "=== BASEBALL ===\n" + b1 + " Then more\n \n"
      "===\n" + b2 + "\n \n"
      "=== COLLEGE BASKETBALL ===\n" + c1 + "\n \n===\n" + c1 + "\n \n"
      "=== COLLEGE FOOTBALL ===\n" + f1 + "\n \n"
      "===\nNext check " + para("at 3:15 PM", 300) + "\n \n");
  // The console shows the heading cut to 16 characters, hence "COLLEGE BASKETBA", while the page
  // carries "COLL BASKETBALL".
  EXPECT_EQ(out,
            "IN NEWS\r\nGOT NEWS SPORT [BASEBALL]\r\nGOT NEWS SPORT [COLLEGE BASKETBA]\r\n"
            "GOT NEWS SPORT [COLLEGE FOOTBALL]\r\n");
  // File suffixes count from 000 and brief numbers from 1, both running on across sports, so
  // B_NEWS.003 holds Brief #4.
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_NEWS.000", "B_NEWS.001", "B_NEWS.002",
                                               "B_NEWS.003", "B_NEWS.004", "B_NEWS.005"}));
  EXPECT_EQ(dir_.read("B_NEWS.000"), brief("General", 1, g1));
  EXPECT_EQ(dir_.read("B_NEWS.001"), brief("BASEBALL", 2, b1));
  EXPECT_EQ(dir_.read("B_NEWS.002"), brief("BASEBALL", 3, b2));
  EXPECT_EQ(dir_.read("B_NEWS.003"), brief("COLL BASKETBALL", 4, c1));
  EXPECT_EQ(dir_.read("B_NEWS.004"), brief("COLL BASKETBALL", 5, c1));
  EXPECT_EQ(dir_.read("B_NEWS.005"), brief("COLLEGE FOOTBALL", 6, f1));
}

// The cases pin the order of the steps: white space is folded, the text is cut at 870, then cut
// back to its last full stop, and only then must it exceed 200. With 300 + 600 + 1 characters the
// final full stop lies beyond 870, so the text falls back to the one at 300.
TEST_F(NewsTest, ParagraphText) {
  // The full stop is character 870, the last one kept; one position later it would be lost and
  // nothing would be written.
  std::string long870 = std::string(869, 'n') + ".";
  struct Case {
    const char* what;
    std::string paragraph;  // the lines of one paragraph under "=== HOCKEY ==="
    std::string expected;   // the brief's text; "" when none is written
  } cases[] = {
      {"200 characters to the last full stop", para("P ", 200) + " and on", ""},
      {"201 characters", para("P ", 201) + " and on", para("P ", 201)},
      {"lines and runs of white space", para("P ", 201) + "\n\t\n  Two.",
       para("P ", 201) + " Two."},
      {"control bytes and bytes above 127 are left out",
       "\x01\xE9" + para("P ", 201) + "\x7F\xC3\xA9 Two.", para("P ", 201) + " Two."},
      {"cut at 870 first", long870 + "Beyond.", long870},
      {"and then after the last full stop", para("P ", 300) + std::string(600, 'n') + ".",
       para("P ", 300)},
      {"the paragraph needs its single-space line",
       para("P ", 201) + "\n=== BASEBALL ===\n" + para("Q ", 201),
       para("P ", 201) + " === BASEBALL === " + para("Q ", 201)},
      {"a next-check note is never a brief", "Next check" + para(" ", 300), ""},
  };
  for (const Case& c : cases) {
    run("BC-AZH;BRIEFS\n=== HOCKEY ===\n" + c.paragraph + "\n \n");
    if (c.expected.empty()) {
      EXPECT_TRUE(pages().empty()) << c.what;
    } else {
      EXPECT_EQ(dir_.read("B_NEWS.000"), brief("HOCKEY", 1, c.expected)) << c.what;
    }
    // A story that yields no brief leaves old pages in place, so without this a case expecting
    // none would find the previous case's page.
    clear();
  }
}

// Names are matched after the cut to 16 characters and with case counting: "COLLEGE BASKETBALL" is
// renamed, "College Basketball" is merely cut. The headings with parentheses or a digit fall back
// to General and are logged.
TEST_F(NewsTest, SportHeadings) {
  struct Case {
    const char* heading;
    const char* sport;
  } cases[] = {
      {"=== PRO BASKETBALL ===", "PRO BASKETBALL"},
      {"=== COLLEGE FOOTBALL ===", "COLLEGE FOOTBALL"},
      {"=== COLLEGE FOOTBALL GAMES ===", "COLLEGE FOOTBALL"},
      {"=== COLLEGE BASKETBA ===", "COLL BASKETBALL"},
      {"=== COLLEGE BASKETBALL ===", "COLL BASKETBALL"},
      {"=== College Basketball ===", "College Basketba"},
      {"=== PRO BASKETBALL (NBA) ===", "General"},
      {"=== TEAM 2 ===", "General"},
  };
  for (const Case& c : cases) {
    run("BC-AZH;HEADLINE\n" + std::string(c.heading) + "\n" + para("P ", 250) + "\n \n");
    EXPECT_EQ(dir_.read("B_NEWS.000"), brief(c.sport, 1, para("P ", 250))) << c.heading;
    clear();
  }
  std::string log = dir_.read("ERRORS.LOG");
  std::string line = " - malformed sport in news story\r\n";
  size_t first = log.find(line);
  // Must stop the test here: with npos, first + 1 would wrap to 0 and the next search would start
  // over.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(line, first + 1), std::string::npos);  // once for each of the two
  // 11 is the length of the "MM/DD HH:MM" stamp before each line; the exact size shows that the
  // other headings logged nothing.
  EXPECT_EQ(log.size(), 2 * (11 + line.size()));
}

TEST_F(NewsTest, BriefsCarryTheClockOfTheStory) {
  struct Case {
    int hour, min;
    const char* shown;
  } cases[] = {{0, 30, "12:30AM"}, {9, 7, "9:07AM"}, {12, 30, "12:30PM"}, {15, 5, "3:05PM"},
               {23, 59, "11:59PM"}};
  // No clear() is needed between rounds, as each story replaces the briefs of the one before. Both
  // pages are checked because the stamp belongs to the whole story.
  for (const Case& c : cases) {
    pagetest::setclock(2026, 12, 30, c.hour, c.min);
    run("BC-AZH;BRIEFS\n=== HOCKEY ===\n" + para("P ", 250) + "\n \n===\n" + para("Q ", 250) +
        "\n \n");
    EXPECT_EQ(dir_.read("B_NEWS.000"), brief("HOCKEY", 1, para("P ", 250), c.shown)) << c.shown;
    EXPECT_EQ(dir_.read("B_NEWS.001"), brief("HOCKEY", 2, para("Q ", 250), c.shown)) << c.shown;
  }
}

// One new brief against three old ones: 001 and 002 must go too, not just the file that is
// overwritten, while another story type's page stays.
TEST_F(NewsTest, NewStoryReplacesAllOldBriefs) {
  for (const char* n : {"B_NEWS.000", "B_NEWS.001", "B_NEWS.002", "B_INJURY.Y01"}) {
    dir_.write(n, "old");
  }
  run("BC-AZH;BRIEFS\n=== HOCKEY ===\n" + para("P ", 250) + "\n \n");
  EXPECT_EQ(pages(), std::vector<std::string>{"B_NEWS.000"});
  EXPECT_EQ(dir_.read("B_INJURY.Y01"), "old");
}

// Old briefs may go only once there is a new one to write. The first three stories are accepted
// but give no brief: too short or a next-check note, no "===" line, no single-space end line. The
// last three have slugs that are turned away before anything reaches the console.
TEST_F(NewsTest, StoriesThatWriteNothingLeaveOldBriefs) {
  dir_.write("B_NEWS.000", "old");
  dir_.write("B_NEWS.001", "old");
  struct Case {
    std::string text;
    std::string console;
  } cases[] = {
      {"BC-AZH;BRIEFS\n=== HOCKEY ===\n" + para("P ", 200) + "\n \n===\nNext check" +
           para(" ", 300) + "\n \n",
       "IN NEWS\r\nGOT NEWS SPORT [HOCKEY]\r\n"},
      {"BC-AZH;BRIEFS\n" + para("P ", 300) + "\n \n", "IN NEWS\r\n"},
      {"BC-AZH;BRIEFS\n=== HOCKEY ===\n" + para("P ", 300) + "\n",
       "IN NEWS\r\nGOT NEWS SPORT [HOCKEY]\r\n"},
      {"BC-AZH;BRIEF\n===\n" + para("P ", 300) + "\n \n", ""},
      {"BC-AZH;HEADLIN\n===\n" + para("P ", 300) + "\n \n", ""},
      {"BC-AZH;SCORES\n===\n" + para("P ", 300) + "\n \n", ""},
  };
  // The two old files are written once and must outlast all the cases, so nothing is cleared in
  // between.
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.text), c.console) << c.text.substr(0, 15);
    EXPECT_EQ(pages(), (std::vector<std::string>{"B_NEWS.000", "B_NEWS.001"}));
  }
}

TEST_F(NewsTest, BriefThatCannotBeCreatedIsLostAlone) {
  mkdir("B_NEWS.000", 0755);  // DEL leaves directories alone
  run("BC-AZH;BRIEFS\n=== HOCKEY ===\n" + para("P ", 250) + "\n \n===\n" + para("Q ", 250) +
      "\n \n");
  EXPECT_NE(dir_.read("ERRORS.LOG").find(" - Could not open B_NEWS.000.\r\n"), std::string::npos);
  // The failed brief still uses up its number and its file name, so the second paragraph remains
  // Brief #2 in B_NEWS.001.
  EXPECT_EQ(dir_.read("B_NEWS.001"), brief("HOCKEY", 2, para("Q ", 250)));
}

}  // namespace
