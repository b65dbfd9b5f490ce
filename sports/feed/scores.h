// scores.h: the score line of a score story and what it changes.
//
// A score story (types E, P, F, Q and R) holds a score line in its slug:
//
//     +VVV:HHH*vvvhhhssRmm:ss       team codes, scores and status in fixed columns, clock
//
// `scorestory` reads it, finds the game it is about or makes one for a sport that allows it, and
// puts the scores, status and clock into that game. The dispatcher then hands the story body on.
#pragma once

#include "sports/core/game.h"

namespace sports {

// Set by `scorestory` when the story changed a score of its game, cleared when it begins.
extern int scoreChangeFlag;

// scorestory(slug): reads the score line of the slug (the story's first line, ended by a NUL; its
// sport code at slug + 3) as today's game of that sport, finds the stored game by sport, day and
// visiting team, in the story's orientation and then in the other, or makes a new game when the
// sport allows it (with the console line), and applies the scores, status and clock to the
// stored game, which keeps its own orientation. Returns the stored game, or null when the story
// changes none: a marker of the line missing, the clock without its ':' or a full table (each of
// these two with an error line), no game found and none to be made. Never reads past the NUL.
game* scorestory(const char* slug);

}  // namespace sports
