// pages.h: what the tests of the page writers share, the game pages' and the story pages'.
//
// Every test runs in a scratch directory of its own, the current one for its length, with UTC and
// a standing test clock, so the page files it writes can be compared byte for byte. Pages, the
// fixture of the game pages (lists, boards), adds an empty game table, the team table of
// tests/support/teams.h, the default credit lines and the clock on 31 December 2026; PageTest,
// the fixture of the story pages, adds credit lines of its own (the first with a "%%", which a
// page shows as "%") and the clock on 30 December 2026; story() turns lines written with "\n"
// into the wire's CR-ended lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "sports/core/teams.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lists.h"
#include "tests/support/clock.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"
#include "tests/support/teams.h"

namespace pagetest {

using sports::game;

constexpr int32_t MIDNIGHT = 1798675200;  // Thu 31 Dec 2026 00:00:00 UTC

// The team numbers of the team table (testsupport::setteams).
enum Team { NUL = 0, YANK, RSOX, DODG, CUBS, METS };

using testsupport::setvalue;

// The two credit lines of PageTest as a page shows them, with their line ends.
const std::string CREDITS = "(c) 100% Test\nCall 555-0199\n";

// newgame(sport, mon, day, year, seq): a game between teams 1 and 2, not started, no clock.
inline game newgame(const char* sport, int mon, int day, int year, int seq) {
  game g = testsupport::makegame(sport, testsupport::mkdate(mon, day, year), seq, 1, 2);
  g.remain = -1;
  return g;
}

// setclock(year, mon, day, hour, min): the test clock at that time of the test's time zone.
inline void setclock(int year, int mon, int day, int hour, int min) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_isdst = -1;
  platform::settestclock(platform::mktm(tm));
}

// story(text): the text with every "\n" made a CR, as the wire ends its lines.
inline std::string story(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

// The scratch directory both fixtures work in, and the page files of one kind in it: those whose
// names begin with the prefix the fixture is made with.
class PageDir : public testing::Test {
 protected:
  explicit PageDir(std::string prefix = "") : prefix_(std::move(prefix)) {}

  std::string read(const std::string& name) const { return dir_.read(name); }
  bool exists(const std::string& name) const { return dir_.exists(name); }
  void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
  const testsupport::Scratch& dir() const { return dir_; }

  // pages(): the names of the directory that begin with the prefix, sorted.
  std::vector<std::string> pages() const {
    std::vector<std::string> names;
    for (const std::string& n : dir_.list()) {
      if (n.rfind(prefix_, 0) == 0) names.push_back(n);
    }
    return names;
  }
  // clear(): deletes them, so the next case of a table starts without pages.
  void clear() const {
    for (const std::string& n : pages()) std::remove(n.c_str());
  }

  testsupport::TestClock clock_;  // UTC, and the real clock again once the test is over
  testsupport::Scratch dir_;
  testsupport::InDir in_{dir_.dir()};

 private:
  std::string prefix_;
};

// The game pages' fixture.
class Pages : public PageDir {
 protected:
  void SetUp() override {
    at(12, 0, 0);
    table_ = std::make_unique<game[]>(sports::MAXGAMES);
    sports::games = table_.get();
    sports::gamecount = 0;
    sports::today = testsupport::mkdate(12, 31, 2026);
    testsupport::setteams();
    sports::c1str = sports::C1DEFAULT;
    sports::c2str = sports::C2DEFAULT;
    sports::copyright = 0;
    sports::box = 0;
    sports::linecount = 0;
    sports::bzap();
  }
  void TearDown() override {
    sports::games = nullptr;
    sports::gamecount = 0;
    testsupport::clearteams();
  }

  // at(hour, min, sec, hund): the clock stands at that time of 31 December 2026.
  void at(int hour, int min, int sec, int hund = 0) {
    clock_.set(MIDNIGHT + hour * 3600 + min * 60 + sec, hund * 10000000L);
  }
  static int32_t stamp(int hour, int min, int sec) {
    return MIDNIGHT + hour * 3600 + min * 60 + sec;
  }

  // add(g): appends a game to the table (tests add them in game order).
  game& add(const game& g) {
    sports::games[sports::gamecount] = g;
    return sports::games[sports::gamecount++];
  }

 private:
  std::unique_ptr<game[]> table_;
};

// The story pages' fixture; made with the prefix of the pages its story writes.
class PageTest : public PageDir {
 protected:
  explicit PageTest(std::string prefix = "") : PageDir(std::move(prefix)) {}
  void SetUp() override {
    sports::c1str = "(c) 100%% Test";
    sports::c2str = "Call 555-0199";
    setclock(2026, 12, 30, 14, 10);  // a Wednesday
  }
  void TearDown() override {
    sports::c1str = sports::C1DEFAULT;
    sports::c2str = sports::C2DEFAULT;
  }
};

}  // namespace pagetest
