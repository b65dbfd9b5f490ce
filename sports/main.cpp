// main.cpp: the program entry and the main loop of `sports`.
//
// `main` is the whole life of the program: the banner, the switches, the feed directory, the game
// table reloaded from the last run's dump, the team table, and then one loop of turns until the
// operator presses Q or a stop signal arrives. Each turn serves at most one console key, fires
// what the clock has made due (the new day at 06:00, the pruning at 15:00, the beep windows: the
// table of clock events, sports/events.h), shows the status line and lets the feed intake take at
// most one story file. A turn that found nothing to do is followed by one wait in the layer
// (platform/wait.h) on everything that can bring work: a key, news of the feed directory, a stop
// signal, the operators' clients of the console socket, and the next moment of the table of
// clock events. Before all that the run takes its site directory (sports/site.h). This is the one
// file that knows every subsystem: it holds the order in which things happen, the subsystems what
// happens.
//
// The console texts here (the banner, the messages of the keys, the new day and the beep) are what
// sites, their operators and their log readers see: their spellings, their typos and their "\n\r"
// and "\r\n" line ends are kept exactly as they are. Do not "fix" them.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/command.h"
#include "platform/console.h"
#include "platform/consolesocket.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/notify.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/toolstart.h"
#include "platform/wait.h"
#include "sports/console/browse.h"
#include "sports/console/editor.h"
#include "sports/console/status.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/tabledump.h"
#include "sports/core/teams.h"
#include "sports/events.h"
#include "sports/feed/intake.h"
#include "sports/odds/wizard.h"
#include "sports/pages/boards.h"
#include "sports/pages/schedule.h"
#include "sports/site.h"

namespace sports {
namespace {

// The site texts of the banner and of the credit line printed after each beep.
const char* const BANNER = "SPORTS Pager Service (c) 2026 Pager Co.\n\r";
const char* const BEEPCREDIT = "\n\rSPORTS by Pager Co.\n\r";

constexpr int DUMPFAILED = 3;   // exit code when the table could not be dumped at the end

// The state of the loop, one instance.
struct Loop {
  Switches switches;  // the feed directory and the beep interval
  int refresh = 0;    // the next beep runs the send batch file with REFRESH
  int done = 0;       // Q was pressed; the loop ends after this turn
  // The new-day command line; room for any 16-bit year, though a real one has four digits.
  char newdaycommand[32] = "NEWDAY.BAT YYYYMMDD";
  Reading turnclock{};  // the clock as the last turn read it
};

Loop loop;

// runnewday(): the new-day actions, at 06:00 or at the first turn after it on a later date.
void runnewday() {
  platform::cputs("\n\rStarting a new day!\n\r");
  scoreboardclear();
  platform::getdate(today);
  copyright = 1;
  std::snprintf(loop.newdaycommand, sizeof loop.newdaycommand, "NEWDAY.BAT %04d%02d%02d",
                today.da_year, today.da_mon, today.da_day);
  platform::runcommand(loop.newdaycommand);
  notenewday();
  platform::cputs("creating PROCESSED directory just in case...\n\r");
  createProcessedDir(loop.switches.tsnpath);
}

// runprune(): the daily pruning, its table kept in DEBUG.PRU first.
void runprune() {
  debugdump("DEBUG.PRU");
  platform::cputs("\n\rPruning!\n\r");
  prune(today);
}

// beepcycle(t): fetch and read the odds, write every page file, send them, and dump the table, so
// that a crash loses at most what came since the last beep; then have the intake look whether the
// feed path still names the directory it watches. The manager's status names the turn.
void beepcycle(const time& t) {
  platform::cputs("Getting wizard file...\r\n");
  platform::runcommand("c:\\command.com /cWIZARD.BAT");
  platform::cputs("reading WIZARD file...\r\n");
  readwizardfile("WIZARD.ALL");
  dump();
  if (loop.refresh) {
    platform::runcommand("c:\\command.com /cBEEP.BAT REFRESH");
    loop.refresh = 0;
  } else {
    debugdump("BEEP.DMP");
    platform::runcommand("c:\\command.com /cBEEP.BAT");
  }
  platform::cputs(BEEPCREDIT);
  debugdump("debug.dat");
  checkfeedpath();
  notebeep(t);
  writefigures(loop.switches, true);
}

// showstate(): the "?" key: today's date and the two daily flags.
void showstate() {
  platform::cprintf("\n\rToday: %u/%u/%u \n\r", static_cast<unsigned>(today.da_mon),
                    static_cast<unsigned>(today.da_day), static_cast<unsigned>(today.da_year));
  platform::cprintf("Pruned: %u\n\r", static_cast<unsigned>(prunedflag()));
  platform::cprintf("Newday: %u\n\r", static_cast<unsigned>(newdayflag()));
}

// togglerefresh(): the "R" key: the next beep refreshes, or no longer does.
void togglerefresh() {
  if (loop.refresh) {
    loop.refresh = 0;
    platform::cputs("\n\rRefresh CXLD\n\r");
  } else {
    loop.refresh = 1;
    platform::cputs("\n\rNext beep will refresh\n\r");
  }
}

// servekey(key): one console key by the key table.
void servekey(int key) {
  switch (key) {
    case '+': case '-': case '*': case '/':
      browse(key);
      break;
    case '?':
      showstate();
      break;
    case 'A':
      addgame();
      break;
    case 'B':
      askbeep();
      break;
    case 'D':
      deletebrowsed();
      break;
    case 'K':
      killsport();
      break;
    case 'M':
      editbrowsed();
      break;
    case 'P':
      doprune();
      break;
    case 'Q':
      loop.done = 1;
      break;
    case 'R':
      togglerefresh();
      break;
    case 'S':
      debugdump("DEBUG.SHL");
      platform::cputs("\n\rDumping DEBUG.SHL\n\r");
      platform::runcommand("c:\\command.com");
      break;
    case 'V':
      toggleview();
      break;
    case 'W':
      platform::cputs("Reading Wizrdfile.\r\n");
      readwizardfile("wizard.all");
      break;
    default:
      break;  // every other key, function and cursor keys included, does nothing
  }
}

// readkey(): the key of this turn, or -1 for none; never waits for one. A function or cursor key
// is 1000 plus its scan code; any other key is taken in upper case.
int readkey() {
  if (!platform::kbhit(0)) return -1;
  int key = platform::getch();
  if (key < 0) return -1;
  if (key == 0) {
    int code = platform::getch();
    return code < 0 ? -1 : 1000 + code;
  }
  return std::toupper(key);
}

// turn(): one turn of the loop. Returns true if it did some work (a key, a story file, a beep
// cycle, the new day, the pruning): the clock it read is old by then, and the next turn follows
// at once. False when it found nothing to do, and the loop may wait (idlewait).
bool turn() {
  int key = readkey();
  bool worked = key >= 0;
  if (key >= 0) servekey(key);
  if (platform::stoprequested()) loop.done = 1;

  Reading r = readclock();
  worked |= fire(Event::NEWDAY, r);
  worked |= fire(Event::PRUNE, r);
  showstatus(r.t);
  worked |= fire(Event::BEEP, r);
  bool story = readmore(loop.switches.tsnpath);
  if (story) notestory(storyslug());
  fire(Event::WATCHDOG, r);
  loop.turnclock = r;
  return worked || story;
}

// idlewait(): the wait after a turn that found nothing to do, until something can bring work: a
// key, news of the feed directory, a stop signal, or the next moment of the table of clock events
// (a story the intake must try again among them). The wall clock's moments are reckoned from the
// clock as that turn read it, so a second that began since is not skipped; the steady clock's
// from now.
void idlewait() {
  int feed = -1;
  intakewait(feed);
  Reading r = loop.turnclock;
  r.ms = platform::elapsedms();
  platform::waitforwork({feed}, nextdue(r));
}

// startevents(): the table of clock events, with what each moment brings.
void startevents() {
  EventActions actions;
  actions.newday = [](const Reading&) { runnewday(); };
  actions.prune = [](const Reading&) { runprune(); };
  actions.beep = [](const Reading& r) { beepcycle(r.t); };
  actions.watchdog = [](const Reading&) { tellmanager(); };
  actions.statusticks = statusticks;
  actions.retry = [] {
    int feed = -1;
    return intakewait(feed);
  };
  eventsinit(loop.switches.interval, std::move(actions));
}

}  // namespace
}  // namespace sports

