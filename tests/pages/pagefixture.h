// pagefixture.h: what the tests of the page writers share.
//
// Every test starts in a scratch directory of its own with an empty game table, a small team
// table, the default credit lines, UTC and a standing test clock on 31 December 2026, so the page
// files it writes can be compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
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

// The team numbers of the fixture's team table.
enum Team { NUL = 0, YANK, RSOX, METS, CUBS, LA };

using testsupport::setvalue;

// newgame(sport, mon, day, year, seq): a game between teams 1 and 2, not started, no clock.
inline game newgame(const char* sport, int mon, int day, int year, int seq) {
  game g = testsupport::makegame(sport, testsupport::mkdate(mon, day, year), seq, 1, 2);
  g.remain = -1;
  return g;
}

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    at(12, 0, 0);
    table_ = std::make_unique<game[]>(sports::MAXGAMES);
    sports::games = table_.get();
    sports::gamecount = 0;
    sports::today = testsupport::mkdate(12, 31, 2026);
    testsupport::clearteams();
    const char* codes[] = {"000", "NYY", "BOS", "NYM", "CHC", "LAD"};
    const char* shorts[] = {"NUL?", "Yank", "RSox", "Mets", "Cubs", "LA  "};
    for (int i = 0; i < 6; ++i) {
      std::memcpy(sports::teamcodes[i], codes[i], 3);
      std::memcpy(sports::shortteams[i], shorts[i], 4);
    }
    sports::teamcount = 6;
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

  std::string read(const std::string& name) const { return dir_.read(name); }
  bool exists(const std::string& name) const { return dir_.exists(name); }
  void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
  const testsupport::Scratch& dir() const { return dir_; }

 private:
  testsupport::TestClock clock_;
  testsupport::Scratch dir_;
  testsupport::InDir in_{dir_.dir()};
  std::unique_ptr<game[]> table_;
};

}  // namespace pagetest
