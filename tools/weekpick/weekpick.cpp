// weekpick.cpp: WEEKPICK, the day-of-the-week trigger for batch files.
//
// WEEKPICK takes one or more day numbers, 0 for Sunday to 6 for Saturday, and answers through
// its exit code whether today is one of them: 1 when it is, 0 when it is not, so
// "WEEKPICK 1 2 3 4 5" followed by "IF ERRORLEVEL 1" picks out the working days. Without
// arguments it shows its help and answers 2. Every console line ends with CR LF.
//
// The banner and the help screen are what sites see: they are kept exactly, spellings and line
// ends included.
#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text.h"

namespace weekpick {

const char BANNER[] = "WEEKPICK - day of the week trigger\r\n";

const char USAGE[] =
    "Usage: WEEKPICK d1 [d2] [d3] ...\r\n"
    "Where: d1,d2,d3... are single digits as in SUN=0 MON=1 SAT=6\r\n"
    "Returns: errorlevel=1 if today is one of the days specified.\r\n"
    "Example: WEEKPICK 1 2 3 4 5 will returns 1 if today is a weekday\r\n";

// readday(arg): the decimal number at the start of arg after any blanks, with an optional sign,
// the way atoi reads it; a text that does not start with a number gives 0. A number too large
// for any day is held at a value that names no day, so it can never wrap round onto one.
// Cannot fail.
int readday(const char* arg) {
  bool exact = true;
  int64_t value = static_cast<int64_t>(platform::readdecimal(arg, &exact));
  if (!exact || value > 1000 || value < -1000) return 1000;
  return static_cast<int>(value);
}

// run(argc, argv): the whole program. Returns the exit code: 1 when today's day of the week is
// among the arguments, 0 when it is not, 2 after the help screen that comes without arguments or with "--help" first.
int run(int argc, char** argv) {
  platform::cputs(BANNER);
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    platform::cputs(USAGE);
    return 2;
  }
  // One reading of the calendar for all the arguments, so a run that straddles midnight
  // answers for one day, not partly for each.
  int today = platform::dayofweek();
  for (int i = 1; i < argc; ++i) {
    if (readday(argv[i]) == today) {
      platform::cputs("TRIGGERED\r\n");
      return 1;
    }
  }
  platform::cputs("NOT TODAY\r\n");
  return 0;
}

}  // namespace weekpick

int main(int argc, char** argv) { return weekpick::run(argc, argv); }
