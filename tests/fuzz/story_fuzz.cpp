// story_fuzz.cpp: taking a story file from the feed directory.
//
// The input is written as the one story file of a feed directory, and readmore takes it, as the
// main loop does once a turn, with an empty game table and a team table of five teams beside it.
// The story buffer is a heap block of exactly INBUFFERSIZE bytes, filled with a marker first. Then
// readmore must have taken the story; the buffer must hold its first 1999 bytes at most, with a
// NUL behind them and the rest of the block untouched; and the file must be gone. The dispatcher
// may change the story in the two ways it is allowed to (a NUL for a carriage return, "BC-AK"
// read as "BC-AE"); the check allows for those. The process works in the scratch directory, so
// the logs the dispatcher writes and the injury, news and weather pages it has written stay there;
// they are removed after every input. Since
// the target changes its working directory, the paths given to it must be absolute.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "sports/feed/intake.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/clock.h"
#include "tests/support/teams.h"

namespace {

namespace fs = std::filesystem;
using sports::INBUFFERSIZE;

constexpr size_t MAXSTORY = 1999;
constexpr unsigned char MARK = 0xA5;

// setup(): the working directory, the feed directory, the console and the clock, once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::enterscratch(testsupport::APR12_0905);
  fs::create_directory("feed");
  sports::intakereset();
}

// reset(): the tables, settings and files of one run, as at the start of the program. The intake
// itself carries on from one input to the next, as it does from turn to turn in the program: each
// input leaves its feed directory empty again (a fresh intake would cost a directory watch set up
// and torn down for every input, which slows the fuzzer many times over).
void reset() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) {
    if (e.path().filename() != "feed") fs::remove_all(e.path(), ec);
  }
  for (const fs::directory_entry& e : fs::directory_iterator("feed", ec)) fs::remove_all(e, ec);

  testsupport::setteams();
  sports::gamecount = 0;
  platform::getdate(sports::today);
  sports::logflag = 0;
  sports::lineslogflag = 0;
  sports::readpitcherflag = 1;
  sports::copyright = 0;
}

// allowed(story, size, i, got): true if got may stand at position i of the buffer after the
// dispatcher had the story.
bool allowed(const uint8_t* story, size_t size, size_t i, char got) {
  unsigned char c = static_cast<unsigned char>(got);
  if (c == story[i]) return true;
  if (c == '\0' && story[i] == '\r') return true;
  return i == 4 && size >= 5 && std::memcmp(story, "BC-AK", 5) == 0 && got == 'E';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  reset();
  static std::unique_ptr<sports::game[]> table(new sports::game[sports::MAXGAMES]);
  std::memset(table.get(), 0, sports::MAXGAMES * sizeof(sports::game));
  sports::games = table.get();
  static std::unique_ptr<char[]> buffer(new char[INBUFFERSIZE]);
  std::memset(buffer.get(), MARK, INBUFFERSIZE);
  sports::inbuffer = buffer.get();

  const std::string story = "feed/STORY.TSN";
  fuzz::writefile(story, data, size);
  FUZZ_CHECK(sports::readmore("feed"));

  const size_t taken = size < MAXSTORY ? size : MAXSTORY;
  for (size_t i = 0; i < taken; ++i) FUZZ_CHECK(allowed(data, size, i, buffer[i]));
  FUZZ_CHECK(buffer[taken] == '\0');
  for (size_t i = taken + 1; i < static_cast<size_t>(INBUFFERSIZE); ++i)
    FUZZ_CHECK(static_cast<unsigned char>(buffer[i]) == MARK);
  std::error_code ec;
  FUZZ_CHECK(!fs::exists(story, ec) && !ec);
  FUZZ_CHECK(sports::gamecount <= sports::MAXGAMES);

  sports::inbuffer = nullptr;
  sports::games = nullptr;
  sports::gamecount = 0;
  return 0;
}
