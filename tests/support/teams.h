// teams.h: the small team table that tests and fuzz targets load instead of a TEAMS.DAT.
//
// Entry 0 and five teams, as a loaded TEAMS.DAT would leave them, so the team numbers 0 to 5 are
// valid and every other number is not. Nothing here needs GoogleTest: the fuzz targets use it.
#pragma once

#include <cstring>

#include "sports/core/teams.h"

namespace testsupport {

constexpr int TEAMS = 6;  // entries of the table, entry 0 included

// clearteams(): the team table as at the start of the program, empty. Cannot fail.
inline void clearteams() {
  std::memset(sports::teamcodes, 0, sizeof sports::teamcodes);
  std::memset(sports::shortteams, 0, sizeof sports::shortteams);
  std::memset(sports::teambox, 0, sizeof sports::teambox);
  sports::teamcount = 0;
}

// setteams(): empties the whole team table and fills in the five entries: 000/NUL?, NYY/Yank,
// BOS/RSox, LAD/Dodg, CHC/Cubs, NYM/Mets, with the box letters ?, B, C, D, E, F. Cannot fail.
inline void setteams() {
  static const char* const codes[TEAMS] = {"000", "NYY", "BOS", "LAD", "CHC", "NYM"};
  static const char* const shorts[TEAMS] = {"NUL?", "Yank", "RSox", "Dodg", "Cubs", "Mets"};
  clearteams();
  for (int i = 0; i < TEAMS; ++i) {
    std::memcpy(sports::teamcodes[i], codes[i], 3);
    std::memcpy(sports::shortteams[i], shorts[i], 4);
    sports::teambox[i] = i == 0 ? '?' : static_cast<char>('A' + i);
  }
  sports::teamcount = TEAMS;
}

}  // namespace testsupport
