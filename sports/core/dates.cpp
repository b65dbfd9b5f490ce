// dates.cpp: the date texts and calendar arithmetic.
//
// The small conversions between dates and the texts the editor reads and the pages print: the
// operator's "MM/DD/YYYY", the pages' "MM/DD" and the week-day names. The week day comes from the
// C library's calendar in the process's time zone; counting days (daycount, civil) needs no time
// zone at all.
#include "sports/core/dates.h"

#include <cstdint>
#include <ctime>

#include "platform/clock.h"
#include "platform/text.h"

namespace sports {

namespace {

// The week-day names, Sunday first. "Wednsday" is the site's spelling: it keeps every long name
// within eight letters.
const char* const shortdays[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
const char* const longdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednsday",
                                 "Thursday", "Friday", "Saturday"};

// readnumber(s): the decimal number at s in the manner of atoi: leading white space, an optional
// sign, then as many digits as there are; 0 when there are none. The value is kept modulo 2^32,
// so a long run of digits cannot overflow and the low bits come out as the exact number's.
uint32_t readnumber(const char* s) { return static_cast<uint32_t>(platform::readdecimal(s)); }

// column(s, n): s + n when the text reaches column n, else null; never reads past the terminator.
const char* column(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] == '\0') return nullptr;
  return s + n;
}

// weekday(d): 0 (Sunday) to 6 of 00:00:01 local time on d, or -1 when d has no calendar time.
int weekday(const date* d) {
  if (d == nullptr) return -1;
  std::tm tm{};
  tm.tm_year = d->da_year - 1900;
  tm.tm_mon = d->da_mon - 1;
  tm.tm_mday = d->da_day;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 1;
  tm.tm_isdst = -1;
  if (platform::mktm(tm) == -1) return -1;
  return (tm.tm_wday >= 0 && tm.tm_wday <= 6) ? tm.tm_wday : -1;
}

}  // namespace

// A text that ends before the day's or the year's column gives 0 for that field, as an empty
// number would. Month and day keep the low 8 bits of what was read, the year the low 16.
int str2date(date* d, const char* s) {
  if (d == nullptr) return 0;
  if (s == nullptr) s = "";
  const char* daytext = column(s, 3);
  const char* yeartext = daytext != nullptr ? column(daytext, 3) : nullptr;
  d->da_mon = static_cast<int8_t>(readnumber(s));
  d->da_day = static_cast<int8_t>(daytext != nullptr ? readnumber(daytext) : 0u);
  d->da_year = static_cast<int16_t>(yeartext != nullptr ? readnumber(yeartext) : 0u);
  return 0;
}

// "%02d/%02d" by hand: with both fields in 0 to 99 it is always five characters. A negative month
// or day could take more than the six bytes ("-128"), so any negative field gives "?" as well.
const char* date2str(char* s, const date* d) {
  if (s == nullptr || d == nullptr) return "?";
  if (d->da_mon < 0 || d->da_mon > 99 || d->da_day < 0 || d->da_day > 99) return "?";
  int mon = d->da_mon, day = d->da_day;
  s[0] = static_cast<char>('0' + mon / 10);
  s[1] = static_cast<char>('0' + mon % 10);
  s[2] = '/';
  s[3] = static_cast<char>('0' + day / 10);
  s[4] = static_cast<char>('0' + day % 10);
  s[5] = '\0';
  return s;
}

// The era arithmetic of the proleptic Gregorian calendar: 400 years are 146097 days, and the
// count starts from 1 March of year 0 so that the leap day ends its year; 719468 days lie between
// that start and 1 January 1970.
int64_t daycount(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil(int64_t n, int64_t& y, int64_t& m, int64_t& d) {
  n += 719468;
  int64_t era = (n >= 0 ? n : n - 146096) / 146097;
  int64_t doe = n - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

const char* dow(const date* d) {
  int w = weekday(d);
  return w < 0 ? "??" : shortdays[w];
}

// A date without a calendar time gives "??", as the short form does.
const char* dowlong(const date* d) {
  int w = weekday(d);
  return w < 0 ? "??" : longdays[w];
}

}  // namespace sports
