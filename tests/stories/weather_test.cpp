// weather_test.cpp: the weather pages and the pager language of their texts.
//
// The stories are built from "\n"-ended lines that become the wire's CRs; each test compares the
// page files byte for byte. With the fixture's credit lines at 14:10 a page heading is 53 bytes
// ("BASEBALL\n", "    Weather-2pm\n" or "     Weather #2\n", 28 bytes of credits), which the
// page-break tests count with.
#include "sports/stories/weather.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/pages.h"

namespace {

using pagetest::CREDITS;
using pagetest::story;

const std::string SLUG = "BC-AAW;MLB-WEATHER\nToday's game-time weather\n\n";
const std::string PAGE1 = "BASEBALL\n    Weather-2pm\n" + CREDITS;

// page(n): the heading of the n-th weather page.
std::string page(int n) { return "BASEBALL\n     Weather #" + std::to_string(n) + "\n" + CREDITS; }

// game(site, text): one game of a story, with its separator line and its end line.
std::string game(const std::string& site, const std::string& text) {
  return "RAVENPORT AT " + site + ", 7:05 p.m.\n-----------------\n" + text + "\n \n\n";
}

// text(n): a weather text of n characters that condensing leaves as it is.
std::string text(int n) { return "Sunny " + std::string(static_cast<size_t>(n) - 6, 'z'); }

std::string condensed(std::string s) {
  std::vector<char> buf(s.begin(), s.end());
  buf.push_back('\0');
  sports::condensewth(buf.data());
  return buf.data();
}

std::string translated(const std::string& a, const char* b, const char* c) {
  std::vector<char> buf(a.begin(), a.end());
  buf.push_back('\0');
  sports::strtrans(buf.data(), b, c);
  return buf.data();
}

class WeatherTest : public pagetest::PageTest {
 protected:
  WeatherTest() : PageTest("B_WEATH.") {}
  void run(const std::string& text) { sports::doweather(story(text).c_str()); }
};

TEST(Condensewth, WorkedExample) {
  EXPECT_EQ(condensed("GAME-TIME TEMPERATURE: 75 DEGREES. WIND BLOWING OUT TO LEFT FIELD AT 10 "
                      "M.P.H. HUMIDITY 50 PERCENT."),
            "75F WIND OUT TO LF 10MPH HUMIDITY 50%.");
}

TEST(Condensewth, EachPairInAnyCaseAndInsideWords) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"CLEAR- DRY", "CLEAR-DRY"},
      {"Wind a bit", "Wind bit"},
      {"Gusts at 20", "Gusts 20"},
      {"Over the top", "Over top"},
      {"Game-time temperature: 68", "68"},
      {"Gusts 9 m.p.h. now", "Gusts 9MPH now"},
      {"Gusts 9 m.p.h", "Gusts 9MPH"},
      {"At 68 degrees. Dry", "At 68F Dry"},
      {"At 68 degrees", "At 68F"},
      {"From the northwest", "From NW"},
      {"Southerly and EASTERN", "Serly and EERN"},
      {"Yeast", "YE"},
      {"Humidity 61 percent", "Humidity 61%"},
      {"A 40-percent chance", "A 40% chance"},
      {"In from center field", "In from CF"},
      {"Out to left field", "Out to LF"},
      {"Out to RIGHT FIELD", "Out to RF"},
      {"Lefty and righty", "Ly and Ry"},
      {"Wind blowing in", "Wind in"},
      {"Roof closed.", "Roof closed."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(condensed(c.in), c.out) << c.in;
}

TEST(Strtrans, ReplacesLeftToRightAndNeverGrows) {
  EXPECT_EQ(translated("aaaaa", "AA", "a"), "aaa");  // a replacement is not searched again
  EXPECT_EQ(translated("xAbxaB", "ab", ""), "xx");
  EXPECT_EQ(translated("abc", "abcd", "x"), "abc");  // a match needs the whole pattern
  EXPECT_EQ(translated("abc", "b", "xyz"), "abc");   // a longer replacement is refused
  EXPECT_EQ(translated("abc", "", ""), "abc");
  EXPECT_EQ(translated("\xC3\xA9t\xC3\x89", "\xC3\xA9", "e"), "et\xC3\x89");
}

