// memory.cpp: the free memory figure, read from /proc/meminfo.
#include "platform/memory.h"

#include <unistd.h>

#include <cstdio>

#include "platform/files.h"

namespace platform {

unsigned long coreleft() {
  File f;
  if (f.open("/proc/meminfo", File::Read, false)) {
    char line[128];
    while (f.gets(line, sizeof line)) {
      unsigned long kb = 0;
      // Other lines fail at the literal prefix and return 0; "MemAvailable:  2048 kB" gives 2048 *
      // 1024 = 2097152 bytes.
      if (std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1) return kb * 1024UL;
    }
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1, which the casts below would turn into a huge count.
  if (pages < 0 || size < 0) return 0;
  return static_cast<unsigned long>(pages) * static_cast<unsigned long>(size);
}

}  // namespace platform
