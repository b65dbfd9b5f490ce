// games.h: small builders of the game records' parts for the tests.
//
// The program shows dates month first, so the tests write them that way too: every builder here
// takes month, day and year in that order, whatever order the record keeps them in.
#pragma once

#include <cstdint>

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

}  // namespace testsupport
