// wizard_fuzz.cpp: odds rows of any length and content read into a fixed table.
//
// The first byte of the input sets the switches (bit 0 /S, bit 1 /R) and whether the table is
// full (bit 2); the rest is cut after each line feed into rows, and each row goes to
// readwizardrow in a heap block of exactly its length and a NUL, so a read past its end is a
// sanitizer report. The table starts with a game of each kind the reader meets: one not started,
// one that has started, one of a sport ranked with another, and, when asked, filler games up to
// one short of full. After the rows: no more games than the table holds, still in game order,
// every record whole (cookie, teams of the team table, values of at most six characters, times
// and pitchers of the row's printable characters), the started game exactly as it was, and no
// game lost.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "sports/odds/wizard.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/games.h"
#include "tests/support/teams.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

constexpr int64_t CLOCK = 1778754600;  // 14 May 2026, 10:30:00 UTC

// setup(): the working directory, the console and the clock, once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::enterscratch(CLOCK);
}

// make(sport, mon, day, seq, status): a game of 2026 between teams 1 and 2 in that state, with a
// starting pitcher and one line set an hour before the clock.
game make(const char* sport, int mon, int day, int seq, int status) {
  game g = testsupport::makegame(sport, testsupport::mkdate(mon, day, 2026), seq, 1, 2);
  g.status = static_cast<int16_t>(status);
  std::memcpy(g.visitpitch, "A. STARTER", 10);
  std::memcpy(g.lines[0].visitline.value, "-150", 4);
  g.lines[0].visitline.flag = '*';
  g.lines[0].visitline.when = static_cast<int32_t>(CLOCK - 3600);
  return g;
}

// The started game: its record must come through every row untouched.
const game STARTED = make("AA", 5, 14, 901, 3);

// filltable(full): the table of every run, in game order.
void filltable(game* table, bool full) {
  int n = 0;
  table[n++] = make("AB", 5, 14, 101, 0);
  table[n++] = STARTED;
  table[n++] = make("AD", 5, 14, 51, 0);
  if (full) {
    while (n < sports::MAXGAMES - 1) {
      table[n] = make("AI", 12, 31, 2 * n + 1, 0);
      table[n].day.da_year = 2099;
      ++n;
    }
  }
  sports::gamecount = static_cast<uint16_t>(n);
}

// printable(c): true for the printable ASCII bytes.
bool printable(char c) { return c >= 32 && c <= 126; }

// checkgame(g): aborts unless g is sound as the reader must leave every record: cookie, teams,
// date and seq valid, line values of at most six characters, a time of digits and colons and
// a printable home pitcher.
void checkgame(const game& g) {
  FUZZ_CHECK(g.cookie == sports::COOKIE);
  FUZZ_CHECK(g.visitteam >= 0 && g.visitteam < testsupport::TEAMS);
  FUZZ_CHECK(g.hometeam >= 0 && g.hometeam < testsupport::TEAMS);
  FUZZ_CHECK(sports::validdate(g.day));
  FUZZ_CHECK(g.seq >= 0 && g.seq <= 999);
  for (const sports::linepair& p : g.lines) {
    FUZZ_CHECK(strnlen(p.visitline.value, 8) <= 6);
    FUZZ_CHECK(strnlen(p.homeline.value, 8) <= 6);
  }
  for (int i = 0; i < 5 && g.time[i] != '\0'; ++i)
    FUZZ_CHECK((g.time[i] >= '0' && g.time[i] <= '9') || g.time[i] == ':');
  for (int i = 0; i < 16 && g.homepitch[i] != '\0'; ++i) FUZZ_CHECK(printable(g.homepitch[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  if (size == 0) return 0;
  static std::unique_ptr<game[]> table(new game[sports::MAXGAMES]);
  std::memset(table.get(), 0, sports::MAXGAMES * sizeof(game));
  sports::games = table.get();
  testsupport::setteams();
  const uint8_t flags = data[0];
  sports::lineslogflag = flags & 1;
  sports::readpitcherflag = (flags & 2) ? 0 : 1;
  filltable(table.get(), (flags & 4) != 0);
  const int before = sports::gamecount;

  size_t start = 1;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\n') ++end;
    if (end < size) ++end;  // the line end stays with its row
    // The row as readwizardrow sees it: up to its first NUL, in a block of its own.
    size_t len = strnlen(reinterpret_cast<const char*>(data + start), end - start);
    std::unique_ptr<char[]> row(new char[len + 1]);
    std::memcpy(row.get(), data + start, len);
    row[len] = '\0';
    sports::readwizardrow(row.get());
    start = end;
  }

  FUZZ_CHECK(sports::gamecount >= before && sports::gamecount <= sports::MAXGAMES);
  int started = 0;
  for (int i = 0; i < sports::gamecount; ++i) {
    checkgame(table[i]);
    if (i > 0) FUZZ_CHECK(sports::gamecmp(&table[i - 1], &table[i]) <= 0);
    if (std::memcmp(&table[i], &STARTED, sizeof(game)) == 0) ++started;
  }
  FUZZ_CHECK(started == 1);

  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) fs::remove_all(e.path(), ec);
  sports::games = nullptr;
  sports::gamecount = 0;
  return 0;
}
