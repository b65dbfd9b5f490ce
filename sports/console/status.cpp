// status.cpp: the status lines: the console's and the one the service manager shows.
//
// The console's status line is what operators and their log readers know, its keys' words and its
// carriage return included; it is kept exactly.
#include "sports/console/status.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/notify.h"
#include "sports/core/logs.h"

namespace sports {
namespace {

// The status line's keys, before its clock.
const char* const STATUSKEYS = "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";

// The state of the status lines, one instance.
struct Status {
  bool terminal = true;              // standard output is a terminal: the line every turn
  int dumpmode = 0;                  // view mode (not a dump): no status line while 1
  std::string last;                  // off a terminal: the line last written, without its clock
  unsigned long long end = 0;        // the console's output count just after that line
  long stories = 0;                  // stories taken
  std::string lastbeep = "none";     // the clock of the last beep's turn
  std::string lastservice;           // the STATUS= text last sent
};

Status status;

}  // namespace

void statusinit(bool terminal) {
  status = Status{};
  status.terminal = terminal;
}

void showstatus(const time& t) {
  if (status.dumpmode != 0) return;
  char line[96];
  std::snprintf(line, sizeof line, "%s%2u:%02u:%02u\r", STATUSKEYS, t.ti_hour, t.ti_min,
                t.ti_sec);
  if (!status.terminal) {
    if (status.last == STATUSKEYS && status.end == platform::consoleoutput()) return;
    status.last = STATUSKEYS;
  }
  platform::cputs(line);
  status.end = platform::consoleoutput();
}

bool statusticks() { return status.terminal && status.dumpmode == 0; }

void toggleview() {
  if (status.dumpmode == 1) {
    platform::cputs("\n\rView Mode off...\n\r");
    status.dumpmode = 0;
  } else {
    platform::cputs("\n\rViewing incoming data. Press 'V' to turn off...\n\r\n\r");
    status.dumpmode = 1;
  }
}

void notestory() { ++status.stories; }

void notebeep(const time& t) {
  char when[16];
  std::snprintf(when, sizeof when, "%02u:%02u:%02u", t.ti_hour, t.ti_min, t.ti_sec);
  status.lastbeep = when;
}

std::string servicestatus() {
  char line[128];
  std::snprintf(line, sizeof line, "%ld %s taken, last beep %s, %ld errors", status.stories,
                status.stories == 1 ? "story" : "stories", status.lastbeep.c_str(),
                static_cast<long>(errorcount));
  return line;
}

void tellready() {
  status.lastservice = servicestatus();
  platform::notify("READY=1\nSTATUS=" + status.lastservice);
}

void tellmanager() {
  if (!platform::notifying()) return;
  std::string state = "WATCHDOG=1";
  std::string line = servicestatus();
  if (line != status.lastservice) {
    status.lastservice = line;
    state += "\nSTATUS=" + line;
  }
  platform::notify(state);
}

}  // namespace sports
