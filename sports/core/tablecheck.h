// tablecheck.h: the table check.
//
// `checkcookie` checks and repairs every game in use and reports on the console; a CheckWatch
// lets a caller that changes one game at a time (the odds reader) have it look at that game
// alone.
#pragma once

#include "sports/core/game.h"

namespace sports {

// checkcookie(s): the table check, not only of the cookies: checks and repairs every game in use; s
// names the calling place in the console messages. Returns 0; no caller uses the result. Inside a
// CheckWatch it looks only at the games that can have changed, with the same reports and repairs.
int checkcookie(const char* s);

// CheckWatch: while one is open, the table check trusts its caller's word that between two checks
// nothing in the table changes but the game named by checkfocus (or inserted and named by
// checkinserted). The first check in a watch looks at every game; each later one only at the game
// in focus, the games in focus since the last check and those the last check could not make sound
// (a repaired date that is still no valid date, say, when the clock stands outside the years the
// check accepts), which are the only games the whole check could report on. So its reports, their
// order and its repairs are those of the whole check. A change to the table the caller did not
// name (removing a game, another game's fields) breaks the promise; a changed team count, table
// or number of games in use makes the next check a whole one again. Watches nest: only the
// outermost one counts. The odds reader holds one over a whole file.
class CheckWatch {
 public:
  CheckWatch();
  ~CheckWatch();
  CheckWatch(const CheckWatch&) = delete;
  CheckWatch& operator=(const CheckWatch&) = delete;
};

// checkfocus(index): the caller is working on games[index] now and may change any of its fields
// until the next call; the game in focus before stays under watch up to the next check. An index
// outside the games in use makes the next check a whole one. Outside a watch it does nothing.
void checkfocus(int index);

// checkinserted(index): gameinsert has just put a game at games[index] and moved those behind it
// up one place; the new game is in focus. Outside a watch it does nothing.
void checkinserted(int index);

}  // namespace sports
