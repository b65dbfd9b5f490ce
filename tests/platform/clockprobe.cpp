// clockprobe.cpp: prints the layer's clock, for the test that runs it under faketime.
//
// One line: the local date and time as getdate and gettime give them, the day of the week and
// the 32-bit stamp, as "yyyy-mm-dd hh:mm:ss wday stamp".
#include <cstdio>

#include "platform/clock.h"

int main() {
  platform::date d;
  platform::time t;
  platform::getdate(d);
  platform::gettime(t);
  std::printf("%04d-%02d-%02d %02d:%02d:%02d %d %ld\n", d.da_year, d.da_mon, d.da_day, t.ti_hour,
              t.ti_min, t.ti_sec, platform::dayofweek(), static_cast<long>(platform::now()));
  return 0;
}
