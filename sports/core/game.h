// game.h: the game record and the game table.
//
// Everything `sports` knows about a game lives in one 266-byte record, which is also the record of
// the table dump on disk, so its layout is a file format. All games live in one table, `games`,
// kept in game order (sport rank, day, rotation number) so that lookups can search it by halves.
// This module holds the record, the order (its sport ranks come from the sport table), insertion,
// lookup and removal (pruning too), the blank defaults and the date and time comparisons every
// other module uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/clock.h"

namespace sports {

using platform::date;
using platform::time;

constexpr int MAXGAMES = 175;   // capacity of the game table
constexpr int16_t COOKIE = 19020;  // integrity marker of every record in use
constexpr int LINESLOTS = 4;    // sportsbook slots in a game record

#pragma pack(push, 1)
// One side of one betting line.
struct line {
  char value[8];  // the line as text, NUL-padded, no terminator when full; first byte 0: no line
  int16_t flag;   // 32 for a line never set, 42 ('*') once set or changed
  int32_t when;   // time stamp of the last change of value; 0 for never
};

// The visiting and home side of one line.
struct linepair {
  line visitline;
  line homeline;
};

// One game. Fixed-width text fields are NUL-padded and have no terminator when full.
struct game {
  char sport[2];          // sport code, no terminator
  date day;               // the date of the game
  int16_t visitteam;      // team numbers; 0 is the unknown team
  int16_t hometeam;
  int16_t visitscore;
  int16_t homescore;
  int16_t status;         // 0 not started, 1-93 in play, 94-99 special and ended states
  int16_t remain;         // seconds left in the period, -1 for none
  int16_t ticker;         // 1 when the game has news for the ticker page
  char visitpitch[16];    // starting pitchers (baseball)
  char homepitch[16];
  char visitcpitch[16];   // the pitchers as confirmed
  char homecpitch[16];
  int16_t confirmed;      // 1 once the pitchers are reported as confirmed
  char comment[20];       // short situation text
  int16_t seq;            // rotation number from the odds file, 0 to 999
  char box;               // box letter, blank (32) for none
  char time[5];           // start time text, no terminator when full
  linepair lines[LINESLOTS];  // current lines of the four sportsbooks
  linepair openline;      // the opening line
  int16_t openvisitlineset;
  int16_t openhomelineset;
  int32_t when;           // time stamp of the last status change; 0 for never
  int16_t suppress;       // non-zero keeps the game off the current and coming pages
  int16_t cookie;         // always COOKIE
};
#pragma pack(pop)

static_assert(sizeof(line) == 14);
static_assert(offsetof(line, value) == 0 && offsetof(line, flag) == 8 && offsetof(line, when) == 10);
static_assert(sizeof(linepair) == 28);
static_assert(offsetof(linepair, visitline) == 0 && offsetof(linepair, homeline) == 14);
static_assert(sizeof(game) == 266);
static_assert(offsetof(game, sport) == 0);
static_assert(offsetof(game, day) == 2);
static_assert(offsetof(game, visitteam) == 6);
static_assert(offsetof(game, hometeam) == 8);
static_assert(offsetof(game, visitscore) == 10);
static_assert(offsetof(game, homescore) == 12);
static_assert(offsetof(game, status) == 14);
static_assert(offsetof(game, remain) == 16);
static_assert(offsetof(game, ticker) == 18);
static_assert(offsetof(game, visitpitch) == 20);
static_assert(offsetof(game, homepitch) == 36);
static_assert(offsetof(game, visitcpitch) == 52);
static_assert(offsetof(game, homecpitch) == 68);
static_assert(offsetof(game, confirmed) == 84);
static_assert(offsetof(game, comment) == 86);
static_assert(offsetof(game, seq) == 106);
static_assert(offsetof(game, box) == 108);
static_assert(offsetof(game, time) == 109);
static_assert(offsetof(game, lines) == 114);
static_assert(offsetof(game, openline) == 226);
static_assert(offsetof(game, openvisitlineset) == 254);
static_assert(offsetof(game, openhomelineset) == 256);
static_assert(offsetof(game, when) == 258);
static_assert(offsetof(game, suppress) == 262);
static_assert(offsetof(game, cookie) == 264);
static_assert(offsetof(date, da_year) == 0 && offsetof(date, da_day) == 2 &&
              offsetof(date, da_mon) == 3);

// The game table: MAXGAMES records, zero-filled at start; records 0 to gamecount - 1 are in use.
extern game* games;
extern uint16_t gamecount;

// allocgames(): makes the game table, MAXGAMES zero-filled records, none in use. Returns false
// when the memory is missing. freegames(): gives it back; no game is in use afterwards.
bool allocgames();
void freegames();
// The current day.
extern date today;

// u16(v): a field as the system's "%u" and "%x" have always shown it: the value, widened with its
// sign like any argument, then its low 16 bits without sign, so -1 shows as 65535 (ffff).
inline unsigned u16(int v) { return static_cast<uint16_t>(v); }

// Comparisons: negative, 0 or positive as the first argument sorts before, with or after the
// second.
int16_t datecmp(const date& d1, const date& d2);   // year, month, day
int16_t timecmp(const time& t1, const time& t2);   // hour, minute, second, hundredths
int16_t timemincmp(const time& t1, const time& t2);  // hour and minute only

// The years validdate accepts run from the service's first season to the end of the century. The
// check is there to catch damaged records, so it must never reject the current year: with an
// upper bound in the past every game of the day would be "repaired" to today at every table check.
constexpr int FIRSTYEAR = 1996;
constexpr int LASTYEAR = 2099;

// validdate(d): 1 if day 1-31, month 1-12 and year 1996-2099, else 0. Month lengths are not
// checked. Inline: the table check asks it of every game many times a second.
inline int validdate(date d) {
  return d.da_day >= 1 && d.da_day <= 31 && d.da_mon >= 1 && d.da_mon <= 12 &&
         d.da_year >= FIRSTYEAR && d.da_year <= LASTYEAR;
}

// gamecmp(x, y): the game order: sport rank (sportindex), then day, then seq.
int16_t gamecmp(const game* x, const game* y);

// gameinsert(key): copies key into the table at its place in game order, after every record that
// compares equal to it; returns the stored copy. Callers check gamecount < MAXGAMES first and
// report a full table themselves; a full table (or none) is left alone and gives null.
game* gameinsert(const game* key);

// sortgames(): sorts the records in use by game order (unstable).
void sortgames();

// findgame(g, base, count): the first of count records from base whose sport, day and visitteam
// equal those of g; null if there is none.
game* findgame(const game* g, game* base, int count);

// gamesinuse(): the number of records in use, never more than the table holds; 0 without a table.
int gamesinuse();

// prune(d): removes every game dated before d, keeping the order, and prints the count.
void prune(const date& d);

// removegame(index): removes one game, moving the later records down; an index not in use is
// ignored.
void removegame(int index);

// removegames(match): removes every game in use for which match(game) is true, keeping the order
// of the rest. Returns the number removed.
int removegames(const std::function<bool(const game&)>& match);

// issport(x, code): the game x is of the sport code (two characters). Inline: the odds reader
// asks it of the games around the place of every row.
inline bool issport(const game* x, const char* code) { return std::memcmp(x->sport, code, 2) == 0; }

// blankgame(h): resets a record to an empty game; leaves sport, day, seq and suppress alone.
void blankgame(game* h);

// blankline(l): first byte of value to 0, flag to 32, when to 0. islineblank(l): 1 if no line.
void blankline(line* l);
int islineblank(const line* l);

}  // namespace sports
