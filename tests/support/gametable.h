// gametable.h: the program's game table, lent to one unit test.
//
// A GameTable points the global table at MAXGAMES zero-filled records of its own, as the program
// takes them at start, with no game in use and `today` set; when it goes, the table is gone again
// (no records, none in use, `today` zero). add() stores games at their place in game order, the
// way the program does; append() behind the others, in any order a test needs. It calls the
// program's own code, so only the unit tests, which link it, can use it. Nothing here needs
// GoogleTest.
#pragma once

#include <memory>
#include <vector>

#include "sports/core/game.h"

namespace testsupport {

class GameTable {
 public:
  // GameTable(day): an empty table, and `today` is day. Cannot fail.
  explicit GameTable(sports::date day) : block_(new sports::game[sports::MAXGAMES]()) {
    sports::games = block_.get();
    sports::gamecount = 0;
    sports::today = day;
  }
  ~GameTable() {
    sports::games = nullptr;
    sports::gamecount = 0;
    sports::today = sports::date{};
  }
  GameTable(const GameTable&) = delete;
  GameTable& operator=(const GameTable&) = delete;

  // add(g): stores a copy of g at its place in game order and returns the stored copy; null when
  // the table is full.
  sports::game* add(const sports::game& g) {
    if (sports::gamecount >= sports::MAXGAMES) return nullptr;
    return sports::gameinsert(&g);
  }
  // append(g): stores a copy of g behind the games in use, in no order but the caller's, as a
  // dump's reload does; returns the stored copy, or null when the table is full.
  sports::game* append(const sports::game& g) {
    if (sports::gamecount >= sports::MAXGAMES) return nullptr;
    sports::games[sports::gamecount] = g;
    return &sports::games[sports::gamecount++];
  }
  // inuse(): copies of the games in use, in table order.
  std::vector<sports::game> inuse() const {
    return std::vector<sports::game>(sports::games, sports::games + sports::gamecount);
  }

 private:
  std::unique_ptr<sports::game[]> block_;
};

}  // namespace testsupport
