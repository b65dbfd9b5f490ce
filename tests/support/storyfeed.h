// storyfeed.h: what the unit tests of the story dispatcher share.
//
// A FeedTest hands stories to `process` one at a time, as the intake does, in a scratch directory
// that is the current one for the test's length (the logs and pages land there), with the test
// clock standing in UTC at Saturday 12 April 1997, 09:05:33, the small team table of teams.h
// (NYY 1, BOS 2, LAD 3, CHC 4, NYM 5) and an empty game table whose today is that Saturday. Each
// story lies in a block of exactly its size and its NUL, so a read past the NUL is the
// sanitizer's to see. Afterwards the globals the dispatcher touches are back as a program starts with them: the
// team table empty, no game table, logflag and scoreChangeFlag 0.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "sports/feed/dispatch.h"
#include "sports/feed/scores.h"
#include "tests/support/capture.h"
#include "tests/support/clock.h"
#include "tests/support/gametable.h"
#include "tests/support/games.h"
#include "tests/support/scratch.h"
#include "tests/support/teams.h"

namespace testsupport {

class FeedTest : public testing::Test {
 public:
  static constexpr int32_t NOW = static_cast<int32_t>(APR12_0905);  // the stamp of a change

 protected:

  FeedTest() : in_(dir_.dir()), table_(mkdate(4, 12, 1997)) {
    setteams();
    sports::logflag = 0;
    sports::scoreChangeFlag = 0;
  }
  ~FeedTest() override {
    clearteams();
    sports::logflag = 0;
    sports::scoreChangeFlag = 0;
  }

  // take(story): process() on the story; returns what the console showed. The story as process
  // left it, all its bytes, is in `taken` afterwards.
  std::string take(const std::string& story) {
    std::unique_ptr<char[]> b(new char[story.size() + 1]);
    std::memcpy(b.get(), story.c_str(), story.size() + 1);
    std::string out = capturestdout([&] { sports::process(b.get()); });
    taken.assign(b.get(), story.size());
    return out;
  }

  // today(sport, v, h, seq): a game of the test's today between teams v and h, not started, with
  // no clock, as a story or the editor leaves a new one.
  static sports::game today(const char* sport, int v, int h, int seq) {
    sports::game g = makegame(sport, sports::today, seq, v, h);
    g.remain = -1;
    return g;
  }
  // find(sport, v): the stored game of the sport whose visiting team is v; null if there is none.
  static const sports::game* find(const char* sport, int v) {
    for (int i = 0; i < sports::gamecount; ++i) {
      const sports::game& g = sports::games[i];
      if (std::memcmp(g.sport, sport, 2) == 0 && g.visitteam == v) return &g;
    }
    return nullptr;
  }
  // errors(): ERRORS.LOG as it stands; "" when nothing went there.
  std::string errors() const { return dir_.read("ERRORS.LOG"); }

  std::string taken;
  TestClock clock_;  // first: the time zone is UTC before anything reads the clock
  Scratch dir_;
  InDir in_;
  GameTable table_;
};

}  // namespace testsupport
