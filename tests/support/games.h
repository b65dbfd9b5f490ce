// games.h: small builders of the game records' parts for the tests.
//
// The program shows dates month first, so the tests write them that way too: every builder here
// takes month, day and year in that order, whatever order the record keeps them in. A table dump
// is the records' bytes one after the other; dumpbytes and readdump turn records into a dump
// file's contents and back.
#pragma once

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

// dumpbytes(gs): the contents of a dump file holding these records.
inline std::string dumpbytes(const std::vector<sports::game>& gs) {
  return std::string(reinterpret_cast<const char*>(gs.data()), gs.size() * sizeof(sports::game));
}

// readdump(bytes): the whole records of a dump file's contents.
inline std::vector<sports::game> readdump(const std::string& bytes) {
  std::vector<sports::game> gs(bytes.size() / sizeof(sports::game));
  std::memcpy(static_cast<void*>(gs.data()), bytes.data(), gs.size() * sizeof(sports::game));
  return gs;
}

}  // namespace testsupport
