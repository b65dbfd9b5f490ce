// weekpick.cpp: WEEKPICK, the day-of-the-week trigger for batch files.
//
// WEEKPICK takes one or more day numbers, 0 for Sunday to 6 for Saturday, and answers through
// its exit code whether today is one of them: 1 when it is, 0 when it is not, so
// "WEEKPICK 1 2 3 4 5" followed by "IF ERRORLEVEL 1" picks out the working days. Without
// arguments it shows its help and answers 2; an argument that is not a day number shows the help
// and answers 0. Every console line ends with CR LF.
//
// The banner and the help screen are what sites see: they are kept exactly, spellings and line
// ends included.
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"

namespace weekpick {

const char BANNER[] = "WEEKPICK - day of the week trigger\r\n";

const char USAGE[] =
    "Usage: WEEKPICK d1 [d2] [d3] ...\r\n"
    "Where: d1,d2,d3... are single digits as in SUN=0 MON=1 SAT=6\r\n"
    "Returns: errorlevel=1 if today is one of the days specified.\r\n"
    "Example: WEEKPICK 1 2 3 4 5 will returns 1 if today is a weekday\r\n";

// readday(arg, day): reads a day number, digits only (a leading zero allowed) with a value from 0
// to 6, into day. Returns false, leaving day alone, for anything else: a word ("SAT", "-h"), a
// sign, a blank, a number followed by more ("1x") or a number that names no day ("7").
bool readday(const char* arg, int& day) {
  if (*arg == '\0') return false;
  int value = 0;
  for (const char* p = arg; *p != '\0'; ++p) {
    if (!platform::asciidigit(*p)) return false;
    value = value * 10 + (*p - '0');
    if (value > 6) return false;
  }
  day = value;
  return true;
}

// run(argc, argv): the whole program. Returns the exit code: 1 when today's day of the week is
// among the arguments, 0 when it is not, 2 after the help screen that comes without arguments or
// with "--help" first, and 0 after the help screen that comes when any argument is not a day
// number. The arguments are checked before the calendar is read, so a mistyped batch file shows
// the help on every run instead of firing on the wrong days.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(BANNER);
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    platform::cputs(USAGE);
    return 2;
  }
  std::vector<int> days;
  for (int i = 1; i < argc; ++i) {
    int day = 0;
    if (!readday(argv[i], day)) {
      platform::cputs(USAGE);
      return 0;
    }
    days.push_back(day);
  }
  // One reading of the calendar for all the arguments, so a run that straddles midnight
  // answers for one day, not partly for each.
  int today = platform::dayofweek();
  for (int day : days) {
    if (day == today) {
      platform::cputs("TRIGGERED\r\n");
      return 1;
    }
  }
  platform::cputs("NOT TODAY\r\n");
  return 0;
}

}  // namespace weekpick

int main(int argc, char** argv) { platform::openstandardfds(); return weekpick::run(argc, argv); }
