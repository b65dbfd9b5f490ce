// games.h: building game records and dump files for the tests.
//
// The program shows dates month first, so the tests write them that way too: mkdate takes month,
// day and year in that order, whatever order the record keeps them in. makegame is the one game
// builder: a test sets on its result whatever fields it is about, and played() the state of
// play that score stories write. dumpbytes and readdump turn records into a dump file's bytes and
// back, for the tests that load a table through debug.dat or compare what was dumped.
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

// makegame(sport, day, seq, visit, home): a game as the table holds a new one: every byte zero
// except what blankgame sets (box ' ', line flags 32, the cookie), the sport code (one or two
// characters), the date, the rotation number and the two team numbers. Passes every check of
// the table for a valid date while the team numbers are in the team table. Built here field by
// field rather than by blankgame, so the whole-program tests need none of the program's code.
inline sports::game makegame(const char* sport, sports::date day, int seq, int visit = 0,
                             int home = 0) {
  sports::game g;
  std::memset(&g, 0, sizeof g);
  g.box = ' ';
  for (sports::linepair& pair : g.lines) pair.visitline.flag = pair.homeline.flag = ' ';
  g.openline.visitline.flag = g.openline.homeline.flag = ' ';
  g.cookie = sports::COOKIE;
  std::memcpy(g.sport, sport, strnlen(sport, sizeof g.sport));
  g.day = day;
  g.seq = static_cast<int16_t>(seq);
  g.visitteam = static_cast<int16_t>(visit);
  g.hometeam = static_cast<int16_t>(home);
  return g;
}

// Play: the state of a game as its score stories write it: the scores, the status, the clock,
// the ticker mark and the time of the last status change, in this order. A field left out is
// that of a game not started: no score, no clock, off the ticker, never stamped.
struct Play {
  int visitscore = 0, homescore = 0, status = 0, remain = -1, ticker = 0;
  int32_t when = 0;
};

// played(g, p): g in the state of play p; every other field as it was.
inline sports::game played(sports::game g, const Play& p) {
  g.visitscore = static_cast<int16_t>(p.visitscore);
  g.homescore = static_cast<int16_t>(p.homescore);
  g.status = static_cast<int16_t>(p.status);
  g.remain = static_cast<int16_t>(p.remain);
  g.ticker = static_cast<int16_t>(p.ticker);
  g.when = p.when;
  return g;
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
  std::memcpy(gs.data(), bytes.data(), gs.size() * sizeof(sports::game));
  return gs;
}

}  // namespace testsupport