TEST_F(WeatherTest, StoryFillsPagesGameByGame) {
  run(SLUG + game("STONEBRIDGE", text(300)) + game("Lake Marlow", text(300)) +
      game("FENWICK", text(300)));
  // Page 1: 53 + 2 * (13 + 301) = 681 bytes with two games; the third's 300 and 20 more reach
  // 850, so it opens page 2. No page says it continues.
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_WEATH.A01", "B_WEATH.A02"}));
  EXPECT_EQ(dir_.read("B_WEATH.A01"),
            PAGE1 + "*STONEBRIDGE\n" + text(300) + "\n*LAKE MARLOW\n" + text(300) + "\n");
  EXPECT_EQ(dir_.read("B_WEATH.A02"), page(2) + "*FENWICK\n" + text(300) + "\n");
}

TEST_F(WeatherTest, PageBreaksWhenBytesAndGameReachEightHundredFifty) {
  // After two games of 300 under 13-byte site lines page 1 holds 681 bytes: a third text of 148
  // and 20 for its site line make 849, one of 149 makes 850.
  for (int n : {148, 149}) {
    run(SLUG + game("STONEBRIDGE", text(300)) + game("LAKE MARLOW", text(300)) +
        game("FENWICK", text(n)));
    EXPECT_EQ(dir_.exists("B_WEATH.A02"), n == 149) << n;
    EXPECT_EQ(dir_.read("B_WEATH.A01").size(), n == 148 ? 681u + 9 + 149 : 681u) << n;
    clear();
  }
}

TEST_F(WeatherTest, GameGrammar) {
  struct Case {
    const char* what;
    std::string body;      // the story after its slug lines
    std::string expected;  // the page's body; "" when no page is written
  } cases[] = {
      {"lower-case at, site in upper case", game("Stonebridge", "Dry."),
       "*STONEBRIDGE\nDry.\n"},
      {"apostrophes, full stops and parentheses",
       "ST. MARY'S (CAL) aT ST. LOUIS, 7 pm\n---\nDry.\n \n", "*ST. LOUIS\nDry.\n"},
      {"a dash before AT", "FENWICK (10-5) AT STONEBRIDGE, 1 pm\n---\nDry.\n \n", ""},
      {"a comma before AT", "FENWICK, AT STONEBRIDGE, 1 pm\n---\nDry.\n \n", ""},
      {"no comma after the site", "FENWICK AT STONEBRIDGE\n---\nDry.\n \n", ""},
      {"a dash in the site", "FENWICK AT STONE-BRIDGE, 1 pm\n---\nDry.\n \n", ""},
      {"a byte above 127 in the site", "FENWICK AT ST\xC9, 1 pm\n---\nDry.\n \n", ""},
      {"no separator line", "FENWICK AT STONEBRIDGE, 1 pm\nDry.\n \n", ""},
      {"an empty separator line", "FENWICK AT STONEBRIDGE, 1 pm\n\nDry.\n \n",
       "*STONEBRIDGE\nDry.\n"},
      {"no end line", "FENWICK AT STONEBRIDGE, 1 pm\n---\nDry.\n", ""},
      {"long sites are cut to 19", game("Abcdefghijklmnopqrstuvwxyz", "Dry."),
       "*ABCDEFGHIJKLMNOPQRS\nDry.\n"},
      {"white space of the text", game("X", "  Dry\n\t and \n\x01\xE9 calm. "),
       "*X\nDry and \x01\xE9 calm. \n"},
      {"long texts are cut to 500 before condensing",
       game("X", std::string(495, 'y') + " left field"), "*X\n" + std::string(495, 'y') + " L\n"},
      {"a game line right after an end line is passed over",
       "A AT B, 1\n\nDry.\n \nC AT D, 2\n\nWet.\n \n\nE AT F, 3\n\nCold.\n \n",
       "*B\nDry.\n*F\nCold.\n"},
  };
  for (const Case& c : cases) {
    run(SLUG + c.body);
    if (c.expected.empty()) {
      EXPECT_TRUE(pages().empty()) << c.what;
    } else {
      EXPECT_EQ(dir_.read("B_WEATH.A01"), PAGE1 + c.expected) << c.what;
    }
    clear();
  }
  run("BC-AAW AT HOME, 1 pm\n---\nDry.\n \n");  // the slug line is never a game line
  EXPECT_TRUE(pages().empty());
}

