// lines_fuzz.cpp: the game line formatters and the order of the lists, on any game records.
//
// The input is cut into whole game records, as a table dump would give them, beside a team table
// of five teams, with the test clock standing at 12 April 1997. For each record, held in a heap
// block of exactly its size so that a read past it is the sanitizer's to see:
//  - every formatter and every dispatcher writes its entry into an empty page, and the page is
//    then whole: it ends with a line feed, holds no NUL before its end, `beeplen` counts it and
//    `beepnext` points at its end;
//  - no line of any entry is wider than 32 columns. The formats give at most 20 for a sane
//    record and a few more where damaged numbers print in five digits; a text field read past
//    its width would run into the fields behind it and widen its line;
//  - the text functions keep to their sizes: linestr at most 9 characters, maketime 5, flattime 4;
//  - the record is not changed by any of it.
// Then the records go into `lines`, sortlines orders them, and linecmp must agree: every
// neighbour pair in order, and each comparison the reverse of its mirror.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lines.h"
#include "sports/pages/lists.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/clock.h"
#include "tests/support/teams.h"

namespace {

using sports::game;

constexpr int64_t CLOCK = testsupport::APR12_0905;
constexpr size_t WIDEST = 32;

void (*const writers[])(const game*) = {
    sports::printline,       sports::printfutureline, sports::printnoscoreline,
    sports::printsupp,       sports::putline,         sports::putabline,
    sports::putfutureabline, sports::putfuturebbline, sports::putfutureadline,
    sports::putafline,       sports::putgame,         sports::putbkgame,
    sports::putbkcgame,      sports::putbkfgame,      sports::putfgame,
    sports::putabgame,       sports::puthline,        sports::puthgame,
    sports::puthfgame,       sports::puthnoscoreline, sports::putnoscoreline,
    sports::putaaline,       sports::putaagame,       sports::putaafgame,
    sports::putsupp2,        sports::putsupp3,        sports::putpitchers,
    sports::putfinalpitchers,
};

// checkpage(): the page in the buffer is whole and its lines keep to WIDEST.
void checkpage() {
  size_t len = static_cast<size_t>(sports::beepnext - sports::beepbuff);
  FUZZ_CHECK(len < sizeof sports::beepbuff);
  FUZZ_CHECK(sports::beepbuff[len] == '\0');
  FUZZ_CHECK(std::strlen(sports::beepbuff) == len);
  FUZZ_CHECK(static_cast<size_t>(sports::beeplen) == len);
  FUZZ_CHECK(len == 0 || sports::beepbuff[len - 1] == '\n');
  size_t width = 0;
  for (size_t i = 0; i < len; i++) {
    width = sports::beepbuff[i] == '\n' ? 0 : width + 1;
    FUZZ_CHECK(width <= WIDEST);
  }
}

// checktexts(g): the text functions of every line value and of the start time.
void checktexts(const game* g) {
  char text[sports::LINESTRSIZE + 8];
  auto check = [&](const sports::line& l) {
    std::memset(text, 'x', sizeof text);
    FUZZ_CHECK(std::strlen(sports::linestr(text, &l)) <= 9);
  };
  for (const sports::linepair& p : g->lines) {
    check(p.visitline);
    check(p.homeline);
  }
  check(g->openline.visitline);
  check(g->openline.homeline);
  FUZZ_CHECK(std::strlen(sports::maketime(g->time)) <= 5);
  std::memset(text, 'x', sizeof text);
  FUZZ_CHECK(std::strlen(sports::flattime(g->time, text)) <= 4);
}

// sign(x): -1, 0 or 1 as x is negative, zero or positive.
int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::settestclock(CLOCK);
    return true;
  }();
  (void)ready;
  testsupport::setteams();

  const size_t count = std::min<size_t>(size / sizeof(game), sports::MAXLINES);
  std::vector<std::unique_ptr<game>> records;
  for (size_t i = 0; i < count; i++) {
    records.emplace_back(new game);
    std::memcpy(records.back().get(), data + i * sizeof(game), sizeof(game));
  }

  for (const auto& g : records) {
    for (auto write : writers) {
      sports::bzap();
      write(g.get());
      checkpage();
    }
    checktexts(g.get());
  }
  for (size_t i = 0; i < count; i++) {
    FUZZ_CHECK(std::memcmp(records[i].get(), data + i * sizeof(game), sizeof(game)) == 0);
  }

  sports::linecount = static_cast<uint16_t>(count);
  for (size_t i = 0; i < count; i++) sports::lines[i] = records[i].get();
  for (size_t i = 0; i < count; i++) {
    for (size_t j = 0; j < count; j++) {
      FUZZ_CHECK(sign(sports::linecmp(&sports::lines[i], &sports::lines[j])) ==
                 -sign(sports::linecmp(&sports::lines[j], &sports::lines[i])));
    }
  }
  sports::sortlines();
  for (size_t i = 1; i < count; i++) {
    FUZZ_CHECK(sports::linecmp(&sports::lines[i - 1], &sports::lines[i]) <= 0);
  }
  sports::linecount = 0;
  sports::bzap();
  return 0;
}
