// clock_fuzz.cpp: the game clock and status texts on arbitrary game records.
//
// The input is cut into pieces of six bytes: the sport code, then `status` and `remain`, 16 bits
// each, little-endian. Each piece becomes a game record of its own, in a heap block of exactly a
// record's size, and all eight text functions are asked about it. Every text must be
// NUL-terminated within the buffer its function has (10 characters for the period texts, 20 for
// the clocks), printable, and exactly what the number formats give: the numbers as the 16-bit
// unsigned values the pages print, the end states and the sport table as they stand.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "sports/core/game.h"
#include "sports/core/gameclock.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using sports::game;

constexpr size_t PIECE = 6;

// u16(v): v as the pages print it with "%u".
unsigned u16(int v) { return static_cast<uint16_t>(v); }

// num(v): v as "%u" prints it; pad2(v): as "%02u" prints it.
std::string num(unsigned v) { return std::to_string(v); }
std::string pad2(unsigned v) { return v < 10 ? "0" + num(v) : num(v); }

// The expected texts, built without the formats the module uses: the table of codes and the
// two clock forms.
std::string wantquarter(int s) {
  if (s == 95) return "RD";
  if (s == 94) return "HT";
  if (s == 5) return "OT";
  return "Q" + num(u16(s));
}
std::string wanthalf(int s) {
  if (s == 95) return "RD";
  if (s == 94) return "HT";
  if (s == 3) return "OT";
  return "H" + num(u16(s));
}
std::string wantperiod(int s) {
  if (s == 94) return "HT";
  if (s == 5) return "OT";
  return "P" + num(u16(s));
}
std::string wantinning(int s) {
  if (s == 95) return "RD";
  if (s == 94) return "HT";
  return (s % 2 != 0 ? "T" : "B") + num(u16((s - 1) / 2 + 1));
}
std::string wantstatus(int s) {
  switch (s) {
    case 99: return "FNL";
    case 98: return "SSP";
    case 97: return "PPD";
    case 96: return "CXL";
    default: return "???";
  }
}
std::string wantboard(const game& g) {
  switch (g.status) {
    case 99: return "FN";
    case 98: return "SP";
    case 97: return "PD";
    case 96: return "CX";
    default: break;
  }
  std::string code(g.sport, 2);
  if (code == "AA") return wantinning(g.status);
  if (code == "AD") return wantperiod(g.status);
  if (code == "AE") return wanthalf(g.status);
  if (code == "AB" || code == "AC" || code == "AF" || code == "AI" || code == "BU" ||
      code == "AJ")
    return wantquarter(g.status);
  return "???";
}
std::string wantremain(int r) {
  if (r == -1) return "";
  int minutes = r / 60, seconds = r - 60 * minutes;
  if (minutes < 10 && seconds != 0) return num(u16(minutes)) + ":" + pad2(u16(seconds));
  return num(u16(minutes)) + "m";
}
std::string wantshortremain(int r) {
  if (r == -1) return "";
  int minutes = r / 60, seconds = r - 60 * minutes;
  if (minutes >= 1) return " " + num(u16(minutes)) + "m";
  return " :" + pad2(u16(seconds));
}

// check(got, cap, want): got is a terminated text shorter than cap, printable, equal to want.
void check(const char* got, size_t cap, const std::string& want) {
  FUZZ_CHECK(got != nullptr);
  size_t n = strnlen(got, cap);
  FUZZ_CHECK(n < cap);
  for (size_t i = 0; i < n; ++i) FUZZ_CHECK(got[i] >= 32 && got[i] <= 126);
  if (want != got) {
    std::fprintf(stderr, "text \"%s\", expected \"%s\"\n", got, want.c_str());
    FUZZ_CHECK(want == got);
  }
}

// readint16(p): the little-endian 16-bit signed number at p.
int16_t readint16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + PIECE <= size; at += PIECE) {
    std::unique_ptr<game> g(new game{});
    std::memcpy(g->sport, data + at, 2);
    g->status = readint16(data + at + 2);
    g->remain = readint16(data + at + 4);
    int s = g->status, r = g->remain;

    check(sports::quarter(g.get()), 10, wantquarter(s));
    check(sports::half(g.get()), 10, wanthalf(s));
    check(sports::period(g.get()), 10, wantperiod(s));
    check(sports::inning(g.get()), 10, wantinning(s));
    check(sports::status(g.get()), 4, wantstatus(s));
    check(sports::boardstatus(g.get()), 10, wantboard(*g));
    check(sports::remain(g.get()), 20, wantremain(r));
    check(sports::shortremain(g.get()), 20, wantshortremain(r));

    // Nothing is changed.
    FUZZ_CHECK(g->status == s && g->remain == r);
    FUZZ_CHECK(std::memcmp(g->sport, data + at, 2) == 0);
  }
  return 0;
}
