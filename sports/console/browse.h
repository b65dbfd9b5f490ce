// browse.h: the browse keys of the operator console.
//
// The operator steps through the game table with "+" and "-", one game at a time, or with "*" and
// "/", one group of games (the same day and sport) at a time, and each step shows the game it
// lands on; D deletes that game and M changes it. The browse index stands where the keys left it;
// when the table shrinks under it (pruning, a deletion, a sport kill) the keys work on the last
// game, never on a record past the games in use.
#pragma once

namespace sports {

// browse(key): the browse key "+", "-", "*" or "/": the next or previous game, or the first game
// past the group of the browsed one in either direction, then the GAME line and the game. With no
// games it says so instead. Any other key does nothing.
void browse(int key);

// deletebrowsed(): the D key: asks for and deletes the browsed game, unless the index stands on
// game 0.
void deletebrowsed();

// editbrowsed(): the M key: changes a field of the browsed game, when there are games.
void editbrowsed();

// browsereset(): the index back on game 0, as at the start. For tests.
void browsereset();

}  // namespace sports
