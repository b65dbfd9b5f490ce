// clock.h: the standing clock of the unit tests and the moments they set it to.
//
// Unit tests never read the real clock: a TestClock sets the layer's test clock and the time zone
// (UTC) for its lifetime, so every date and time stamp a test sees is fixed. The moments below are
// the ones the tests share; the fuzz targets use them too, so nothing here needs GoogleTest.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace testsupport {

constexpr int64_t APR12_0905 = 860835933;  // Saturday 12 April 1997, 09:05:33 UTC
constexpr int64_t APR12_1600 = 860860800;  // Saturday 12 April 1997, 16:00:00 UTC

// A standing test clock in UTC for as long as it lives; afterwards the real clock and the time
// zone that was set before are back. Cannot fail.
class TestClock {
 public:
  explicit TestClock(int64_t at = APR12_0905) {
    const char* tz = getenv("TZ");
    hadtz_ = tz != nullptr;
    if (hadtz_) oldtz_ = tz;
    zone("UTC");
    platform::settestclock(at);
  }
  ~TestClock() {
    platform::cleartestclock();
    if (hadtz_) setenv("TZ", oldtz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  // set(at, nanos): the clock stands at calendar time `at` plus `nanos` from now on.
  void set(int64_t at, long nanos = 0) { platform::settestclock(at, nanos); }
  // zone(tz): the process's time zone is tz from now on, until the clock goes.
  static void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  bool hadtz_ = false;
  std::string oldtz_;
};

}  // namespace testsupport