TEST_F(WeatherTest, SlugPicksSportOrNothing) {
  struct Case {
    const char* slug;
    const char* page;  // nullptr: the story is let be
    const char* heading;
  } cases[] = {
      {"BC-AAW;MLB-WEATHER", "B_WEATH.A01", "BASEBALL"},
      {"BC-ABW;NFL-WEATHER", "B_WEATH.B01", "NFL FOOTBALL"},
      {"BC-ACW", "B_WEATH.C01", "NBA BASKETBALL"},
      {"BC-ADW;X", "B_WEATH.D01", "NHL HOCKEY"},
      {"BC-AEW;X", "B_WEATH.E01", "COLL BASKETBALL"},
      {"BC-AFW;X", "B_WEATH.F01", "COLL FOOTBALL"},
      {"BC-AGW;X", nullptr, nullptr},
      {"BC-AaW;X", nullptr, nullptr},
      {"BC-AAw;X", nullptr, nullptr},
      {"BC-AAI;X", nullptr, nullptr},
      {"BC-BAW;X", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    run(std::string(c.slug) + "\n\n" + game("X", "Dry."));
    if (c.page == nullptr) {
      EXPECT_TRUE(pages().empty()) << c.slug;
    } else {
      EXPECT_EQ(pages(), std::vector<std::string>{c.page}) << c.slug;
      std::string t = dir_.read(c.page);
      EXPECT_EQ(t.substr(0, t.find('\n')), c.heading) << c.slug;
    }
    clear();
  }
}

TEST_F(WeatherTest, StoryReplacesOnlyItsSportsPages) {
  for (const char* n : {"B_WEATH.A01", "B_WEATH.A02", "B_WEATH.A03", "B_WEATH.D01"}) {
    dir_.write(n, "old");
  }
  run(SLUG + game("X", "Dry."));
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_WEATH.A01", "B_WEATH.D01"}));
  EXPECT_EQ(dir_.read("B_WEATH.A01"), PAGE1 + "*X\nDry.\n");
  EXPECT_EQ(dir_.read("B_WEATH.D01"), "old");
}

TEST_F(WeatherTest, StoryWithoutWholeGamesLeavesOldPages) {
  dir_.write("B_WEATH.A01", "old");
  dir_.write("B_WEATH.A02", "old");
  run(SLUG + "FENWICK AT STONEBRIDGE, 1 pm\n---\nGame-time temperature: 68 degrees.\n");
  EXPECT_EQ(pages(), (std::vector<std::string>{"B_WEATH.A01", "B_WEATH.A02"}));
  EXPECT_EQ(dir_.read("B_WEATH.A01"), "old");
}

TEST_F(WeatherTest, FirstPageShowsTheHour) {
  struct Case {
    int hour, min;
    const char* line;
  } cases[] = {{14, 10, "    Weather-2pm"}, {12, 40, "    Weather-12pm"},
               {0, 20, "    Weather-0am"}, {9, 59, "    Weather-9am"},
               {23, 0, "    Weather-11pm"}};
  for (const Case& c : cases) {
    pagetest::setclock(2026, 12, 30, c.hour, c.min);
    run(SLUG + game("X", "Dry."));
    std::string t = dir_.read("B_WEATH.A01");
    EXPECT_EQ(t.substr(9, t.find('\n', 9) - 9), c.line);
  }
}

TEST_F(WeatherTest, PageThatCannotBeCreatedLosesItsGamesOnly) {
  mkdir("B_WEATH.A01", 0755);  // DEL leaves directories alone
  run(SLUG + game("X", text(300)) + game("Y", text(300)) + game("Z", text(300)));
  EXPECT_NE(dir_.read("ERRORS.LOG").find(" - Could not open B_WEATH.A01.\r\n"), std::string::npos);
  EXPECT_EQ(dir_.read("B_WEATH.A02"), page(2) + "*Z\n" + text(300) + "\n");
}

}  // namespace
