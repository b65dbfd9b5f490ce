// table.cpp: the table check, the table dump and pruning.
//
// The game table is checked for damage before and after every story and at many points of the odds
// reader; checkcookie repairs each bad field on the spot and says so on the console. The dump file
// is the table's records written raw, 266 bytes each, with nothing around them: it is written
// after every beep cycle and at the end of every run (other dumps before pruning, beeps and the
// shell) and read back at the next start. A dump is replaced atomically, so a failed write never
// costs the table that was on disk.
//
// The console messages of the table check are kept exactly as sites know them.
#include "sports/core/table.h"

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
  platform::cprintf("*BAD SEQ %d %d :%s*\r\n", index, value, label);
}

// sound(g, teams): g passes every check of checkcookie, with team numbers from 0 to teams - 1.
// The same conditions as the checks themselves, which a record that fails here goes through.
bool sound(const game& g, int teams) {
  return g.cookie == COOKIE && validdate(g.day) && g.seq >= 0 && g.seq <= 999 &&
         g.homescore >= 0 && g.homescore <= 200 && g.visitscore >= 0 && g.visitscore <= 200 &&
         g.hometeam >= 0 && g.hometeam < teams && g.visitteam >= 0 && g.visitteam < teams &&
         g.status <= 100;
}

}  // namespace

// Each check repairs its own field, whatever the others found, and the game stays where it is even
// when the repair changes its sort key. The reports go to the console only, never to ERRORS.LOG.
// Team numbers are only compared with the table's size here, never used to index it.
//
// The check runs around every story and many times in an odds read, over the whole table, so a
// sound record is passed over with a few comparisons (sound() below); only a record that fails
// them goes through the checks one by one, in their order, with their reports and repairs.
int checkcookie(const char* s) {
  const char* label = s != nullptr ? s : "";
  int count = inuse();
  const int teams = teamnumbers();
  for (int i = 0; i < count; ++i) {
    game& g = games[i];
    if (sound(g, teams)) continue;
    if (g.cookie != COOKIE) {
      platform::cprintf("*BAD COOKIE %d:%s*\r\n", i, label);
      g.cookie = COOKIE;
    }
    if (!validdate(g.day)) {
      platform::cprintf("*BAD DATE %d (%x/%x/%x) :%s*\r\n", i, u16(g.day.da_mon),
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
  return 0;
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
