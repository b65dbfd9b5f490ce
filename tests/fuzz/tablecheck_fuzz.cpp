// tablecheck_fuzz.cpp: the watched table check against the whole one, on the same damaged tables.
//
// The input is a table and a run of steps. Each input is run twice from the same start: once with
// every check a whole one (detail::checkeverygame), once with the watches of the odds reader and
// of the steps themselves in force. The two runs must leave the same console text, the same ERRORS.LOG
// and NEWLINES.LOG, the same number of games and the same bytes in every record.
//
// Byte 0 sets the switches (bit 0 /S, bit 1 /R), the table to start from (bits 2-3: empty, the
// reader's few games, a full table, or as many games as byte 1 says), and whether the clock
// stands after the years the check accepts (bit 4), so that a repaired date is still bad and its
// game stays unsound from check to check. Then come the steps, each a byte and what it needs:
//   damage    a record (any, in use or not), a place in it and a byte written there; inside a
//             watch a game in use, named to the watch first (checkfocus), as a caller must
//   check     checkcookie with one of a few labels
//   row       readwizardrow of the text up to the next line feed
//   file      readwizardfile of a file holding the text up to the next NUL byte
//   open      opens a watch (up to four nested); close closes the innermost
//   insert    gameinsert of a game of the input's sport, day and seq, named to the watch
//   remove    removegame, outside watches only
//   sort      sortgames, outside watches only
//   teams     a team count from 0 to 5, the table's team count changed under the watch
//   clock     the clock moved into or out of the years the check accepts
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/tablecheck.h"
#include "sports/core/teams.h"
#include "sports/odds/wizard.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/games.h"
#include "tests/support/teams.h"
#include "tests/support/wholecheck.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

constexpr int64_t CLOCK = 1778754600;     // 14 May 2026, 10:30:00 UTC
constexpr int64_t LATECLOCK = 5680000000;  // in the year 2149, after the years the check accepts

// The places a damage step most often hits: the fields the check reads. A place byte with its
// top bit set picks one of these; otherwise it and the next byte give any place in the record.
constexpr size_t CHECKED[] = {
    offsetof(game, cookie),    offsetof(game, cookie) + 1, offsetof(game, day),
    offsetof(game, day) + 1,   offsetof(game, day) + 2,    offsetof(game, day) + 3,
    offsetof(game, visitteam), offsetof(game, hometeam),   offsetof(game, visitscore) + 1,
    offsetof(game, homescore), offsetof(game, status),     offsetof(game, status) + 1,
    offsetof(game, seq),       offsetof(game, seq) + 1,    offsetof(game, sport),
};
const char* const LABELS[] = {"fuzz", "before process", "after process", "x"};
const char* const SPORTS[] = {"AA", "AB", "AF", "AC", "AE", "AD", "AG", "AI"};

// The steps, in the order of their byte's value (modulo STEPS).
enum Step {
  DAMAGE, CHECK, ROW, FILEREAD, OPEN, CLOSE, INSERT, REMOVE, SORT, TEAMS, CLOCKSTEP, STEPS
};

// Input: the bytes of the input, read from the front; 0 once they are used up.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
  // text(end): the bytes up to the next `end` byte (left out) or the end of the input.
  std::string text(uint8_t end) {
    std::string s;
    while (at < size && data[at] != end) s.push_back(static_cast<char>(data[at++]));
    if (at < size) ++at;
    return s;
  }
};

// setup(): the working directory and the clock, once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::enterscratch(CLOCK);
}

// filltable(kind, count): the table each run starts from, in game order.
void filltable(int kind, int count) {
  int n = 0;
  if (kind == 1) {
    sports::games[n++] = testsupport::makegame("AB", testsupport::mkdate(5, 14, 2026), 101, 1, 2);
    sports::games[n++] = testsupport::makegame("AA", testsupport::mkdate(5, 14, 2026), 901, 3, 4);
    sports::games[n - 1].status = 3;
    sports::games[n++] = testsupport::makegame("AD", testsupport::mkdate(5, 14, 2026), 51, 2, 1);
  } else if (kind >= 2) {
    int want = kind == 2 ? sports::MAXGAMES : count % (sports::MAXGAMES + 1);
    for (; n < want; ++n) {
      sports::games[n] = testsupport::makegame(SPORTS[n % 6], testsupport::mkdate(5, 14, 2026),
                                               101 + 2 * (n / 6), 1 + n % 4, 1 + (n + 1) % 4);
    }
  }
  sports::gamecount = static_cast<uint16_t>(n);
  sports::sortgames();
}

// slurp(path): the whole file; "" when there is none.
std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Outcome: what a run leaves that the two runs must share.
struct Outcome {
  std::string console, errors, newlines, table;
};