int main(int argc, char** argv) {
  platform::openstandardfds();
  using namespace sports;
  if (platform::versionasked(argc, argv)) return platform::showversion("sports");  // nothing else

  // The keyboard and the signals first: a stop, a console that goes away or a file size limit
  // reached at any moment after this ends the run cleanly instead of killing it.
  platform::nofilesizesignal();
  platform::consoleinit();
  platform::catchstopsignals();
  platform::notifyinit();
  platform::cputs(BANNER);
  platform::cputs("Compiled " __DATE__ " at " __TIME__ "\n\r");
  platform::cprintf("Coreleft=%lu\n\r", platform::coreleft());

  if (!readadmin(argc, argv, loop.switches)) {
    if (int refused = takesite(argc, argv, loop.switches)) return refused;
  }
  if (!readswitches(argc, argv, loop.switches)) return 2;
  statusinit(platform::outputisterminal());
  notestart();

  platform::cputs("creating PROCESSED directory...\n\r");
  createProcessedDir(loop.switches.tsnpath);

  if (!allocgames()) {
    platform::errorputs("Not enough memory for GAMES.\n\r");
    return 1;
  }
  platform::getdate(today);
  // A run killed while it wrote a dump, or a story page over its predecessor, leaves its hidden
  // temporary file behind.
  for (const char* leftover : {"debug.dat", "BEEP.DMP", "DEBUG.SHL", "DEBUG.PRU", "B_INJURY.*",
                               "B_NEWS.*", "B_WEATH.*"}) {
    platform::removeleftovers(leftover);
  }
  debugload("debug.dat");
  sortgames();

  platform::cputs("Reading team data\n\r");
  if (!readteams("TEAMS.DAT")) return 1;
  platform::cprintf("Coreleft=%lu\n\r", platform::coreleft());

  if (!allocinbuffer()) {
    platform::errorputs("No memory for INBUFFER.\n\r");
    return 1;
  }
  event("Startup");
  startevents();
  tellready();
  writefigures(loop.switches, true);

  while (!loop.done) {
    if (!turn() && !loop.done) idlewait();
  }
  platform::notify("STOPPING=1");

  freeinbuffer();
  bool dumped = debugdump("debug.dat");
  writefigures(loop.switches, false);
  freegames();
  platform::cputs("\n\rGoodbye.\n\r");
  if (missederror != 0) {
    platform::errorprintf("******** MISSSED %d ERRORS!!!!!!!\n\r", missederror);
    platform::tone(1500, 1000);
  }
  platform::consolerelease();  // the clients have seen the end; the socket goes
  // The table's changes are lost when the last dump failed: a service manager must not see success.
  return dumped ? 0 : DUMPFAILED;
}
