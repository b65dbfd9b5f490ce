// pitchers.h: baseball pitchers and situation.
//
// A baseball score story carries, after "PITCHING:", a free-text paragraph: who pitches for each
// side, whether the pitchers are confirmed, who won and lost, and during play the runners on base
// and the outs. `getpitchers` turns it into the game's situation comment, its current pitchers and,
// when the story says so, its confirmed pitchers. `strcatn` is the bounded append that builds the
// comment.
#pragma once

#include "sports/core/game.h"

namespace sports {

// The situation texts: `base` by a set of bits (1 first, 2 second, 4 third; 8 nobody on), `out`
// by the number of outs (3 for none).
extern const char* const base[9];
extern const char* const out[4];

// getpitchers(p, f): reads the paragraph p (the story from "PITCHING:" on) into the baseball game
// f: rebuilds its comment, stores a pitcher that changed and sets its ticker then, and copies the
// current pitchers into the confirmed ones when p says they are confirmed. Cannot fail.
void getpitchers(const char* p, game* f);

// strcatn(d, s, len): appends s to the text in d, whose capacity counted from its start is len.
// The text already in d counts against len (a d without a NUL among its len characters is full);
// s is cut where the capacity ends, and the NUL is written only if room is left for it. Returns d.
char* strcatn(char* d, const char* s, int len);

}  // namespace sports
