// editor.h: the game viewer and editor of the operator console.
//
// The operator at the console of the running program shows, adds, changes and deletes games,
// removes every game of one sport and prunes the table up to a typed date. Keys are read without
// echo and echoed here; every change is made directly in the game table. While a prompt waits the
// main loop stands still. When no key can come any more (the end of a piped input) every prompt
// ends as if ESC had been pressed.
#pragma once

#include "sports/core/game.h"

namespace sports {

constexpr int FIELDCOUNT = 28;  // editable fields, numbered 1 to FIELDCOUNT

// The labels of the editable fields; entry i is field number i + 1.
extern const char* const fields[FIELDCOUNT];

// showgame(g): prints the game record as the game screen. A null g prints nothing.
void showgame(const game* g);

// readline(b, len): reads one line of at most len - 1 characters from the keyboard into b, echoing
// it. Returns 0 on Enter, with b a terminated text; 1 on ESC or at the end of the keys, with b
// holding nothing usable. With len below 1 it returns 0 at once and leaves b alone.
int readline(char* b, int len);

// addgame(): asks for a new game's sport, date and rotation number and inserts it. Adds nothing
// when the table is full or the operator presses ESC at any prompt.
void addgame();

// edit(g): asks for a field number and a new value and changes that field of the stored game that
// matches g in the game order, then shows it. g may point into the table. Changes nothing on ESC,
// on a field number outside 1 to FIELDCOUNT, or when no stored game matches.
void edit(const game* g);

// deletegame(index): shows the game at index, asks, and removes it on Y or y. ("delete" in the
// operator's vocabulary; the name is a C++ keyword.) An index outside the games in use does
// nothing.
void deletegame(int index);

// killsport(): asks for a two-letter sport code and removes every game of that sport.
void killsport();

// doprune(): asks for a date "MM/DD/YYYY" and removes every game dated before it.
void doprune();

}  // namespace sports
