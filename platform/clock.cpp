// clock.cpp: the DOS date and time services.
//
// Every reading goes through currenttime(), which takes the test clock when one is set and the C
// library's clock_gettime otherwise; conversions use localtime_r and mktime in the process's time
// zone. Those are the calls faketime steers, so a whole program run under it sees the time it
// was given.
#include "platform/clock.h"

#include <cerrno>

#include "platform/signals.h"

namespace platform {

namespace {

// The test clock, set by settestclock.
bool testclock = false;
int64_t testsecs = 0;
long testnanos = 0;

// currenttime(): the calendar time now, seconds and nanoseconds. Cannot fail.
struct timespec currenttime() {
  struct timespec ts {};
  if (testclock) {
    ts.tv_sec = static_cast<time_t>(testsecs);
    ts.tv_nsec = testnanos;
  } else if (clock_gettime(CLOCK_REALTIME, &ts) != 0) {
    ts.tv_sec = ::time(nullptr);
    ts.tv_nsec = 0;
  }
  return ts;
}

}  // namespace

void getdate(date& d) {
  std::tm tm = localtm(currenttime().tv_sec);
  d.da_year = static_cast<int16_t>(tm.tm_year + 1900);
  d.da_mon = static_cast<int8_t>(tm.tm_mon + 1);
  d.da_day = static_cast<int8_t>(tm.tm_mday);
}

void gettime(time& t) {
  struct timespec ts = currenttime();
  std::tm tm = localtm(ts.tv_sec);
  t.ti_hour = static_cast<uint8_t>(tm.tm_hour);
  t.ti_min = static_cast<uint8_t>(tm.tm_min);
  t.ti_sec = static_cast<uint8_t>(tm.tm_sec);
  t.ti_hund = static_cast<uint8_t>(ts.tv_nsec / 10000000L);
}

int32_t now() {
  // A 32-bit stamp, as the system has always kept it; past 2038 it wraps.
  return static_cast<int32_t>(static_cast<int64_t>(currenttime().tv_sec));
}

std::tm localtm(int64_t t) {
  std::tm tm{};
  time_t tt = static_cast<time_t>(t);
  if (!localtime_r(&tt, &tm)) {
    // Out of the library's range: the epoch, so the caller still gets a valid date.
    tm = std::tm{};
    tm.tm_year = 70;
    tm.tm_mday = 1;
    tm.tm_wday = 4;
  }
  return tm;
}

int64_t mktm(std::tm& tm) {
  // Whether daylight saving time is in force is the zone's business, not the caller's.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

int dayofweek() { return localtm(currenttime().tv_sec).tm_wday; }

void settestclock(int64_t secs, long nanos) {
  testclock = true;
  testsecs = secs;
  testnanos = (nanos >= 0 && nanos < 1000000000L) ? nanos : 0;
}

void cleartestclock() { testclock = false; }

int64_t elapsedms() {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleepms(int ms) {
  if (ms <= 0) return;
  struct timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && !stoprequested()) {
  }
}

}  // namespace platform