// runsteps(in, whole): one run of the input from its start; whole turns the watched check off.
Outcome runsteps(Input in, bool whole) {
  static std::unique_ptr<game[]> table(new game[sports::MAXGAMES]);
  std::error_code ec;
  for (const char* name : {"ERRORS.LOG", "NEWLINES.LOG", "WIZARD.ALL"}) fs::remove(name, ec);
  int out = open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, 1) < 0) fuzz::failsetup("console.out");
  close(out);

  std::memset(table.get(), 0, sports::MAXGAMES * sizeof(game));
  sports::games = table.get();
  testsupport::setteams();
  sports::missederror = 0;
  sports::errorcount = 0;
  sports::detail::checkeverygame(whole);
  const uint8_t flags = in.next();
  const uint8_t count = in.next();
  sports::lineslogflag = flags & 1;
  sports::readpitcherflag = (flags & 2) ? 0 : 1;
  platform::settestclock((flags & 16) ? LATECLOCK : CLOCK);
  filltable((flags >> 2) & 3, count);

  std::optional<sports::CheckWatch> watches[4];
  int depth = 0;  // watches open
  while (!in.done()) {
    const int games = sports::gamecount;
    switch (in.next() % STEPS) {
      case DAMAGE: {
        int index = in.next() % sports::MAXGAMES;
        uint8_t place = in.next();
        size_t at = (place & 0x80) ? CHECKED[(place & 0x7f) % std::size(CHECKED)]
                                   : (place * 256u + in.next()) % sizeof(game);
        uint8_t value = in.next();
        if (depth > 0) {
          if (games == 0) break;
          index %= games;
          sports::checkfocus(index);
        }
        reinterpret_cast<unsigned char*>(&sports::games[index])[at] = value;
        break;
      }
      case CHECK:
        sports::checkcookie(LABELS[in.next() % std::size(LABELS)]);
        break;
      case ROW: {
        std::string row = in.text('\n') + "\n";
        sports::readwizardrow(row.c_str());
        break;
      }
      case FILEREAD: {
        std::string rows = in.text('\0');
        fuzz::writefile("WIZARD.ALL", reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
        sports::readwizardfile("WIZARD.ALL");
        break;
      }
      case OPEN:
        if (depth < 4) watches[depth++].emplace();
        break;
      case CLOSE:
        if (depth > 0) watches[--depth].reset();
        break;
      case INSERT: {
        game key = testsupport::makegame(SPORTS[in.next() % std::size(SPORTS)],
                                         testsupport::mkdate(5, 14 + in.next() % 3, 2026),
                                         in.next() * 4, 1, 2);
        if (sports::gamecount >= sports::MAXGAMES) break;
        game* f = sports::gameinsert(&key);
        if (f != nullptr) sports::checkinserted(static_cast<int>(f - sports::games));
        break;
      }
      case REMOVE: {
        int index = in.next();
        if (depth == 0 && games > 0) sports::removegame(index % games);
        break;
      }
      case SORT:
        if (depth == 0) sports::sortgames();
        break;
      case TEAMS:
        sports::teamcount = static_cast<int16_t>(in.next() % (testsupport::TEAMS + 1));
        break;
      case CLOCKSTEP:
        platform::settestclock((in.next() & 1) ? LATECLOCK : CLOCK);
        break;
    }
  }
  while (depth > 0) watches[--depth].reset();
  sports::checkcookie("end");

  std::fflush(stdout);
  Outcome o;
  o.console = slurp("console.out");
  o.errors = slurp("ERRORS.LOG");
  o.newlines = slurp("NEWLINES.LOG");
  o.table = std::to_string(sports::gamecount) + ":" +
            testsupport::dumpbytes(sports::games, sports::gamecount);
  sports::detail::checkeverygame(false);
  return o;
}

// same(what, a, b): aborts with the first difference when the two runs differ.
void same(const char* what, const std::string& a, const std::string& b) {
  if (a == b) return;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::fprintf(stderr, "%s differs at byte %zu of %zu (whole) and %zu (watched)\n", what, at,
               a.size(), b.size());
  std::fprintf(stderr, "whole:   %s\nwatched: %s\n", a.substr(at, 120).c_str(),
               b.substr(at, 120).c_str());
  FUZZ_CHECK(a == b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  if (size == 0) return 0;
  const Outcome whole = runsteps(Input{data, size}, true);
  const Outcome watched = runsteps(Input{data, size}, false);
  fuzz::quietconsole();
  same("console", whole.console, watched.console);
  same("ERRORS.LOG", whole.errors, watched.errors);
  same("NEWLINES.LOG", whole.newlines, watched.newlines);
  same("table", whole.table, watched.table);

  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) fs::remove_all(e.path(), ec);
  sports::games = nullptr;
  sports::gamecount = 0;
  platform::settestclock(CLOCK);
  return 0;
}
