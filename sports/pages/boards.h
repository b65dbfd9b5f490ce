// boards.h: the boards and the output schedule.
//
// `dump` rewrites the ticker, the boards and the game lists from the table at every beep;
// `scoreboardclear` starts the score board afresh at the new day.
#pragma once

namespace sports {

// dump(): writes every page file from the table.
void dump();

// scoreboardclear(): sets the status of games in play or changed recently back to 0.
void scoreboardclear();

}  // namespace sports
