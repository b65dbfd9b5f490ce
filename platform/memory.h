// memory.h: the free memory figure.
//
// DOS told a program how much memory was left to it ("Coreleft"); on Linux the nearest figure is
// the memory the system has available for new work.
#pragma once

namespace platform {

// coreleft(): the system's available memory in bytes: MemAvailable of /proc/meminfo, else the
// free pages the C library counts; 0 when neither can be read.
unsigned long coreleft();

}  // namespace platform
