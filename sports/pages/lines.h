// lines.h: the game line formatters.
//
// Every game on a box page is an entry of two lines, visiting team then home team, and four for
// baseball, whose last two carry the pitchers. What an entry shows depends on the sport and on
// the state of the game: before it, the rotation number, start time and betting lines; during
// it, the score, the clock and the CRIS line; after it, the final score. The formatters here
// write one entry each through bprintf; the four dispatchers pick the formatter for a game and a
// kind of page by the page layout of its sport (core/sporttable.h); linecmp gives the order of
// the entries of the game lists. The line layouts are what the pagers show: keep every format
// character for character.
#pragma once

#include <cstdint>

#include "sports/core/game.h"

namespace sports {

constexpr int LINESTRSIZE = 10;  // room for a linestr text: the marker, 8 characters, the NUL
constexpr int FLATTIMESIZE = 5;  // room for a flattime text: 4 characters and the NUL

// The sportsbook of each line slot.
constexpr int CRIS = 0;
constexpr int PINN = 1;
constexpr int HILT = 2;
constexpr int MIRA = 3;

// linestr(buffer, l): the display text of one line value in buffer (LINESTRSIZE bytes), which it
// returns: "*" when the line changed within the last hour (never for a line not set), then the
// value without its leading white space, read within its 8 characters. Cannot fail.
char* linestr(char* buffer, const line* l);

// maketime(time): the first 5 characters of a start time text with the white space among them
// left out. The text lives in one static buffer that the next call overwrites. Cannot fail.
const char* maketime(const char* time);

// flattime(time, buffer): a clock text of at most 4 characters in buffer (FLATTIMESIZE bytes),
// which it returns: within the first 5 characters of time, white space, the hour digits, one ":",
// the minute digits; a missing part counts as 0. An hour below 10 gives "7:05", others "1230".
// Cannot fail; a text too long for the 4 characters is cut.
char* flattime(const char* time, char* buffer);

// priority(status): 3 for a game in progress, 4 for one not started, 5 for a final game.
int priority(int16_t status);

// linecmp(a, b): the order of two entries of `lines` (pages/lists.h), each argument pointing at a
// game pointer, as qsort wants: sport code, date, priority, rotation number (0 last), visiting
// team, home team. Negative, 0 or positive.
int linecmp(const void* a, const void* b);

// The dispatchers. Each writes the entry of one game for one kind of page.
// printline(g): ticker and yesterday's finals, by sport and state; a game with team 0 is skipped.
void printline(const game* g);
// printfutureline(g): current-games and coming-games pages, by sport; never skips.
void printfutureline(const game* g);
// printnoscoreline(g): today's games without scores, by sport; a game with team 0 is skipped.
void printnoscoreline(const game* g);
// printsupp(g): the supplement pages, the Pinn, Hilt and Mira lines; never skips.
void printsupp(const game* g);
// twobooksupplement(sport): the supplement entries of the sport at sport (two letters) show two
// books, Pinn and Hilt, not three.
bool twobooksupplement(const char* sport);

// The formatters. Each writes one whole entry of one game through bprintf. Cannot fail.
void putline(const game* g);           // not started: rotation, start time, CRIS
void putabline(const game* g);         // pro football not started
void putfutureabline(const game* g);   // pro football coming: weekday, opening and CRIS
void putfuturebbline(const game* g);   // basketball coming: opening and CRIS
void putfutureadline(const game* g);   // hockey coming: as basketball
void putafline(const game* g);         // college football: opening, CRIS and Pinn, marked
void putgame(const game* g);           // in progress: quarter and clock
void putbkgame(const game* g);         // pro basketball in progress
void putbkcgame(const game* g);        // college basketball in progress: half and clock
void putbkfgame(const game* g);        // basketball final
void putfgame(const game* g);          // final, with the end state
void putabgame(const game* g);         // pro football final
void puthline(const game* g);          // hockey not started
void puthgame(const game* g);          // hockey in progress: period
void puthfgame(const game* g);         // hockey final
void puthnoscoreline(const game* g);   // hockey on today's pages, CRIS marked
void putnoscoreline(const game* g);    // every other sport on today's pages, CRIS marked
void putaaline(const game* g);         // baseball not started: opening and CRIS, pitchers
void putaagame(const game* g);         // baseball in progress: inning, pitchers
void putaafgame(const game* g);        // baseball final, confirmed pitchers or the comment
void putsupp2(const game* g);          // supplement, college basketball: Pinn and Hilt
void putsupp3(const game* g);          // supplement, every other sport: Pinn, Hilt and Mira

// The pitcher lines, lines 3 and 4 of a baseball entry; two empty lines when a pitcher is
// missing. putpitchers(g): the two starting pitchers. putfinalpitchers(g): the confirmed
// pitchers over the starters when confirmed, else the starters and the comment.
void putpitchers(const game* g);
void putfinalpitchers(const game* g);

}  // namespace sports
