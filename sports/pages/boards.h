// boards.h: the ticker, the score board and the finals board.
//
// At every beep the schedule (pages/schedule.h) writes the ticker from box 0 on, the finals board
// files B_FINALS.000 and up and the score board B_SCORE.OUT. On the first beep of each day the
// ticker and the score board show the title block instead of games. `scoreboardclear` starts the
// score board afresh at the new day.
#pragma once

#include "sports/core/game.h"

namespace sports {

// tickercheck(g): the game's ticker flag; non-zero when it has news for the ticker page.
int tickercheck(const game* g);

// boardcheck(g): 1 when the game is in play (status 1 to 95), or when its status changed at most
// 300 seconds ago; a game whose status never changed (when 0) only while in play. Else 0.
int boardcheck(const game* g);

// ticker(): the ticker page series from box `box` on: the games with news, sorted, under a heading
// with the time of day; their flags are cleared. With no news, the title block while `copyright`
// is set, else nothing. Leaves `box` one above the last page written, at least one above where it
// was, so the ticker always owns its first number. A page that cannot be written is reported by
// bdump.
void ticker();

// scoreboard(fname): writes the score board, the games in play and those that changed in the last
// five minutes, to fname; the title block instead while `copyright` is set. With no such game the
// file is left as it was. A file that cannot be created is reported with error().
void scoreboard(const char* fname);

// finalboard(): writes every final game of the table to B_FINALS.000 and up, a new file once one
// holds 900 characters. With no final game no file is written. A file that cannot be created is
// reported with error(); the games meant for it are lost, the next file keeps its number.
void finalboard();

// scoreboardclear(): sets the status of every game for which boardcheck holds back to 0, so that
// games in play or changed in the last five minutes start the new day as not started.
void scoreboardclear();

}  // namespace sports
