// games.h: small builders of the game records' parts and of dump files for the tests.
//
// The program shows dates month first, so the tests write them that way too: every builder here
// takes month, day and year in that order, whatever order the record keeps them in. dumpbytes and
// readdump turn records into a dump file's bytes and back, for the tests that load a table
// through debug.dat or compare what was dumped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sports/core/game.h"

namespace testsupport {

// mkdate(mon, day, year): that date, each number cut to its field's width, so that out-of-range
// and negative numbers make the damaged dates some tests need.
inline sports::date mkdate(int mon, int day, int year) {
  sports::date d{};
  d.da_mon = static_cast<int8_t>(mon);
  d.da_day = static_cast<int8_t>(day);
  d.da_year = static_cast<int16_t>(year);
  return d;
}

// settext(field, text): a fixed-width text field of the record (pitcher, comment, start time),
// NUL-padded, and without a terminator when text fills it; longer text is cut to the width.
template <size_t N>
inline void settext(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N));
}

// setvalue(l, text, when): a line value as the odds reader stores it, flag 42 and changed at
// `when`; the default, 1, lies long ago, so the line carries no change mark.
inline void setvalue(sports::line& l, const char* text, int32_t when = 1) {
  settext(l.value, text);
  l.flag = 42;
  l.when = when;
}

// dumpbytes(gs, count): the bytes of a dump file holding these records in this order.
inline std::string dumpbytes(const sports::game* gs, size_t count) {
  return std::string(reinterpret_cast<const char*>(gs), count * sizeof(sports::game));
}
inline std::string dumpbytes(const std::vector<sports::game>& gs) {
  return dumpbytes(gs.data(), gs.size());
}

// readdump(bytes): the whole records in a dump file's bytes; a partial last one is left out.
inline std::vector<sports::game> readdump(const std::string& bytes) {
  std::vector<sports::game> gs(bytes.size() / sizeof(sports::game));
  std::memcpy(static_cast<void*>(gs.data()), bytes.data(), gs.size() * sizeof(sports::game));
  return gs;
}

// newgame(sport, mon, day, year, seq): a game between teams 1 and 2 as the odds reader leaves it:
// no lines, not started, no clock, box letter blank, in use.
inline sports::game newgame(const char* sport, int mon, int day, int year, int seq) {
  sports::game g;
  std::memset(&g, 0, sizeof g);
  std::memcpy(g.sport, sport, strnlen(sport, sizeof g.sport));
  g.day = mkdate(mon, day, year);
  g.visitteam = 1;
  g.hometeam = 2;
  g.seq = static_cast<int16_t>(seq);
  g.remain = -1;
  g.box = ' ';
  for (auto& pair : g.lines) pair.visitline.flag = pair.homeline.flag = 32;
  g.openline.visitline.flag = g.openline.homeline.flag = 32;
  g.cookie = sports::COOKIE;
  return g;
}

}  // namespace testsupport
