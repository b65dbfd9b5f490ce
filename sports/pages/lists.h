// lists.h: the game list pages.
//
// The bulk of the box pages are lists of the games of one sport or one baseball league: the
// current games with their opening and current lines, grouped by date; today's games; the coming
// baseball games; yesterday's finals; and the supplement with the lines of three more books. Each
// builder gathers the games its tests pick, writes as many box pages as they need from `box` on,
// breaking pages at about 870 characters, and leaves `box` at the next free number. A list with
// no game writes nothing and takes no number. A page that cannot be written is reported by bdump
// and the list goes on with the next number.
#pragma once

#include "sports/core/game.h"

namespace sports {

constexpr int MAXLINES = 200;  // capacity of the working list `lines`

// The working list of one page series: the games a builder (or the ticker) picked, and their
// count. Each series fills it afresh.
extern game* lines[MAXLINES];
extern uint16_t linecount;

// sortlines(): sorts the first linecount entries of `lines` by linecmp (pages/lines.h); equal
// entries may come out in either order.
void sortlines();

// The arguments shared by the builders: `title` is line 1 of every page; `page1` the title of the
// first page (printed as it stands); `page2` that of the later pages, a format with the page
// number (2, 3, ...) as its one argument; `sport` a text of sport codes; `league` 0 for every game
// of the sport, else the box letter a game must have.

// currentgames: the games of today and later with a rotation number and not suppressed, sorted,
// in groups under a line with the weekday and date; entries by printfutureline.
void currentgames(const char* title, const char* page1, const char* page2, const char* sport,
                  char league);
// futuregames: the games after today with a rotation number, a Pinn line and not suppressed,
// sorted; entries by printfutureline.
void futuregames(const char* title, const char* page1, const char* page2, const char* sport,
                 char league);
// finalgames: the final games of days before today, sorted; entries by printline.
void finalgames(const char* title, const char* sport, char league);
// noscoretodaygames: every game of today, in table order and without a limit; entries by
// printnoscoreline.
void noscoretodaygames(const char* title, const char* page1, const char* page2, const char* sport,
                       char league);
// supplement: the games not started that carry a Pinn, Hilt or Mira line, sorted; entries by
// printsupp.
void supplement(const char* title, const char* sport, char league);

// strstrn(s, d, slen): 1 when the slen characters at s equal those of d from some position
// before d's NUL (a NUL in both ends the comparison as equal), else 0. d is never read past its
// NUL; s is read up to slen characters.
int strstrn(const char* s, const char* d, int slen);

// The game tests: 1 or 0. Dates are compared with `today`.
int sportcheck(const game* g, const char* sport, char league);  // league and sport code match
int todaycheck(const game* g);       // dated today
int currentcheck(const game* g);     // today or later, with a rotation number
int futurecheck(const game* g);      // after today, rotation number, a Pinn side, not suppressed
int finalcheck(const game* g);       // before today and final (status 96 or more)
int supplementcheck(const game* g);  // not started
int blanksupp(const game* g);        // no Pinn, Hilt or Mira line on either side

// DATEGROUPLIMIT: on the current-games pages a new day that comes when a page holds this many
// characters starts a fresh page.
constexpr int DATEGROUPLIMIT = 828;

}  // namespace sports
