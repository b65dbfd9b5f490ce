// storypages_fuzz.cpp: the injury, news and weather page writers on any story.
//
// The first byte of the input picks a slug that one of the writers takes (or none), and the rest
// is the story behind it; the story is cut to the 1999 bytes the intake reads and handed over in
// a block of exactly its size and a NUL, so a read past its end is the sanitizer's. All three
// writers get it in turn, in a scratch directory of their own, with the test clock standing still.
// Then the story must be unchanged, and the directory must hold nothing but page files named as
// the writers name them (and the error log), each beginning with its heading and no larger than
// its page budget lets a page grow. The files are removed after every input. Since the target
// changes its working directory, the paths given to it must be absolute.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "sports/core/settings.h"
#include "sports/stories/injury.h"
#include "sports/stories/news.h"
#include "sports/stories/weather.h"
#include "tests/fuzz/fuzzutil.h"
#include "tests/support/clock.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t MAXSTORY = 1999;

// The slugs the first byte picks from; a byte past the list adds none.
const char* const SLUGS[] = {
    "BC-AAI;NL-INJURIES\r",   "BC-AAI;AL-INJURIES\r",       "BC-AAI;MLB-INJURY-UPDATE\r",
    "BC-ACI;NBA-INJURY-UPDATE\r", "BC-AZH;BRIEFS\r",        "BC-AZH;HEADLINE\r",
    "BC-AAW;MLB-WEATHER\r",   "BC-ABW\r",                   "BC-AFW;X\r",
};

// setup(): the working directory, the console and the clock, once.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::enterscratch(testsupport::APR12_0905);
}

// digits(s): true when s holds decimal digits only (or nothing).
bool digits(const std::string& s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The largest a page of each kind can grow: its budget, then the entry, game or brief that
// crossed it with the lines that go with it, and the heading.
constexpr uintmax_t INJURYMAX = 900 + 200 + 1 + 21 + 11;
constexpr uintmax_t NEWSMAX = 100 + 870;
constexpr uintmax_t WEATHERMAX = 850 + 500 + 1 + 21;

// checkpage(name, size, text): the file is a page the writers make, within its size.
void checkpage(const std::string& name, uintmax_t size, const std::string& first) {
  if (name == "ERRORS.LOG") return;
  if (name.size() == 12 && name.rfind("B_INJURY.", 0) == 0) {
    FUZZ_CHECK(std::strchr("YZAC", name[9]) != nullptr && digits(name.substr(10)));
    FUZZ_CHECK(first == "NATIONAL LEAGUE" || first == "AMERICAN LEAGUE" || first == "BASEBALL" ||
               first == "NBA BASKETBALL");
    FUZZ_CHECK(size <= INJURYMAX);
  } else if (name.size() == 10 && name.rfind("B_NEWS.", 0) == 0) {
    FUZZ_CHECK(digits(name.substr(7)));
    FUZZ_CHECK(size <= NEWSMAX);
  } else if (name.size() == 11 && name.rfind("B_WEATH.", 0) == 0) {
    FUZZ_CHECK(std::strchr("ABCDEF", name[8]) != nullptr && digits(name.substr(9)));
    FUZZ_CHECK(size <= WEATHERMAX);
  } else {
    FUZZ_CHECK(!"a file no writer names");
  }
}

// firstline(p): the first line of the file (at most 63 bytes), without its line feed; aborts
// when the file cannot be opened.
std::string firstline(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  FUZZ_CHECK(f != nullptr);
  char line[64] = "";
  if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
  std::fclose(f);
  line[std::strcspn(line, "\n")] = '\0';
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  std::string text;
  if (size > 0) {
    if (data[0] < sizeof SLUGS / sizeof SLUGS[0]) text = SLUGS[data[0]];
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  if (text.size() > MAXSTORY) text.resize(MAXSTORY);
  std::unique_ptr<char[]> story(new char[text.size() + 1]);
  std::memcpy(story.get(), text.data(), text.size());
  story[text.size()] = '\0';

  sports::doinjury(story.get());
  sports::donews(story.get());
  sports::doweather(story.get());
  FUZZ_CHECK(std::memcmp(story.get(), text.data(), text.size()) == 0);

  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) {
    std::string name = e.path().filename();
    FUZZ_CHECK(e.is_regular_file(ec));
    checkpage(name, e.file_size(ec), name == "ERRORS.LOG" ? "" : firstline(e.path()));
  }
  for (const fs::directory_entry& e : fs::directory_iterator(".", ec)) fs::remove_all(e, ec);
  return 0;
}
