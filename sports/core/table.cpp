// table.cpp: the table check, the table dump and pruning.
//
// The game table is checked for damage before and after every story and at many points of the
// odds reader; checkcookie repairs each bad field on the spot and says so on the console. The
// odds reader changes one game at a time and says which (CheckWatch), so its checks look at that
// game and at those an earlier check could not repair, with the reports of the whole check. The
// dump file is the table's records written raw, 266 bytes each, with nothing around them: it is
// written after every beep cycle and at the end of every run (other dumps before pruning, beeps
// and the shell) and read back at the next start. A dump is replaced atomically, so a failed
// write never costs the table that was on disk.
//
// The console messages of the table check are kept exactly as sites know them.
#include "sports/core/table.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "sports/core/logs.h"
#include "sports/core/teams.h"

namespace sports {

namespace {

// inuse(): the number of records in use, never more than the table holds and 0 without a table.
int inuse() {
  if (games == nullptr) return 0;
  return gamecount > MAXGAMES ? MAXGAMES : gamecount;
}

// badvalue(index, value, label): the console report shared by six of the checks.
void badvalue(int index, int value, const char* label) {
  platform::errorprintf("*BAD SEQ %d %d :%s*\r\n", index, value, label);
}

// sound(g, teams): g passes every check of checkcookie, with team numbers from 0 to teams - 1
// (teams is never negative). The same conditions as the checks themselves, which a record that
// fails here goes through; each range is one unsigned comparison.
inline bool sound(const game& g, int teams) {
  auto within = [](int v, int n) { return static_cast<unsigned>(v) < static_cast<unsigned>(n); };
  return g.cookie == COOKIE && validdate(g.day) && within(g.seq, 1000) &&
         within(g.homescore, 201) && within(g.visitscore, 201) && within(g.hometeam, teams) &&
         within(g.visitteam, teams) && g.status <= 100;
}

// repair(i, label): the checks of game i one by one, in their order, each with its report and
// its repair, whatever the others found; the game stays where it is even when a repair changes
// its sort key. Team numbers are only compared with the table's size, never used to index it.
void repair(int i, const char* label) {
  game& g = games[i];
  if (g.cookie != COOKIE) {
    platform::errorprintf("*BAD COOKIE %d:%s*\r\n", i, label);
    g.cookie = COOKIE;
  }
  if (!validdate(g.day)) {
    platform::errorprintf("*BAD DATE %d (%x/%x/%x) :%s*\r\n", i, u16(g.day.da_mon),
                      u16(g.day.da_day), u16(g.day.da_year), label);
    platform::getdate(g.day);
  }
  if (g.seq < 0 || g.seq > 999) {
    badvalue(i, g.seq, label);
    g.seq = 199;
  }
  if (g.homescore < 0 || g.homescore > 200) {
    badvalue(i, g.homescore, label);
    g.homescore = 0;
  }
  if (g.visitscore < 0 || g.visitscore > 200) {
    badvalue(i, g.visitscore, label);
    g.visitscore = 0;
  }
  if (!validteam(g.hometeam)) {
    badvalue(i, g.hometeam, label);
    g.hometeam = 0;
  }
  if (!validteam(g.visitteam)) {
    badvalue(i, g.visitteam, label);
    g.visitteam = 0;
  }
  if (g.status > 100) {
    badvalue(i, g.status, label);
    g.status = 0;
  }
}

// GameSet: a set of record indexes 0 to MAXGAMES - 1, one bit each, walked in index order.
struct GameSet {
  static constexpr int WORDS = (MAXGAMES + 63) / 64;
  uint64_t bits[WORDS] = {};

