// pages_fuzz.cpp: a whole beep's page output, on any table.
//
// The program writes its pages from the table as it was loaded from debug.dat, before any check
// has repaired it, so `dump` must hold on any records. The input's first byte picks the time of
// day (09:05, before 11:00: the finals lists; 12:45: the basic lists from box 200; 14:05: the
// supplement) and, by its top bit, the first beep of a new day; the rest is cut into whole game
// records, at most MAXGAMES, put in game order as at start, beside a team table of five teams;
// the day of the first record is today (12 April 1997 when there is none).
// `dump` then runs in an empty scratch directory, and:
//  - every page file is whole: it ends with a line feed and holds no NUL; no line of it is wider
//    than 32 columns (a text field read past its width would widen its line);
//  - a box page stays below 1024 characters, far from the end of the page buffer, and a finals
//    file below 1000: the page limits hold whatever the records say;
//  - the box numbers run without a gap: 0 for the ticker when it wrote, then from 1, and from 200
//    for the basic lists;
//  - the table is as it was, but for the ticker flags, which are all clear.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "sports/pages/schedule.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/clock.h"
#include "tests/support/teams.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

constexpr size_t WIDEST = 32;
constexpr size_t BOXLIMIT = 1024;
constexpr size_t FINALSLIMIT = 1000;
// 12 April 1997 at 09:05:33, 12:45:00 and 14:05:00 UTC.
constexpr int64_t CLOCKS[] = {testsupport::APR12_0905, 860849100, 860853900};

game table[sports::MAXGAMES];

// setup(): the scratch directory as the current one, the team table, the console sent away.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fs::current_path(fuzz::scratchdir());
  testsupport::setteams();
  fuzz::quietconsole();
  sports::games = table;
}

// checkfile(name, bytes): a page file is whole and keeps to the pager's width.
void checkfile(const std::string& name, const std::string& bytes) {
  FUZZ_CHECK(!bytes.empty() && bytes.back() == '\n');
  FUZZ_CHECK(bytes.find('\0') == std::string::npos);
  size_t start = 0;
  for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    FUZZ_CHECK(end - start <= WIDEST);
  }
  if (name.rfind("BOX", 0) == 0) FUZZ_CHECK(bytes.size() < BOXLIMIT);
  if (name.rfind("B_FINALS.", 0) == 0) FUZZ_CHECK(bytes.size() < FINALSLIMIT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  if (size == 0) return 0;
  testsupport::TestClock clock(CLOCKS[(data[0] & 0x7f) % 3]);
  sports::copyright = (data[0] & 0x80) != 0;
  size_t count = std::min<size_t>((size - 1) / sizeof(game), sports::MAXGAMES);
  std::memset(table, 0, sizeof table);
  std::memcpy(table, data + 1, count * sizeof(game));
  sports::today = count > 0 ? table[0].day : sports::date{1997, 12, 4};
  sports::gamecount = static_cast<uint16_t>(count);
  sports::sortgames();
  std::vector<game> before(table, table + count);
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());

  sports::dump();

  std::set<int> boxes;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename();
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    checkfile(name, s.str());
    if (name.rfind("BOX", 0) == 0) boxes.insert(std::atoi(name.c_str() + 3));
  }
  int next = boxes.count(0) ? 0 : 1;
  for (int b : boxes) {
    if (b == 200) next = 200;
    FUZZ_CHECK(b == next);
    ++next;
  }
  for (size_t i = 0; i < count; ++i) {
    FUZZ_CHECK(table[i].ticker == 0);
    game was = before[i];
    was.ticker = 0;
    FUZZ_CHECK(std::memcmp(&was, &table[i], sizeof was) == 0);
  }
  FUZZ_CHECK(sports::copyright == 0);
  return 0;
}
