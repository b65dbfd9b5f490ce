// tabledump.cpp: the table dump.
//
// The dump file is the table's records written raw, 266 bytes each, with nothing around them: it
// is written after every beep cycle and at the end of every run (other dumps before pruning,
// beeps and the shell) and read back at the next start. A dump is replaced atomically, so a
// failed write never costs the table that was on disk.
#include "sports/core/tabledump.h"

#include <cstddef>
#include <cstring>

#include "platform/files.h"
#include "sports/core/logs.h"

namespace sports {

// The records are written in one piece through the layer's atomic replacement: the old dump is
// only renamed away once the new one is complete, so a full disk keeps yesterday's table.
bool debugdump(const char* filename) {
  if (filename == nullptr) return false;
  size_t bytes = static_cast<size_t>(gamesinuse()) * sizeof(game);
  if (platform::replacefile(filename, games, bytes)) return true;
  error("Couldn't write dump file %s.", filename);
  return false;
}

// Each record is read into a scratch record first and copied into the table only when it is whole,
// so a short last record leaves the table behind the loaded games untouched. Nothing but the cookie
// is checked here; the first checkcookie repairs the rest.
void debugload(const char* filename) {
  if (filename == nullptr || games == nullptr) return;
  platform::File f;
  if (!f.open(filename, platform::File::Read, false)) return;
  int count = 0;
  while (count < MAXGAMES) {
    game rec;
    size_t got = 0;
    while (got < sizeof rec) {
      size_t n = f.read(reinterpret_cast<char*>(&rec) + got, sizeof rec - got);
      if (n == 0) break;
      got += n;
    }
    if (got < sizeof rec) break;
    rec.cookie = COOKIE;
    std::memcpy(&games[count], &rec, sizeof rec);
    ++count;
  }
  gamecount = static_cast<uint16_t>(count);
  f.close();
}

}  // namespace sports
