// teamtable.h: the small team table of the fuzz targets that need one.
//
// Entry 0 and four teams, as a loaded TEAMS.DAT would leave them, so the team numbers 0 to 4 are
// valid and every other number is not.
#pragma once

#include <cstring>

#include "sports/core/teams.h"

namespace fuzz {

constexpr int TEAMS = 5;  // entries of the table, entry 0 included

// setteams(): empties the whole team table and fills in the five entries. Cannot fail.
inline void setteams() {
  static const char* const codes[TEAMS] = {"000", "NYY", "BOS", "LAD", "CHC"};
  static const char* const shorts[TEAMS] = {"NUL?", "Yank", "RSox", "Dodg", "Cubs"};
  std::memset(sports::teamcodes, 0, sizeof sports::teamcodes);
  std::memset(sports::shortteams, 0, sizeof sports::shortteams);
  std::memset(sports::teambox, 0, sizeof sports::teambox);
  for (int i = 0; i < TEAMS; ++i) {
    std::memcpy(sports::teamcodes[i], codes[i], 3);
    std::memcpy(sports::shortteams[i], shorts[i], 4);
    sports::teambox[i] = i == 0 ? '?' : static_cast<char>('A' + i);
  }
  sports::teamcount = TEAMS;
}

}  // namespace fuzz
