// dump_fuzz.cpp: reloading a table dump, checking and sorting it, and the game screen.
//
// The input is written as debug.dat and loaded into a freshly allocated, zero-filled game table
// beside a team table of five teams, with the test clock standing at 12 April 1997. Then:
//  - the table holds the input's whole records, at most MAXGAMES, byte for byte but the cookie;
//  - checkcookie("fuzz") repairs exactly the fields that are out of range, as its table of
//    checks says, and nothing else;
//  - sortgames() puts the same records in game order, and every record is then sane;
//  - the game screen of every record, as loaded and as repaired, stays on its lines: no line of
//    it is wider than the 80 columns of the screen. A text field read past its width would run
//    into the fields behind it and widen its line; each record is shown from a heap block of
//    exactly its size, so a read past the record is the sanitizer's to see.
// The console's output goes to a file of the scratch directory, emptied before each screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sports/console/editor.h"
#include "sports/core/game.h"
#include "sports/core/tablecheck.h"
#include "sports/core/tabledump.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/clock.h"
#include "tests/support/teams.h"

namespace {

using sports::COOKIE;
using sports::game;
using sports::MAXGAMES;

constexpr size_t SCREENWIDTH = 80;

// setup(): the team table, the test clock and the console file, once per process.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string console = fuzz::scratchdir() + "/console.txt";
  int fd = open(console.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0 || dup2(fd, 1) < 0) fuzz::failsetup(console.c_str());
  close(fd);
  platform::settestclock(testsupport::APR12_0905);
}

// repaired(g, today): g as checkcookie must leave it.
game repaired(game g, const sports::date& today) {
  g.cookie = COOKIE;
  if (!sports::validdate(g.day)) g.day = today;
  if (g.seq < 0 || g.seq > 999) g.seq = 199;
  if (g.homescore < 0 || g.homescore > 200) g.homescore = 0;
  if (g.visitscore < 0 || g.visitscore > 200) g.visitscore = 0;
  if (g.hometeam < 0 || g.hometeam >= testsupport::TEAMS) g.hometeam = 0;
  if (g.visitteam < 0 || g.visitteam >= testsupport::TEAMS) g.visitteam = 0;
  if (g.status > 100) g.status = 0;
  return g;
}

// checksane(g): every check of checkcookie passes.
void checksane(const game& g) {
  FUZZ_CHECK(g.cookie == COOKIE);
  FUZZ_CHECK(g.seq >= 0 && g.seq <= 999);
  FUZZ_CHECK(g.homescore >= 0 && g.homescore <= 200);
  FUZZ_CHECK(g.visitscore >= 0 && g.visitscore <= 200);
  FUZZ_CHECK(sports::validteam(g.hometeam));
  FUZZ_CHECK(sports::validteam(g.visitteam));
  FUZZ_CHECK(g.status <= 100);
  FUZZ_CHECK(sports::validdate(g.day));
}

// checkscreen(g): shows a copy of g and holds the screen to its width.
void checkscreen(const game& g) {
  std::unique_ptr<game> copy(new game(g));
  if (ftruncate(1, 0) != 0) fuzz::failsetup("ftruncate");
  sports::showgame(copy.get());
  struct stat st;
  if (fstat(1, &st) != 0) fuzz::failsetup("fstat");
  std::vector<char> out(static_cast<size_t>(st.st_size));
  if (!out.empty() && pread(1, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()))
    fuzz::failsetup("pread");
  FUZZ_CHECK(!out.empty());
  size_t width = 0;
  for (char c : out) {
    width = (c == '\n' || c == '\r') ? 0 : width + 1;
    FUZZ_CHECK(width <= SCREENWIDTH);
  }
  // Showing a game changes nothing of it.
  FUZZ_CHECK(std::memcmp(copy.get(), &g, sizeof g) == 0);
}

// bytesorder(a, b): any total order of records, to compare two tables as sets.
bool bytesorder(const game& a, const game& b) { return std::memcmp(&a, &b, sizeof a) < 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  testsupport::setteams();
  static const std::string file = fuzz::scratchdir() + "/debug.dat";
  fuzz::writefile(file, data, size);

  if (!sports::allocgames()) fuzz::failsetup("calloc");

  const int count = static_cast<int>(std::min<size_t>(size / sizeof(game), MAXGAMES));
  std::vector<game> input(static_cast<size_t>(count));
  if (count > 0) std::memcpy(input.data(), data, input.size() * sizeof(game));
  for (const game& g : input) checkscreen(g);

  sports::debugload(file.c_str());
  FUZZ_CHECK(sports::gamecount == count);
  for (int i = 0; i < count; ++i) {
    FUZZ_CHECK(sports::games[i].cookie == COOKIE);
    FUZZ_CHECK(std::memcmp(&sports::games[i], &input[i], offsetof(game, cookie)) == 0);
  }
  static const game zero{};
  for (int i = count; i < MAXGAMES; ++i)
    FUZZ_CHECK(std::memcmp(&sports::games[i], &zero, sizeof zero) == 0);

  sports::checkcookie("fuzz");
  sports::date today;
  platform::getdate(today);
  std::vector<game> want;
  for (int i = 0; i < count; ++i) {
    want.push_back(repaired(input[i], today));
    FUZZ_CHECK(std::memcmp(&sports::games[i], &want.back(), sizeof(game)) == 0);
  }

  sports::sortgames();
  FUZZ_CHECK(sports::gamecount == count);
  std::vector<game> sorted(sports::games, sports::games + count);
  for (int i = 0; i < count; ++i) {
    checksane(sorted[i]);
    if (i > 0) FUZZ_CHECK(sports::gamecmp(&sorted[i - 1], &sorted[i]) <= 0);
  }
  std::sort(want.begin(), want.end(), bytesorder);
  std::vector<game> got = sorted;
  std::sort(got.begin(), got.end(), bytesorder);
  for (int i = 0; i < count; ++i)
    FUZZ_CHECK(std::memcmp(&got[i], &want[i], sizeof(game)) == 0);

  for (const game& g : sorted) checkscreen(g);

  sports::freegames();
  return 0;
}
