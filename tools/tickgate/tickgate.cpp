// tickgate.cpp: TICKGATE, the every-N-minutes trigger for batch files.
//
// TICKGATE takes one frequency in minutes and answers through its exit code whether the
// current minute of the hour is a multiple of it: 1 when triggered, 0 when not, so a batch file
// run every minute can do something every quarter hour with "TICKGATE 15" and
// "IF ERRORLEVEL 1". Frequency 0 triggers on the hour only. The frequency is read the way the
// C library's atoi reads a number on a 16-bit machine, so anything that is not a number counts
// as 0. Every console line ends with LF CR.
//
// The banner and the help screen are what sites see: they are kept exactly, spellings and line
// ends included.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tickgate {

const char BANNER[] = "TICKGATE - minute frequency trigger\n\r";

const char USAGE[] =
    "Usage : TICKGATE frequency\n\r"
    "Where : frequency specifies when to trigger.\n\r"
    "Return: 0 if no trigger, 1 if triggered\n\r"
    "Exmpl : TICKGATE 0 triggers every hour on the hour\n\r"
    "        TICKGATE 15 triggers at 0, 15, 30, and 45 minutes after the hour\n\r"
    "        TICKGATE 1 triggers ALLWAYS\n\r";

// readfrequency(arg): the decimal number at the start of arg after any blanks, with an optional
// sign, as a 16-bit signed value: digits past its range wrap around as they did on the 16-bit
// PC. A text that does not start with a number gives 0. Cannot fail.
int16_t readfrequency(const char* arg) {
  return static_cast<int16_t>(static_cast<uint16_t>(platform::readdecimal(arg)));
}

// triggered(frequency, minute): true when the minute is a multiple of the frequency; frequency 0
// means the top of the hour, and a negative frequency counts as its absolute value.
bool triggered(int frequency, int minute) {
  if (frequency == 0) return minute == 0;
  return minute % frequency == 0;
}

// run(argc, argv): the whole program. Returns the exit code: 1 when triggered; 0 when not, and
// after the help screen, which any number of arguments other than one brings, and "--help".
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(BANNER);
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    platform::cputs(USAGE);
    return 0;
  }
  int frequency = readfrequency(argv[1]);
  platform::time now{};
  platform::gettime(now);
  if (triggered(frequency, now.ti_min)) {
    platform::cputs("Triggered!\n\r");
    return 1;
  }
  char buf[48];
  snprintf(buf, sizeof buf, "No Trigger, Time now: %d\n\r", now.ti_min);
  platform::cputs(buf);
  return 0;
}

}  // namespace tickgate

int main(int argc, char** argv) { platform::openstandardfds(); return tickgate::run(argc, argv); }
