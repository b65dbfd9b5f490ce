// status.cpp: the status lines: the console's and the one the service manager shows.
//
// The console's status line is what operators and their log readers know, its keys' words and its
// carriage return included; it is kept exactly.
#include "sports/console/status.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/consolesocket.h"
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
  unsigned long attaches = 0;        // consoleattaches() when the line was last written
  // The operator's figures beyond those above.
  int64_t started = 0;               // when the run started
  long storiestoday = 0;             // stories taken since the start or the last new day
  int64_t laststory = 0;             // when the last one was taken
  std::string laststoryslug;         // its first line
  int64_t lastbeepat = 0;            // when the last beep cycle ran
  long beeps = 0;                    // beep cycles run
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
  // An operator's client that has just attached gets the line at once, whatever the output is.
  unsigned long attaches = platform::consoleattaches();
  if (!status.terminal) {
    if (status.last == STATUSKEYS && status.end == platform::consoleoutput() &&
        attaches == status.attaches) {
      return;
    }
    status.last = STATUSKEYS;
  }
  status.attaches = attaches;
  platform::consolemark();  // a client attaching later is shown this line and what follows it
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

void notestart() { status.started = platform::now(); }

void notestory(const std::string& slug) {
  ++status.stories;
  ++status.storiestoday;
  status.laststory = platform::now();
  status.laststoryslug = slug;
}

void notebeep(const time& t) {
  char when[16];
  std::snprintf(when, sizeof when, "%02u:%02u:%02u", t.ti_hour, t.ti_min, t.ti_sec);
  status.lastbeep = when;
  status.lastbeepat = platform::now();
  ++status.beeps;
}

void notenewday() { status.storiestoday = 0; }

void runfigures(Figures& f) {
  f.started = status.started;
  f.stories = status.stories;
  f.storiestoday = status.storiestoday;
  f.laststory = status.laststory;
  f.laststoryslug = status.laststoryslug;
  f.lastbeep = status.lastbeepat;
  f.beeps = status.beeps;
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
