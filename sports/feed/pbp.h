// pbp.h: play-by-play capture.
//
// Score stories of baseball, football and hockey carry running text about the latest play. The
// three extractors cut one paragraph out of a story body, clean it to at most 150 printable
// characters and append it under a one-line heading that names the game to the page B_PBP.OUT.
// `findAndSkip` is the extractors' search.
#pragma once

#include "sports/core/game.h"

namespace sports {

constexpr int PBPSIZE = 150;  // characters of play text an entry holds at most

// getaapbp(s, f): the baseball extractor; s is the story from "PITCHING:" on, f the game. Skips the
// PITCHING: line and the one after it (and a "National "/"American " league line), then writes the
// paragraph that ends at CR, blank, CR. Traces every step to Flat.log. Cannot fail.
void getaapbp(const char* s, const game* f);

// getfpbp(s, headline, f): the football extractor; s is the story body, headline "NFL FOOTBALL" or
// "COLLEGE FOOTBALL". Writes the paragraph after " QUARTER\r \r"; a control character in it drops
// the entry with an error line. Cannot fail.
void getfpbp(const char* s, const char* headline, const game* f);

// getadpbp(s, headline): the hockey extractor; s is the story body, headline "NHL HOCKEY". Writes
// the first goal or note of the story, headed by the start of its line. Cannot fail.
void getadpbp(const char* s, const char* headline);

// putpbp(s, headline): appends s and a LF to B_PBP.OUT, creating the file first with the headline
// and the title line. A file that cannot be created or opened costs the line and an error line;
// so does a line that does not reach the file whole (a full disk): "Could not write PPFILE!". A
// page that such a write made without its headline gets the headline (this call's) before the
// next line, while it is still empty.
void putpbp(const char* s, const char* headline);

// findAndSkip(s, d): the place just after the first exact occurrence of d in s, or null.
const char* findAndSkip(const char* s, const char* d);

}  // namespace sports