  void add(int i) { bits[i / 64] |= uint64_t{1} << (i % 64); }
  bool empty() const {
    uint64_t any = 0;
    for (uint64_t w : bits) any |= w;
    return any == 0;
  }
  // shiftup(from): every index from `from` on moves up one place, as the records do when a game
  // is inserted at `from`; an index pushed past the table is dropped.
  void shiftup(int from) {
    const int word = from / 64;
    const uint64_t low = (uint64_t{1} << (from % 64)) - 1;  // the bits below from in its word
    for (int w = WORDS - 1; w > word; --w) bits[w] = bits[w] << 1 | bits[w - 1] >> 63;
    bits[word] = (bits[word] & low) | ((bits[word] & ~low) << 1);
    constexpr int TOP = MAXGAMES % 64;
    if (TOP != 0) bits[WORDS - 1] &= (uint64_t{1} << TOP) - 1;
  }
  // each(fn): fn(i) for every index in the set, in increasing order.
  template <typename Fn>
  void each(Fn fn) const {
    for (int w = 0; w < WORDS; ++w) {
      for (uint64_t x = bits[w]; x != 0; x &= x - 1) fn(w * 64 + std::countr_zero(x));
    }
  }
};

// Image: the fields of a record that the check reads (the first 16 bytes, sport to status, then
// seq and the cookie), to tell cheaply whether a record that was sound still holds what it held.
struct Image {
  uint64_t head[2];
  int16_t seq;
  int16_t cookie;
};
static_assert(offsetof(game, status) + sizeof(int16_t) == sizeof Image::head);

Image imageof(const game& g) {
  Image m;
  std::memcpy(m.head, &g, sizeof m.head);
  m.seq = g.seq;
  m.cookie = g.cookie;
  return m;
}

bool sameimage(const Image& a, const Image& b) {
  return ((a.head[0] ^ b.head[0]) | (a.head[1] ^ b.head[1])) == 0 && a.seq == b.seq &&
         a.cookie == b.cookie;
}

// The state of the open watches. After the first check of a watch, every game in use is in
// `pending`, in focus, or unchanged since a check found it sound. The table, its count and the
// team count are kept as the globals hold them, so telling that they are unchanged takes no call.
struct Watch {
  int depth = 0;        // watches open; the outermost counts
  bool known = false;   // a whole check ran in this watch, and what it found is below
  bool quick = false;   // known, nothing pending, and the game in focus sound as `image` shows
  int focus = -1;       // the game the caller works on, -1 for none
  Image image{};        // the game in focus when a check last found it sound
  GameSet pending;      // left unsound by the last check, or in focus since it
  const game* table = nullptr;  // games, gamecount (with the inserts named since) and
  uint16_t gamecount = 0;       // teamcount as the last check saw them
  int16_t teamcount = 0;
};
Watch watch;

// unchanged(): the table, its count and the team count are those the watch knows, and the
// watched check is not turned off.
bool unchanged() {
  return watch.table == games && watch.gamecount == gamecount && watch.teamcount == teamcount &&
         !checkeverygame;
}

// forget(): the next check in the watch is a whole one.
void forget() {
  watch.known = false;
  watch.quick = false;
}

// checkone(i, label, teams, left): checks game i, and adds it to left when it is still unsound
// after its repairs.
void checkone(int i, const char* label, int teams, GameSet& left) {
  if (sound(games[i], teams)) return;
  repair(i, label);
  if (!sound(games[i], teams)) left.add(i);
}

// checkgames(label): the check of the games that may need it: every game in use, or inside a
// watch that knows the table the pending games and the one in focus, in index order as the whole
// check meets them. Then the watch knows what the check left.
[[gnu::noinline]] void checkgames(const char* label) {
  const int count = inuse();
  const int teams = teamnumbers();
  GameSet left;
  if (watch.depth > 0 && watch.known && unchanged()) {
    GameSet look = watch.pending;
    if (watch.focus >= 0 && watch.focus < count) look.add(watch.focus);
    look.each([&](int i) {
      if (i < count) checkone(i, label, teams, left);
    });
  } else {
    for (int i = 0; i < count; ++i) checkone(i, label, teams, left);
  }
  if (watch.depth == 0) return;
  const bool focussound = watch.focus >= 0 && watch.focus < count &&
                          sound(games[watch.focus], teams);
  watch.known = true;
  watch.quick = left.empty() && (watch.focus < 0 || focussound);
  if (focussound) watch.image = imageof(games[watch.focus]);
  watch.pending = left;
  watch.table = games;
  watch.gamecount = gamecount;
  watch.teamcount = teamcount;
}

}  // namespace

bool checkeverygame = false;

// The check runs around every story and some twenty times a row in an odds read, so a sound
// record is passed over with a few comparisons (sound()); only a record that fails them goes
// through the checks one by one. The reports go to the console only, never to ERRORS.LOG. Inside
// a watch the whole check could report only on the pending games and the one in focus; most
// often nothing is pending and the game in focus holds what it held when it was last found sound,
// and then the check is that one comparison.
int checkcookie(const char* s) {
  if (watch.quick && unchanged() &&
      (watch.focus < 0 || sameimage(imageof(games[watch.focus]), watch.image)))
    return 0;
  checkgames(s != nullptr ? s : "");
  return 0;
}

CheckWatch::CheckWatch() {
  if (watch.depth++ > 0) return;
  forget();
  watch.focus = -1;
  watch.pending = GameSet{};
}

CheckWatch::~CheckWatch() {
  if (--watch.depth > 0) return;
  forget();
  watch.focus = -1;
}

void checkfocus(int index) {
  if (watch.depth == 0 || index == watch.focus) return;
  if (index < 0 || index >= inuse()) {
    forget();
    return;
  }
  if (watch.focus >= 0) watch.pending.add(watch.focus);
  watch.focus = index;
  watch.quick = false;
}

void checkinserted(int index) {
  if (watch.depth == 0) return;
  if (index < 0 || index >= inuse()) {
    forget();
    return;
  }
  watch.pending.shiftup(index);
  if (watch.focus >= index) ++watch.focus;
  if (watch.focus >= 0 && watch.focus < MAXGAMES) watch.pending.add(watch.focus);
  watch.focus = index;
  watch.quick = false;
  ++watch.gamecount;
}

// The records are written in one piece through the layer's atomic replacement: the old dump is
// only renamed away once the new one is complete, so a full disk keeps yesterday's table.
bool debugdump(const char* filename) {
  if (filename == nullptr) return false;
  size_t bytes = static_cast<size_t>(inuse()) * sizeof(game);
  if (platform::replacefile(filename, games, bytes)) return true;
  error("Couldn't write dump file %s.", filename);
  return false;
}

// Each record is read into a scratch record first and copied into the table only when it is whole,
// so a short last record leaves the table behind the loaded games untouched. Nothing but the cookie
// is checked here; the first checkcookie repairs the rest.
void debugload(const char* filename) {
  if (filename == nullptr || games == nullptr) return;
  platform::File f;
  if (!f.open(filename, platform::File::Read, false)) return;
  int count = 0;
  while (count < MAXGAMES) {
    game rec;
    size_t got = 0;
    while (got < sizeof rec) {
      size_t n = f.read(reinterpret_cast<char*>(&rec) + got, sizeof rec - got);
      if (n == 0) break;
      got += n;
    }
    if (got < sizeof rec) break;
    rec.cookie = COOKIE;
    std::memcpy(&games[count], &rec, sizeof rec);
    ++count;
  }
  gamecount = static_cast<uint16_t>(count);
  f.close();
}

void prune(const date& d) {
  int removed = removegames([&](const game& g) { return datecmp(g.day, d) < 0; });
  platform::cprintf("Pruned %d games.\r\n", removed);
}

int removegames(const std::function<bool(const game&)>& match) {
  int removed = 0;
  int i = 0;
  while (i < inuse()) {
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
  int count = inuse();
  if (index < 0 || index >= count) return;
  std::memmove(&games[index], &games[index + 1],
               static_cast<size_t>(count - index - 1) * sizeof(game));
  std::memset(&games[count - 1], 0, sizeof(game));
  gamecount = static_cast<uint16_t>(count - 1);
}

}  // namespace sports
