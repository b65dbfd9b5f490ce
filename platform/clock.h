// clock.h: the DOS date and time services.
//
// The system's calendar date and clock time records, filled from the C library's clock in the
// process's time zone, calendar seconds, conversion to local time and back, the day of the week,
// and the pause. Unit tests set a test clock in place of the system clock; whole programs are
// steered with faketime, which works on the C library calls made here.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

#pragma pack(push, 1)
// The calendar date, in the field order of the game record on disk.
struct date {
  int16_t da_year;
  int8_t da_day;
  int8_t da_mon;
};
// The clock time.
struct time {
  uint8_t ti_min;
  uint8_t ti_hour;
  uint8_t ti_hund;
  uint8_t ti_sec;
};
#pragma pack(pop)
static_assert(sizeof(date) == 4 && sizeof(time) == 4);

// getdate(d), gettime(t): the current local date and time (hundredths from the nanoseconds).
void getdate(date& d);
void gettime(time& t);

// now(): calendar time in seconds since 1 January 1970, as a 32-bit stamp.
int32_t now();

// localtm(t): the local broken-down time of a calendar time. Cannot fail.
std::tm localtm(int64_t t);

// mktm(tm): the calendar time of a local broken-down time, normalising it as mktime does (tm is
// updated, tm_wday included); -1 when it cannot be represented.
int64_t mktm(std::tm& tm);

// dayofweek(): today's day of the week, 0 Sunday to 6 Saturday.
int dayofweek();

// elapsedms(): milliseconds of the system's steady clock, which setting the time of day does not
// move; for intervals only. The test clock does not steer it.
int64_t elapsedms();

// sleepms(ms): pauses the program for ms milliseconds; a stop signal (see
// catchstopsignals in signals.h) cuts the pause short, any other signal does not. Cannot fail.
void sleepms(int ms);

// The test clock: while set, every function above reads it in place of the system clock. It is
// the calendar time `secs` plus `nanos`, and stands still until set again.
void settestclock(int64_t secs, long nanos = 0);
void cleartestclock();

}  // namespace platform
