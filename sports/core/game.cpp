// game.cpp: the game table and the game order.
//
// The table is one block of MAXGAMES records, taken from the heap at start by the main program.
// The games in use stand at the front in game order: sport rank, then day, then rotation number.
// Insertion keeps that order by moving the later records up, removal (pruning too) by moving
// them down; lookups either scan the table (findgame) or search it by halves with gamecmp. The
// comparisons here are used by every module that sorts or searches games, and their results never
// wrap around, so a damaged record can upset the order of the table but never the sort itself.
#include "sports/core/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "sports/core/sporttable.h"

namespace sports {

game* games = nullptr;
uint16_t gamecount = 0;
date today{};

namespace {

// difference(a, b): a - b as a 16-bit comparison result. The sign is always right: a difference
// that does not fit is held at the nearest end of the range instead of wrapping.
int16_t difference(int a, int b) {
  int d = a - b;
  if (d > INT16_MAX) return INT16_MAX;
  if (d < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(d);
}

}  // namespace

int16_t datecmp(const date& d1, const date& d2) {
  if (d1.da_year != d2.da_year) return difference(d1.da_year, d2.da_year);
  if (d1.da_mon != d2.da_mon) return difference(d1.da_mon, d2.da_mon);
  return difference(d1.da_day, d2.da_day);
}

int16_t timecmp(const time& t1, const time& t2) {
  if (t1.ti_hour != t2.ti_hour) return difference(t1.ti_hour, t2.ti_hour);
  if (t1.ti_min != t2.ti_min) return difference(t1.ti_min, t2.ti_min);
  if (t1.ti_sec != t2.ti_sec) return difference(t1.ti_sec, t2.ti_sec);
  return difference(t1.ti_hund, t2.ti_hund);
}

int16_t timemincmp(const time& t1, const time& t2) {
  if (t1.ti_hour != t2.ti_hour) return difference(t1.ti_hour, t2.ti_hour);
  return difference(t1.ti_min, t2.ti_min);
}

int16_t gamecmp(const game* x, const game* y) {
  int16_t rx = sportindex(x->sport);
  int16_t ry = sportindex(y->sport);
  if (rx != ry) return difference(rx, ry);
  int16_t d = datecmp(x->day, y->day);
  if (d != 0) return d;
  return difference(x->seq, y->seq);
}

game* gameinsert(const game* key) {
  // A full table would put the record past the end of the block; refuse instead. Every caller
  // checks the count first and reports a full table in its own words.
  if (games == nullptr || gamecount >= MAXGAMES) return nullptr;
  int pos = gamecount;
  while (pos > 0 && gamecmp(key, &games[pos - 1]) < 0) --pos;
  std::memmove(&games[pos + 1], &games[pos], static_cast<size_t>(gamecount - pos) * sizeof(game));
  games[pos] = *key;
  ++gamecount;
  return &games[pos];
}

bool allocgames() {
  freegames();
  games = static_cast<game*>(std::calloc(MAXGAMES, sizeof(game)));
  return games != nullptr;
}

void freegames() {
  std::free(games);
  games = nullptr;
  gamecount = 0;
}

void sortgames() {
  if (games == nullptr) return;
  int count = gamesinuse();
  std::sort(games, games + count,
            [](const game& a, const game& b) { return gamecmp(&a, &b) < 0; });
}

game* findgame(const game* g, game* base, int count) {
  if (g == nullptr || base == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    game* h = &base[i];
    if (std::memcmp(h->sport, g->sport, sizeof h->sport) == 0 && datecmp(h->day, g->day) == 0 &&
        h->visitteam == g->visitteam) {
      return h;
    }
  }
  return nullptr;
}

int gamesinuse() {
  if (games == nullptr) return 0;
  return gamecount > MAXGAMES ? MAXGAMES : gamecount;
}

void prune(const date& d) {
  int removed = removegames([&](const game& g) { return datecmp(g.day, d) < 0; });
  platform::cprintf("Pruned %d games.\r\n", removed);
}

int removegames(const std::function<bool(const game&)>& match) {
  int removed = 0;
  int i = 0;
  while (i < gamesinuse()) {
    if (match(games[i])) {
      removegame(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

// The record freed at the end is zeroed, so the unused space behind the table holds no stale game.
// An index outside the table is ignored.
void removegame(int index) {
  int count = gamesinuse();
  if (index < 0 || index >= count) return;
  std::memmove(&games[index], &games[index + 1],
               static_cast<size_t>(count - index - 1) * sizeof(game));
  std::memset(&games[count - 1], 0, sizeof(game));
  gamecount = static_cast<uint16_t>(count - 1);
}

void blankline(line* l) {
  l->value[0] = 0;
  l->flag = ' ';
  l->when = 0;
}

int islineblank(const line* l) { return l->value[0] == 0; }

void blankgame(game* h) {
  h->visitteam = 0;
  h->hometeam = 0;
  h->visitscore = 0;
  h->homescore = 0;
  h->status = 0;
  h->remain = 0;
  h->ticker = 0;
  h->when = 0;
  h->confirmed = 0;
  h->openvisitlineset = 0;
  h->openhomelineset = 0;
  h->visitpitch[0] = 0;
  h->homepitch[0] = 0;
  h->visitcpitch[0] = 0;
  h->homecpitch[0] = 0;
  h->comment[0] = 0;
  h->time[0] = 0;
  h->box = ' ';
  for (linepair& p : h->lines) {
    blankline(&p.visitline);
    blankline(&p.homeline);
  }
  blankline(&h->openline.visitline);
  blankline(&h->openline.homeline);
  h->cookie = COOKIE;
}

}  // namespace sports
