// clockhit.cpp: CLOCKHIT, the time-of-day trigger for batch files.
//
// CLOCKHIT takes one or more clock times on its command line and answers through its exit code
// whether the PC clock reads one of them, to the minute: 1 on a match, 0 otherwise, so a batch
// file can test it with "IF ERRORLEVEL 1". Times are written as digits without a colon, read by
// their length: 6 is 6:00, 105 is 1:05, 2005 is 20:05. The clock is read once; the arguments are
// checked from the last to the first and the first hit ends the run. Every console line keeps
// the line end it has always had, LF CR for some and CR LF for others.
//
// The banner and the help screen are what sites see: they are kept exactly, spellings and line
// ends included.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace clockhit {

// One clock time as an argument gives it. The minute is kept as written, so a time such as
// 660 (6:60) is shown as it stands and simply never matches.
struct clocktime {
  uint8_t hour;
  uint8_t minute;
};

const char BANNER[] = "CLOCKHIT - time of day trigger\n\r";

// The help screen, with each line's own ending.
const char USAGE[] =
    "Syntax: CLOCKHIT time1 time2 time2...\n\r"
    "Where:  timex is a time to check in the format of...\r\n"
    "        1=1AM 10=10AM 20=8PM 105=1:05AM 2005=8:05PM\r\n"
    "\r\n"
    "Return: 1 if it is NOW one of the listed times\n\r"
    "        0 otherwise\n\r"
    "Ex:\t CLOCKHIT 600 1800 would return 1 at 6:00AM and 6:00PM, but not 8:00PM\n\r";

// parsetime(arg, t): reads a time argument into t by its length: one or two digits are the hour
// alone, three are h mm, four are hh mm; an empty argument or one longer than four characters
// is 00:00. An hour above 23 becomes 0; the minute is never corrected. Returns false, leaving t
// alone, when the argument holds anything but digits, since such a time has no sure meaning.
bool parsetime(const char* arg, clocktime& t) {
  size_t len = 0;
  for (; arg[len] != '\0'; ++len) {
    if (arg[len] < '0' || arg[len] > '9') return false;
  }
  auto digit = [arg](size_t i) { return static_cast<uint8_t>(arg[i] - '0'); };
  t = {0, 0};
  switch (len) {
    case 1:
      t.hour = digit(0);
      break;
    case 2:
      t.hour = static_cast<uint8_t>(digit(0) * 10 + digit(1));
      break;
    case 3:
      t.hour = digit(0);
      t.minute = static_cast<uint8_t>(digit(1) * 10 + digit(2));
      break;
    case 4:
      t.hour = static_cast<uint8_t>(digit(0) * 10 + digit(1));
      t.minute = static_cast<uint8_t>(digit(2) * 10 + digit(3));
      break;
    default:
      break;
  }
  if (t.hour > 23) t.hour = 0;
  return true;
}

// show(fmt, hour, minute): writes one "h:mm" piece of the run's line. Cannot fail.
void show(const char* fmt, int hour, int minute) {
  char buf[32];
  snprintf(buf, sizeof buf, fmt, hour, minute);
  platform::cputs(buf);
}

// run(argc, argv): the whole program. Returns the exit code: 1 when the clock reads one of the
// listed times, 0 when it reads none of them and after the help screen. The help screen comes
// without arguments and when any argument is not a plain string of digits; it is checked before
// the clock is shown, so a mistyped time is seen on every run, not only at some times of day.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(BANNER);
  std::vector<clocktime> times;
  for (int i = 1; i < argc; ++i) {
    clocktime t{};
    if (!parsetime(argv[i], t)) {
      times.clear();
      break;
    }
    times.push_back(t);
  }
  if (times.empty()) {
    platform::cputs(USAGE);
    return 0;
  }

  platform::time now{};
  platform::gettime(now);
  show("Now %d:%02d. ", now.ti_hour, now.ti_min);
  for (size_t i = times.size(); i-- > 0;) {
    show("%d:%02d? ", times[i].hour, times[i].minute);
    if (times[i].hour == now.ti_hour && times[i].minute == now.ti_min) {
      platform::cputs("Match!\r\n");
      return 1;
    }
  }
  platform::cputs("No match.\r\n");
  return 0;
}

}  // namespace clockhit

int main(int argc, char** argv) { platform::openstandardfds(); return clockhit::run(argc, argv); }
