// storypages_test.cpp: injury, news and weather stories dropped into a site, run whole.
//
// `sports /H` takes the stories from its feed directory under a clock that stands at Wednesday
// 30 December 2026, 14:10, and the page files it leaves are compared byte for byte. A second run
// in the same site brings the next stories of each kind: some replace the pages of the first,
// some write nothing and so must delete nothing, and the pages of other leagues and sports stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

const std::string CLOCK = "@2026-12-30 14:10:00";  // a Wednesday; no beep window with /V3600
const std::string CREDITS = "    The Vantorix\n    Sports Pager\n";  // the credit lines of /H

// wire(text): the text with every "\n" made a CR, as the wire ends its lines.
std::string wire(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

// filled(tag, n, fill): a text of exactly n characters: the tag, then fill, then a full stop.
std::string filled(const std::string& tag, int n, char fill = 'x') {
  return tag + std::string(static_cast<size_t>(n) - tag.size() - 1, fill) + ".";
}

// A site whose batch files no run reaches: no beep comes between the stories.
struct StorySite : e2e::Site {

  // run(stories): drops the stories, named in the order they are to be taken, into the feed and
  // runs sports until they are all taken.
  void run(const std::vector<std::pair<std::string, std::string>>& stories) {
    for (const auto& [name, text] : stories) s.write("feed/" + name, wire(text));
    // Q once the last story has been read.
    e2e::Keys quit = stories.empty()
                         ? e2e::Keys{1500, "Q"}
                         : e2e::Keys{200, "Q", "feed/" + stories.back().first + "....reading"};
    e2e::Result res = e2e::Site::run({"/H", "/Pfeed", "/V3600"}, {quit}, CLOCK);
    ASSERT_FALSE(res.timedout);
    ASSERT_EQ(res.code, 0) << res.err;
    ASSERT_EQ(s.list("feed"), std::vector<std::string>{"DONE"}) << res.out;
  }

  // pages(): the story page files of the site, sorted.
  std::vector<std::string> pages() const {
    std::vector<std::string> names;
    for (const std::string& n : s.list()) {
      if (n.rfind("B_INJURY.", 0) == 0 || n.rfind("B_NEWS.", 0) == 0 ||
          n.rfind("B_WEATH.", 0) == 0) {
        names.push_back(n);
      }
    }
    return names;
  }
};

// The first stories: an NL report of three pages and an AL report of one; briefs of which two
// pass; an MLB weather story of two pages and a hockey one of one page.
//
// The NL report's first team has a name cut to 19 and eight entries, wrapped by the wire, of 200
// characters but one of 238 (cut to 200, its full stop lost). With the credit lines of /H a first
// page heading is 70 bytes and a later one 65: page 1 holds four entries (895 bytes) and says
// "(continues)"; page 2 opens with the team's name line again and holds the other four (890
// bytes); the next team's first entry opens page 3, and page 2 does not say it continues.
struct FirstStories {
  std::vector<std::string> rooks;  // the entries under the first team, as the page shows them
  std::string foxes = filled("Jonah Pardoe, infielder,", 200);
  std::string brief = filled("Baseball one", 201);
  std::string college = std::string(869, 'c') + ".";
  std::string longwx = "Game-time temperature: 75 degrees. Wind blowing out to left field at 10 "
                       "m.p.h. Humidity 50 percent. " + std::string(500, 'w');

  std::vector<std::pair<std::string, std::string>> stories() {
    std::string nl = "BC-AAI;NL-INJURIES\nNational League injury report\n"
                     "   RAVENPORT ROOKS BASEBALL CLUB -\n";
    std::string ames = "Mo Ames, outfielder, out for the season with a knee injury that needs";
    for (int i = 0; i < 7; ++i) {
      std::string e = filled("Player " + std::to_string(i) + ", pitcher,", 200);
      nl += "*" + e.substr(0, 9) + "\n" + e.substr(10) + "\n";  // the wire wraps at a space
      rooks.push_back(e);
      if (i == 4) {
        nl += "*" + ames + "\nsurgery" + std::string(160, 'z') + ".\n";
        rooks.push_back((ames + " surgery" + std::string(160, 'z')).substr(0, 200));
      }
    }
    nl += "   FENWICK FOXES   -\n*" + foxes + "\n";
    return {
        {"1NL.TSN", nl},
        {"2AL.TSN", "BC-AAI;AL-INJURIES\n   NORTHGATE OWLS -\n*Felix Amberley, shortstop, day "
                    "to day.\n"},
        {"3NEWS.TSN", "BC-AZH;BRIEFS\n=== As of 2:15 PM ===\n=== BASEBALL ===\n" + brief +
                          " Tail\n \n===\n" + filled("Baseball two", 200) +
                          "\n \n=== COLLEGE BASKETBALL ===\n" + college +
                          "Past the end.\n \n===\nNext check " + filled("at 3:15 PM", 300) +
                          "\n \n"},
        {"4WX.TSN", "BC-AAW;MLB-WEATHER\nToday's game-time weather\n\n"
                    "RAVENPORT AT LAKE MARLOW NORTHSHORE PARK, 7:05 p.m.\n-----------\n" +
                        longwx + "\n \n\nFENWICK at stonebridge, 1:10 p.m.\n-----------\n"
                        "Game-time temperature: 68 degrees. Wind blowing in from\ncenter field "
                        "at 9 m.p.h.\n \n\nNORTHGATE AT BELLHAVEN, 7:10 p.m.\n\n" +
                        std::string(400, 'b') + "\n \n"},
        {"5NHLWX.TSN", "BC-ADW;NHL-WEATHER\n\nOAKVALE AT MARROWHILL, 8 p.m.\n---\nCold.\n \n"},
    };
  }
};

TEST(StoryPages, StoriesOfEachKindBecomeTheirPages) {
  StorySite site;
  FirstStories first;
  site.run(first.stories());

  EXPECT_EQ(site.pages(),
            (std::vector<std::string>{"B_INJURY.Y01", "B_INJURY.Y02", "B_INJURY.Y03",
                                      "B_INJURY.Z01", "B_NEWS.000", "B_NEWS.001", "B_WEATH.A01",
                                      "B_WEATH.A02", "B_WEATH.D01"}));

  const std::vector<std::string>& r = first.rooks;
  EXPECT_EQ(site.s.read("B_INJURY.Y01"), "NATIONAL LEAGUE\n  Wendsday Injuries\n" + CREDITS +
                                             "*RAVENPORT ROOKS BAS\n" + r[0] + "\n" + r[1] +
                                             "\n" + r[2] + "\n" + r[3] + "\n(continues)");
  EXPECT_EQ(site.s.read("B_INJURY.Y02"), "NATIONAL LEAGUE\n   Injuries #2\n" + CREDITS +
                                             "*RAVENPORT ROOKS BAS\n" + r[4] + "\n" + r[5] +
                                             "\n" + r[6] + "\n" + r[7] + "\n");
  EXPECT_EQ(site.s.read("B_INJURY.Y03"), "NATIONAL LEAGUE\n   Injuries #3\n" + CREDITS +
                                             "*FENWICK FOXES\n" + first.foxes + "\n");
  EXPECT_EQ(site.s.read("B_INJURY.Z01"), "AMERICAN LEAGUE\n  Wendsday Injuries\n" + CREDITS +
                                             "*NORTHGATE OWLS\nFelix Amberley, shortstop, day "
                                             "to day.\n");

  // 200 characters to the last full stop are too few for a brief, 201 enough; a paragraph is
  // cut at 870 characters; the wire's "Next check" note is never a brief.
  EXPECT_EQ(site.s.read("B_NEWS.000"), "BASEBALL\n  Brief #1, 2:10PM\n" + CREDITS + first.brief);
  EXPECT_EQ(site.s.read("B_NEWS.001"),
            "COLL BASKETBALL\n  Brief #2, 2:10PM\n" + CREDITS + first.college);

  // The first weather text is cut at 500 characters before it is shortened; the third game
  // does not fit page 1 beside the other two. The site of the first is cut to 19.
  std::string longcut = first.longwx.substr(0, 500);
  std::string prose = longcut.substr(0, longcut.find("www"));
  EXPECT_EQ(site.s.read("B_WEATH.A01"),
            "BASEBALL\n    Weather-2pm\n" + CREDITS +
                "*LAKE MARLOW NORTHSH\n75F Wind out to LF 10MPH Humidity 50%. " +
                std::string(500 - prose.size(), 'w') +
                "\n*STONEBRIDGE\n68F Wind in from CF 9MPH\n");
  EXPECT_EQ(site.s.read("B_WEATH.A02"), "BASEBALL\n     Weather #2\n" + CREDITS + "*BELLHAVEN\n" +
                                            std::string(400, 'b') + "\n");
  EXPECT_EQ(site.s.read("B_WEATH.D01"),
            "NHL HOCKEY\n    Weather-2pm\n" + CREDITS + "*MARROWHILL\nCold.\n");
}

// The next stories: an NL report of one page takes the place of all three, a hockey story
// replaces the hockey page; an AL report without a whole entry, briefs without a brief and a
// baseball weather story without a whole game write nothing and delete nothing.
TEST(StoryPages, NextStoriesReplaceTheirOwnPagesOnly) {
  StorySite site;
  FirstStories first;
  site.run(first.stories());
  std::string al = site.s.read("B_INJURY.Z01"), news0 = site.s.read("B_NEWS.000"),
              news1 = site.s.read("B_NEWS.001"), mlb1 = site.s.read("B_WEATH.A01"),
              mlb2 = site.s.read("B_WEATH.A02");

  site.run({
      {"1NL.TSN", "BC-AAI;NL-INJURIES\n   RAVENPORT ROOKS -\n*Dario Mendez, pitcher, day to "
                  "day.\n"},
      {"2AL.TSN", "BC-AAI;AL-INJURIES\n   NORTHGATE OWLS -\n*Felix Amberley, shortstop, out\n"},
      {"3NEWS.TSN", "BC-AZH;BRIEFS\n=== BASEBALL ===\n" + filled("Short", 200) +
                        "\n \n===\nNext check " + filled("at 4 PM", 300) + "\n \n"},
      {"4WX.TSN", "BC-AAW;MLB-WEATHER\n\nFENWICK AT STONEBRIDGE, 1 pm\n---\nDry.\n"},
      {"5NHLWX.TSN", "BC-ADW;NHL-WEATHER\n\nDUNMORE AT KESTREL SHORE, 1 p.m.\n---\nWind from the "
                     "northwest.\n \n"},
  });

  EXPECT_EQ(site.pages(),
            (std::vector<std::string>{"B_INJURY.Y01", "B_INJURY.Z01", "B_NEWS.000", "B_NEWS.001",
                                      "B_WEATH.A01", "B_WEATH.A02", "B_WEATH.D01"}));
  EXPECT_EQ(site.s.read("B_INJURY.Y01"), "NATIONAL LEAGUE\n  Wendsday Injuries\n" + CREDITS +
                                             "*RAVENPORT ROOKS\nDario Mendez, pitcher, day to "
                                             "day.\n");
  EXPECT_EQ(site.s.read("B_INJURY.Z01"), al);
  EXPECT_EQ(site.s.read("B_NEWS.000"), news0);
  EXPECT_EQ(site.s.read("B_NEWS.001"), news1);
  EXPECT_EQ(site.s.read("B_WEATH.A01"), mlb1);
  EXPECT_EQ(site.s.read("B_WEATH.A02"), mlb2);
  EXPECT_EQ(site.s.read("B_WEATH.D01"),
            "NHL HOCKEY\n    Weather-2pm\n" + CREDITS + "*KESTREL SHORE\nWind from NW.\n");
}

// A full disk: three of the pages stand on a device that takes no byte. Each page cut short is
// named in ERRORS.LOG, since it goes out to the pagers all the same; the others are whole.
TEST(StoryPages, PagesCutShortByAFullDiskAreLogged) {
  StorySite site;
  for (const char* name : {"B_INJURY.Z01", "B_NEWS.001", "B_WEATH.D01"}) {
    ASSERT_EQ(symlink("/dev/full", site.s.path(name).c_str()), 0) << name;
  }
  FirstStories first;
  site.run(first.stories());
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "12/30 14:10 - Could not write B_INJURY.Z01.\r\n"
                                       "12/30 14:10 - Could not write B_NEWS.001.\r\n"
                                       "12/30 14:10 - Could not write B_WEATH.D01.\r\n");
  EXPECT_EQ(site.s.read("B_NEWS.000"), "BASEBALL\n  Brief #1, 2:10PM\n" + CREDITS + first.brief);
  EXPECT_EQ(site.s.read("B_INJURY.Y03"), "NATIONAL LEAGUE\n   Injuries #3\n" + CREDITS +
                                             "*FENWICK FOXES\n" + first.foxes + "\n");
}

}  // namespace
