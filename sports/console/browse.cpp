// browse.cpp: the browse keys of the operator console.
//
// The browse index (the loop's `game`, not a game record) and the copy of the browsed game
// that the group keys compare with. The texts printed here ("no games", the GAME line) are what
// operators know, line ends included; they are kept exactly.
#include "sports/console/browse.h"

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "sports/console/editor.h"
#include "sports/core/game.h"

namespace sports {
namespace {

// The state of the browse keys, one instance.
struct Browse {
  int16_t game = 0;            // browse index: the game the keys stand on
  sports::game currentgame{};  // copy of the browsed game for the group keys
};

Browse view;

// clampindex(): after the table shrank under the index, the index stands on the last game.
void clampindex() {
  if (view.game >= gamecount) view.game = gamecount > 0 ? gamecount - 1 : 0;
}

// showbrowsed(): the GAME line and the browsed game.
void showbrowsed() {
  platform::cprintf("\n\r\n\rGAME %03d/%03d\n\r", view.game, gamecount);
  showgame(&games[view.game]);
}

// samegroup(g, h): true if two games share day and sport.
bool samegroup(const game& g, const game& h) {
  return datecmp(g.day, h.day) == 0 && std::memcmp(g.sport, h.sport, sizeof g.sport) == 0;
}

}  // namespace

// With no games the keys say so, "+" with a line end and the others without, as the key table
// has it.
void browse(int key) {
  clampindex();
  if (gamecount == 0) {
    platform::cputs(key == '+' ? "no games\r\n" : "no games");
    return;
  }
  switch (key) {
    case '+':
      if (view.game < gamecount - 1) ++view.game;
      break;
    case '-':
      if (view.game > 0) --view.game;
      break;
    case '*':
      view.currentgame = games[view.game];
      while (view.game < gamecount - 1 && samegroup(games[view.game], view.currentgame)) {
        ++view.game;
      }
      break;
    case '/':
      view.currentgame = games[view.game];
      while (view.game > 0 && samegroup(games[view.game], view.currentgame)) --view.game;
      break;
    default:
      return;
  }
  showbrowsed();
}

void deletebrowsed() {
  clampindex();
  if (view.game != 0) deletegame(view.game);
}

void editbrowsed() {
  clampindex();
  if (gamecount != 0) edit(&games[view.game]);
}

void browsereset() { view = Browse{}; }

}  // namespace sports
