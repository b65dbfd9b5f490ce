// dumps.h: game tables as the dump file debug.dat holds them.
//
// A test that sets up a table writes its records as a dump for the program to load, and reads
// the dump the program leaves to see what it made of them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "sports/core/game.h"

namespace testsupport {

// dumpbytes(games): the records as they stand, 266 bytes each.
inline std::string dumpbytes(const std::vector<sports::game>& games) {
  return std::string(reinterpret_cast<const char*>(games.data()),
                     games.size() * sizeof(sports::game));
}

// readdump(bytes): the whole records of a dump file's bytes; a partial last record is left out.
inline std::vector<sports::game> readdump(const std::string& bytes) {
  std::vector<sports::game> games(bytes.size() / sizeof(sports::game));
  std::memcpy(games.data(), bytes.data(), games.size() * sizeof(sports::game));
  return games;
}

}  // namespace testsupport
