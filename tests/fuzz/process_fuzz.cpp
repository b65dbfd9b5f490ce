// process_fuzz.cpp: the story dispatcher on arbitrary stories.
//
// The input, cut to the 1999 bytes the intake reads and ended by a NUL, is one story in a heap
// block of exactly its size, so any read past its end is the sanitizer's to see. `process` takes
// it over a fixed game table (two games of today in each sport of the sport code table) and a team
// table of five teams, in a scratch directory where its logs and pages land; they are removed after
// every input. Then:
//  - the story has changed only in the two ways allowed (its first CR a NUL, "BC-AK" read as
//    "BC-AE");
//  - the table holds every game it held, with the fields no story writes unchanged, at most one
//    game more, in game order, and nothing was written behind the games in use;
//  - the play-by-play page, if written, is its headline, its title and pairs of heading and play,
//    every line printable and none longer than the 150 characters of a play.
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
#include "sports/feed/dispatch.h"
#include "sports/feed/pbp.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/teams.h"

namespace {

namespace fs = std::filesystem;
using sports::game;
using sports::MAXGAMES;

constexpr size_t MAXSTORY = 1999;
constexpr int64_t CLOCK = 860835933;  // 12 April 1997, 09:05:33 UTC
const char* const SPORTS[] = {"AA", "AB", "AC", "AD", "AE", "AF", "AI", "AJ", "BU"};

// The table every input starts from, and its count.
game tmpl[MAXGAMES];
int tmplcount = 0;

// setup(): the working directory, the console, the clock, the team table and the table, once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::enterscratch(CLOCK);
  testsupport::setteams();
  platform::getdate(sports::today);

  static std::unique_ptr<game[]> table(new game[MAXGAMES]);
  sports::games = table.get();
  std::memset(sports::games, 0, MAXGAMES * sizeof(game));
  sports::gamecount = 0;
  int seq = 1;
  for (const char* sport : SPORTS) {
    for (int v : {1, 3}) {
      game g;
      std::memset(&g, 0, sizeof g);
      std::memcpy(g.sport, sport, 2);
      sports::blankgame(&g);
      g.day = sports::today;
      g.visitteam = static_cast<int16_t>(v);
      g.hometeam = static_cast<int16_t>(v + 1);
      g.seq = static_cast<int16_t>(seq++);
      g.status = static_cast<int16_t>(v);
      g.remain = -1;
      std::memcpy(g.time, "7:05p", 5);
      sports::gameinsert(&g);
    }
  }
  tmplcount = sports::gamecount;
  std::memcpy(tmpl, sports::games, sizeof tmpl);
}

// reset(): the table, settings and files of one run.
void reset() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) fs::remove_all(e.path(), ec);
  std::memcpy(sports::games, tmpl, sizeof tmpl);
  sports::gamecount = static_cast<uint16_t>(tmplcount);
  sports::logflag = 1;  // every log of a kind is written
}

// allowed(story, size, i, got): true if got may stand at position i of the story after process.
bool allowed(const uint8_t* story, size_t size, size_t i, char got, bool& crseen) {
  unsigned char c = static_cast<unsigned char>(got);
  if (c == '\0' && story[i] == '\r' && !crseen) {
    crseen = true;
    return true;
  }
  if (story[i] == '\r') crseen = true;
  if (c == story[i]) return true;
  return i == 4 && size >= 5 && std::memcmp(story, "BC-AK", 5) == 0 && got == 'E';
}

// same(a, b): the fields of a game that no story writes are equal.
bool same(const game& a, const game& b) {
  return std::memcmp(a.sport, b.sport, 2) == 0 && std::memcmp(&a.day, &b.day, sizeof a.day) == 0 &&
         a.visitteam == b.visitteam && a.hometeam == b.hometeam && a.seq == b.seq &&
         std::memcmp(a.time, b.time, 5) == 0 &&
         std::memcmp(a.lines, b.lines, sizeof a.lines) == 0 &&
         std::memcmp(&a.openline, &b.openline, sizeof a.openline) == 0 && a.suppress == b.suppress;
}

// checktable(): every game of the template is still there, in order, with at most one game more.
void checktable() {
  int count = sports::gamecount;
  FUZZ_CHECK(count >= tmplcount && count <= tmplcount + 1 && count <= MAXGAMES);
  for (int i = 1; i < count; ++i) {
    FUZZ_CHECK(sports::gamecmp(&sports::games[i - 1], &sports::games[i]) <= 0);
  }
  for (int t = 0; t < tmplcount; ++t) {
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = same(tmpl[t], sports::games[i]);
    FUZZ_CHECK(found);
  }
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(sports::games + count);
  for (size_t i = 0; i < (MAXGAMES - count) * sizeof(game); ++i) FUZZ_CHECK(rest[i] == 0);
}

// checkpbp(): B_PBP.OUT holds whole entries of printable lines no longer than a play.
void checkpbp() {
  std::string page;
  {
    std::FILE* f = std::fopen("B_PBP.OUT", "rb");
    if (f == nullptr) return;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) page.append(buf, n);
    std::fclose(f);
  }
  size_t start = 0;
  int lines = 0;
  for (size_t nl = page.find('\n'); nl != std::string::npos; nl = page.find('\n', start)) {
    FUZZ_CHECK(nl - start <= static_cast<size_t>(sports::PBPSIZE));
    for (size_t i = start; i < nl; ++i) FUZZ_CHECK(page[i] >= 32 && page[i] <= 126);
    start = nl + 1;
    ++lines;
  }
  FUZZ_CHECK(start == page.size());
  FUZZ_CHECK(lines >= 4 && lines % 2 == 0);
  FUZZ_CHECK(page.compare(page.find('\n'), 19, "\n     Play-By-Play\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  reset();
  size_t n = size < MAXSTORY ? size : MAXSTORY;
  std::unique_ptr<char[]> story(new char[n + 1]);
  std::memcpy(story.get(), data, n);
  story[n] = '\0';
  size_t len = std::strlen(story.get());  // the story ends at its first NUL, as in the buffer

  sports::process(story.get());

  bool crseen = false;
  for (size_t i = 0; i < len; ++i) FUZZ_CHECK(allowed(data, len, i, story[i], crseen));
  for (size_t i = len; i <= n; ++i) FUZZ_CHECK(story[i] == static_cast<char>(i < n ? data[i] : 0));
  checktable();
  checkpbp();
  return 0;
}
