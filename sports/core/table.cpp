// table.cpp: the table check, the table dump, pruning and the date texts.
//
// The game table is checked for damage before and after every story and at many points of the odds
// reader; checkcookie repairs each bad field on the spot and says so on the console. The dump file
// is the table's records written raw, 266 bytes each, with nothing around them: it is written
// after every beep cycle and at the end of every run (other dumps before pruning, beeps and the
// shell) and read back at the next start. A dump is replaced atomically, so a failed write never
// costs the table that was on disk. The date texts at the end are the small conversions the pages
// use.
//
// The console messages of the table check are kept exactly as sites know them.
#include "sports/core/table.h"

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/teams.h"

namespace sports {

namespace {

// The week-day names, Sunday first. "Wednsday" is the site's spelling: it keeps every long name
// within eight letters.
const char* const shortdays[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
const char* const longdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednsday",
                                 "Thursday", "Friday", "Saturday"};

// inuse(): the number of records in use, never more than the table holds and 0 without a table.
int inuse() {
  if (games == nullptr) return 0;
  return gamecount > MAXGAMES ? MAXGAMES : gamecount;
}

// badvalue(index, value, label): the console report shared by six of the checks.
void badvalue(int index, int value, const char* label) {
  platform::cprintf("*BAD SEQ %d %d :%s*\r\n", index, value, label);
}

// readnumber(s): the decimal number at s in the manner of atoi: leading white space, an optional
// sign, then as many digits as there are; 0 when there are none. The value is kept modulo 2^32,
// so a long run of digits cannot overflow and the low bits come out as the exact number's.
uint32_t readnumber(const char* s) { return static_cast<uint32_t>(platform::readdecimal(s)); }

// column(s, n): s + n when the text reaches column n, else null; never reads past the terminator.
const char* column(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] == '\0') return nullptr;
  return s + n;
}

// weekday(d): 0 (Sunday) to 6 of 00:00:01 local time on d, or -1 when d has no calendar time.
int weekday(const date* d) {
  if (d == nullptr) return -1;
  std::tm tm{};
  tm.tm_year = d->da_year - 1900;
  tm.tm_mon = d->da_mon - 1;
  tm.tm_mday = d->da_day;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 1;
  tm.tm_isdst = -1;
  if (platform::mktm(tm) == -1) return -1;
  return (tm.tm_wday >= 0 && tm.tm_wday <= 6) ? tm.tm_wday : -1;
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

// A text that ends before the day's or the year's column gives 0 for that field, as an empty
// number would. Month and day keep the low 8 bits of what was read, the year the low 16.
int str2date(date* d, const char* s) {
  if (d == nullptr) return 0;
  if (s == nullptr) s = "";
  const char* daytext = column(s, 3);
  const char* yeartext = daytext != nullptr ? column(daytext, 3) : nullptr;
  d->da_mon = static_cast<int8_t>(readnumber(s));
  d->da_day = static_cast<int8_t>(daytext != nullptr ? readnumber(daytext) : 0u);
  d->da_year = static_cast<int16_t>(yeartext != nullptr ? readnumber(yeartext) : 0u);
  return 0;
}

// "%02d/%02d" by hand: with both fields in 0 to 99 it is always five characters. A negative month
// or day could take more than the six bytes ("-128"), so any negative field gives "?" as well.
const char* date2str(char* s, const date* d) {
  if (s == nullptr || d == nullptr) return "?";
  if (d->da_mon < 0 || d->da_mon > 99 || d->da_day < 0 || d->da_day > 99) return "?";
  int mon = d->da_mon, day = d->da_day;
  s[0] = static_cast<char>('0' + mon / 10);
  s[1] = static_cast<char>('0' + mon % 10);
  s[2] = '/';
  s[3] = static_cast<char>('0' + day / 10);
  s[4] = static_cast<char>('0' + day % 10);
  s[5] = '\0';
  return s;
}

const char* dow(const date* d) {
  int w = weekday(d);
  return w < 0 ? "??" : shortdays[w];
}

// A date without a calendar time gives "??", as the short form does.
const char* dowlong(const date* d) {
  int w = weekday(d);
  return w < 0 ? "??" : longdays[w];
}

}  // namespace sports
