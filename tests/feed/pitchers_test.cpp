// pitchers_test.cpp: the pitcher reader and the bounded append that builds its comment.
//
// Each case reads one paragraph, the story from "PITCHING:" on as the dispatcher hands it over,
// into a baseball game whose pitchers and comment were set by an earlier story, and checks what
// it leaves: the comment, the current and the confirmed pitchers, `confirmed` and the ticker.
#include "sports/feed/pitchers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/games.h"

namespace {

using sports::game;

// fixed(text, n): a fixed-width field of n characters holding text, NUL-padded, cut at n.
std::string fixed(const std::string& text, size_t n) {
  std::string f = text.substr(0, n);
  f.resize(n, '\0');
  return f;
}

// text(field, n): the text of a fixed-width field: up to its first NUL, or all n characters.
std::string text(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

// earlier(): a baseball game in play whose pitchers OLDV and OLDH and comment an earlier story
// set, none confirmed, off the ticker.
game earlier() {
  game g = testsupport::makegame("AA", testsupport::mkdate(4, 12, 1997), 101, 1, 2);
  g.status = 1;
  g.remain = -1;
  testsupport::settext(g.visitpitch, "OLDV");
  testsupport::settext(g.homepitch, "OLDH");
  testsupport::settext(g.comment, "old comment");
  return g;
}

TEST(Getpitchers, ParagraphsGiveCommentPitchersAndConfirmation) {
  struct Case {
    const char* paragraph;  // after "PITCHING: "
    const char* comment;    // 20 characters have no terminator
    const char* visit;      // the pitchers afterwards
    const char* home;
    bool confirmed;
    bool copied;            // the confirmed pitchers are copies of the current ones
    bool ticker;
  } cases[] = {
      // paragraph, comment, visiting and home pitcher, confirmed, copied, ticker
      {"NYY - J. SMITH (4-2) VS. BOS - K. JONES (3-3), bases loaded with two out",
       "Bases Ld, 2 Outs", "SMITH", "JONES", false, false, true},
      {"none on and no out in the fifth", "None On, No Outs", "OLDV", "OLDH", false, false, false},
      {"runners on first and third", "Men on 1&3", "OLDV", "OLDH", false, false, false},
      {"one out in the ninth", "1 Out", "OLDV", "OLDH", false, false, false},
      {"runners ON FIRST AND SECOND", "Men on 1&2", "OLDV", "OLDH", false, false, false},
      {"runner at\r\nsecond,  one\tout", "Man on 2nd, 1 Out", "OLDV", "OLDH", false, false,
       false},
      {"runners on second and third, none out", "Men on 2&3, No Outs", "OLDV", "OLDH", false,
       false, false},
      {"a runner at third", "Man on 3rd", "OLDV", "OLDH", false, false, false},
      {"J. Smith starts for the visitors, one out", "Smith STARTS", "OLDV", "OLDH", false, false,
       false},
      {"Smith STARTS and the game is JUST UNDER WAY", "Smith STARTSGame jus", "OLDV", "OLDH",
       false, false, false},
      // STARTS without a blank before it: at the start of a line, after a bracket
      {"ON THIRD, Smith\rSTARTS; Jones (3-3)STARTS", "Man on 3rd", "OLDV", "OLDH", false, false,
       false},
      {"NYY - WP: J. Smith (10-2) VS. BOS - LP: K. Jones (3-8)", "", "WP:Smith", "LP:Jones", false,
       false, true},
      // no first name: the surname is skipped as one, and VS is taken for the name
      {"NYY - Smith VS. BOS - Jones", "", "VS", "OLDH", false, false, true},
      {"NYY - J. ABCDEFGHIJKLMNOPQRST VS. BOS - WP: K. ABCDEFGHIJKLMNOPQRST", "",
       "ABCDEFGHIJKLMNOP", "WP:ABCDEFGHIJKLM", false, false, true},
      {"NYY - J. OLDV VS. BOS - K. OLDH", "", "OLDV", "OLDH", false, false, false},
      {"NYY - J. NEWV and no VS", "", "NEWV", "OLDH", false, false, true},
      {"NYY - R. ASH (6-3) VS. BOS - P. DELA (5-4)\rPITCHERS CONFIRMED", "Pitchers confirmed",
       "ASH", "DELA", true, true, true},
      {"NYY - R. ASH VS. BOS - P. DELA, pitcher's   confirmed", "Pitchers confirmed", "ASH",
       "DELA", true, true, true},
      // no '-': no pitchers are read, and none are copied
      {"pitchers confirmed, no names", "Pitchers confirmed", "OLDV", "OLDH", true, false, false},
      // no "VS.": the home pitcher is not read, and none are copied
      {"NYY - R. ASH, pitchers confirmed", "Pitchers confirmed", "ASH", "OLDH", true, false, true},
  };
  for (const Case& c : cases) {
    game g = earlier();
    const game before = g;
    const std::string p = std::string("PITCHING: ") + c.paragraph + "\r";
    sports::getpitchers(p.c_str(), &g);
    EXPECT_EQ(text(g.comment, 20), c.comment) << c.paragraph;
    EXPECT_EQ(std::string(g.visitpitch, 16), fixed(c.visit, 16)) << c.paragraph;
    EXPECT_EQ(std::string(g.homepitch, 16), fixed(c.home, 16)) << c.paragraph;
    EXPECT_EQ(g.confirmed, c.confirmed ? 1 : 0) << c.paragraph;
    EXPECT_EQ(std::string(g.visitcpitch, 16), fixed(c.copied ? c.visit : "", 16))
        << c.paragraph;
    EXPECT_EQ(std::string(g.homecpitch, 16), fixed(c.copied ? c.home : "", 16)) << c.paragraph;
    EXPECT_EQ(g.ticker, c.ticker ? 1 : 0) << c.paragraph;
    // Nothing else of the game changes.
    std::memcpy(g.comment, before.comment, sizeof g.comment);
    std::memcpy(g.visitpitch, before.visitpitch, sizeof g.visitpitch);
    std::memcpy(g.homepitch, before.homepitch, sizeof g.homepitch);
    std::memcpy(g.visitcpitch, before.visitcpitch, sizeof g.visitcpitch);
    std::memcpy(g.homecpitch, before.homecpitch, sizeof g.homecpitch);
    g.confirmed = before.confirmed;
    g.ticker = before.ticker;
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << c.paragraph;
  }
}

// Story after story about one game: each rebuilds the comment, a confirmation copies the
// pitchers of its own story, and one without leaves the copies and `confirmed` as they were.
TEST(Getpitchers, LaterStoriesRebuildTheCommentAndConfirmAgain) {
  struct Step {
    const char* paragraph;
    const char* comment, *visit, *home, *cvisit, *chome;
  } steps[] = {
      {"NYY - A. ONE VS. BOS - B. TWO, pitchers confirmed, one out",
       "1 OutPitchers confir", "ONE", "TWO", "ONE", "TWO"},
      {"NYY - C. THREE VS. BOS - D. FOUR", "", "THREE", "FOUR", "ONE", "TWO"},
      {"NYY - E. FIVE VS. BOS - F. SIX. PITCHERS CONFIRMED", "Pitchers confirmed", "FIVE", "SIX",
       "FIVE", "SIX"},
      {"NYY - E. FIVE VS. BOS - F. SIX, two out", "2 Outs", "FIVE", "SIX", "FIVE", "SIX"},
  };
  game g = earlier();
  for (const Step& s : steps) {
    const std::string p = std::string("PITCHING: ") + s.paragraph + "\r";
    sports::getpitchers(p.c_str(), &g);
    EXPECT_EQ(text(g.comment, 20), s.comment) << s.paragraph;
    EXPECT_EQ(std::string(g.visitpitch, 16), fixed(s.visit, 16)) << s.paragraph;
    EXPECT_EQ(std::string(g.homepitch, 16), fixed(s.home, 16)) << s.paragraph;
    EXPECT_EQ(std::string(g.visitcpitch, 16), fixed(s.cvisit, 16)) << s.paragraph;
    EXPECT_EQ(std::string(g.homecpitch, 16), fixed(s.chome, 16)) << s.paragraph;
    EXPECT_EQ(g.confirmed, 1) << s.paragraph;
  }
}

TEST(Strcatn, AppendsWithinTheCapacity) {
  struct Case {
    const char* before;  // the text in the 20-character buffer, or null for a full buffer
    const char* add;
    std::string want;    // the 20 characters afterwards, up to the first NUL
    bool terminated;
  } cases[] = {
      {"", "Bases Ld", "Bases Ld", true},
      {"Bases Ld", ", ", "Bases Ld, ", true},
      {"Smith STARTS", "Game just under way", "Smith STARTSGame jus", false},
      {"0123456789012345678", "X", "0123456789012345678X", false},  // exactly full: no NUL
      {"0123456789012345678", "", "0123456789012345678", true},
      {nullptr, "more", "ABCDEFGHIJKLMNOPQRST", false},              // full: nothing added
  };
  for (const Case& c : cases) {
    char buf[24];
    std::memset(buf, '#', sizeof buf);
    if (c.before != nullptr) {
      std::strcpy(buf, c.before);
    } else {
      std::memcpy(buf, "ABCDEFGHIJKLMNOPQRST", 20);
    }
    EXPECT_EQ(sports::strcatn(buf, c.add, 20), buf);
    EXPECT_EQ(std::string(buf, strnlen(buf, 20)), c.want) << c.add;
    EXPECT_EQ(strnlen(buf, 20) < 20, c.terminated) << c.add;
    // Nothing behind the capacity is touched.
    EXPECT_EQ(std::string(buf + 20, 4), "####") << c.add;
  }
}

}  // namespace
