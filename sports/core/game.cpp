// game.cpp: the game table, the sport code table and the game order.
//
// The table is one block of MAXGAMES records, taken from the heap at start by the main program.
// The games in use stand at the front in game order: sport rank, then day, then rotation number.
// Insertion keeps that order by moving the later records up; lookups either scan the table
// (findgame) or search it by halves with gamecmp. The comparisons here are used by every module
// that sorts or searches games, and their results never wrap around, so a damaged record can
// upset the order of the table but never the sort itself.
#include "sports/core/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sports {

const SportCode sportcodes[] = {
    {"AA", "MLB", 0},
    {"AB", "NFL", 0},
    {"AC", "NBA", 0},
    {"AD", "NHL", 0},
    {"AE", "NCAA Basketball", 0},
    {"AF", "NCAA Football", 0},
    {"AI", "Arena Football", 1},
    {"AJ", "CFL", 1},
    {"BU", "WNBA", 1},
    // The terminator row carries the answers for a code that is not in the table.
    {nullptr, "Other", 0},
};

namespace {

// The sport rank: the order of the sports in the table. Every code not listed ranks last.
struct SportRank {
  const char* code;
  int16_t rank;
};
constexpr SportRank sportranks[] = {
    {"AB", 1}, {"AF", 2}, {"AC", 3}, {"AE", 4}, {"AA", 5}, {"AD", 6},
};
constexpr int16_t LASTRANK = 6;

// Every ranked code begins with A, so the rank of a code that does is looked up by its second
// character: the table is searched and sorted by rank, two ranks a comparison.
constexpr bool allbegina() {
  for (const SportRank& r : sportranks)
    if (r.code[0] != 'A' || r.code[1] == '\0') return false;
  return true;
}
static_assert(allbegina());
struct RankAfterA {
  int16_t rank[256];
};
constexpr RankAfterA rankaftera = [] {
  RankAfterA t{};
  for (int16_t& r : t.rank) r = LASTRANK;
  for (const SportRank& r : sportranks) t.rank[static_cast<unsigned char>(r.code[1])] = r.rank;
  return t;
}();

}  // namespace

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

// samecode(code, x): 1 if the two characters of code equal the first two of x. Reading x stops
// at a NUL, so a short text is safe and matches nothing.
bool samecode(const char* code, const char* x) {
  return x != nullptr && std::strncmp(code, x, 2) == 0;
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

// The second character is read only after an A, as a comparison of the two would read it.
int16_t sportindex(const char* s) {
  if (s == nullptr || s[0] != 'A') return LASTRANK;
  return rankaftera.rank[static_cast<unsigned char>(s[1])];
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
  int count = std::min<int>(gamecount, MAXGAMES);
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

namespace {

// sportcode(x): the row of the sport code table for the first two characters of x; the
// terminator row when the code is not in the table.
const SportCode& sportcode(const char* x) {
  const SportCode* row = sportcodes;
  while (row->code != nullptr && !samecode(row->code, x)) ++row;
  return *row;
}

}  // namespace

int validSportCode(const char* x) { return sportcode(x).code != nullptr; }

const char* sportCodeName(const char* x) { return sportcode(x).name; }

int16_t sportCodeAutoAdd(const char* x) { return sportcode(x).autoadd; }

}  // namespace sports
