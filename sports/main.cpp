// main.cpp: the program entry and the main loop of `sports`.
//
// `main` is the whole life of the program: the banner, the switches, the feed directory, the game
// table reloaded from the last run's dump, the team table, and then one loop of turns until the
// operator presses Q or a stop signal arrives. Each turn serves at most one console key, compares
// the clock with the new day at 06:00, the pruning at 15:00 and the beep windows, and lets the feed
// intake take at most one story file. A turn that found nothing to do is followed by one wait in
// the layer (platform/wait.h) on everything that can bring work: a key, news of the feed
// directory, a stop signal, and the next moment at which the clock itself brings some. This is the
// one file that knows every subsystem: it owns the order in which things happen, the subsystems
// own what happens.
//
// The console texts here (the banner, the help screen, the status line, every message) are what
// sites, their operators and their log readers see: their spellings, their typos and their "\n\r"
// and "\r\n" line ends are kept exactly as they are. Do not "fix" them.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/notify.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "sports/console/editor.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/table.h"
#include "sports/core/teams.h"
#include "sports/feed/intake.h"
#include "sports/odds/wizard.h"
#include "sports/pages/boards.h"
#include "sports/pages/schedule.h"

namespace sports {
namespace {

// The site texts of the banner and of the credit line printed after each beep.
const char* const BANNER = "SPORTS Pager Service (c) 2026 Pager Co.\n\r";
const char* const BEEPCREDIT = "\n\rSPORTS by Pager Co.\n\r";
// The status line's keys, before its clock.
const char* const STATUSKEYS = "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";

constexpr int16_t DEFAULTINTERVAL = 100;
// The longest wait after a turn that found nothing to do, in the clock's milliseconds. Every
// moment the clock brings work is waited for exactly; the bound only limits how late the loop
// looks again after the clock was stepped, and holds under a test clock run faster than the real
// one, whose library shortens the waits with it.
constexpr int64_t IDLECAPMS = 5000;
constexpr int DUMPFAILED = 3;   // exit code when the table could not be dumped at the end

// The two fixed times of day.
const time quit_time = {0, 6, 0, 0};    // 06:00:00.00, the new day
const time prune_time = {0, 15, 0, 0};  // 15:00:00.00, the daily pruning

// The state of the loop, one instance.
struct Loop {
  std::string tsnpath = ".";  // feed directory, /P
  int16_t interval = DEFAULTINTERVAL;  // beep interval in seconds, /V; at least 1
  int newday = 1;     // the new-day actions have run since the clock last was before 06:00
  int pruned = 0;     // pruning has run since the last new day
  int refresh = 0;    // the next beep runs the send batch file with REFRESH
  int forcebeep = 0;  // the operator asked for a beep
  int beepflag = 0;   // a beep cycle has run in the current beep window
  int done = 0;       // Q was pressed; the loop ends after this turn
  int dumpmode = 0;   // view mode (not a dump): no status line while 1
  int16_t game = 0;   // browse index (not a game record): the game the browse keys stand on
  sports::game currentgame{};  // copy of the browsed game for the group keys
  // The new-day command line; room for any 16-bit year, though a real one has four digits.
  char newdaycommand[32] = "NEWDAY.BAT YYYYMMDD";
  bool statusterminal = true;  // standard output is a terminal: the status line every turn
  std::string laststatus;      // when it is not: the status line last written, without its clock
  unsigned long long statusend = 0;  // the console's output count just after that line
  time turntime{};             // the clock as the last turn read it
  // What the service manager is told (when one listens): stories taken, the last beep, errors.
  long stories = 0;
  std::string lastbeep = "none";
  int32_t lastwatch = -1;      // the second of the last sign of life
  int64_t lastwatchms = 0;     // elapsedms() when it was sent
  std::string lastservice;     // the STATUS= text last sent
};

Loop loop;

// quittime(t): 1 if the clock is at or after 06:00:00.00. (Not the time to quit: the new day.)
int quittime(const time& t) { return timecmp(t, quit_time) >= 0; }

// prunetime(t): 1 if the clock is at or after 15:00:00.00.
int prunetime(const time& t) { return timecmp(t, prune_time) >= 0; }

// inbeepwindow(s, interval): 1 if second s of the hour (0 to 3599) is in a beep window: the
// first ten seconds of each interval-second slice of the hour, counted afresh from the top of
// every hour.
int inbeepwindow(int s, int16_t interval) { return s % interval < 10; }

// beepnow(t, interval): 1 if the clock is in a beep window.
int beepnow(const time& t, int16_t interval) {
  return inbeepwindow(t.ti_min * 60 + t.ti_sec, interval);
}

// usage(): the help text of /?.
void usage() {
  platform::cputs(
      "Syntax: SPORTS [/Ppath] [/M] [/Vn] \n\r"
      "Where:  \n\r"
      "        /M will abreviate the 1st screen, no (c) message\n\r"
      "        /H Alternate title page.\r\n"
      "        /S Ommit scores from main boxes.\r\n"
      "        /L Log all dynamic odds to NEWLINES.LOG and injuries to INJURY.LOG\r\n"
      "        /R Don't read pitchers from Dynamic odds updates\r\n"
      "        /V Seconds between beeps (default=100)\r\n"
      "        /S Log lines to NEWLINES.LOG\r\n"
      "        /P path to look for TSN files (default=.)\r\n");
}

// parseinterval(s, out): reads the value of /V. The whole text must be a decimal number from 1 to
// 32767: the interval divides the second of the hour, and a slice of 0 seconds has no windows.
bool parseinterval(const char* s, int16_t& out) {
  if (*s == '\0') return false;
  long v = 0;
  for (const char* p = s; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > 32767) return false;
  }
  if (v < 1) return false;
  out = static_cast<int16_t>(v);
  return true;
}

// helpword(arg): true for the ways of asking for help that Linux users type: "--help", "-?", "-h"
// and "-H".
bool helpword(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-?") == 0 ||
         std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-H") == 0;
}

// readswitches(argc, argv): applies the switches from the first argument on, as long as they begin
// with "/". Ends the program with exit code 2 for /? (or a help word as the first argument), an
// unknown switch or a bad interval.
void readswitches(int argc, char** argv) {
  if (argc > 1 && helpword(argv[1])) {
    usage();
    std::exit(2);
  }
  for (int i = 1; i < argc && argv[i][0] == '/'; ++i) {
    const char* arg = argv[i];
    const char* value = arg[1] ? arg + 2 : arg + 1;
    switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
      case '?':
        usage();
        std::exit(2);
      case 'H':
        c1str = "    The Vantorix";
        c2str = "    Sports Pager";
        platform::cputs("Also using alternate Copyrite screen.\r\n");
        break;
      case 'L':
        logflag = 1;
        platform::cputs("Logging all dynamic odds to NEWLINES.LOG\r\n");
        break;
      case 'M':
        c1str.clear();
        c2str.clear();
        break;
      case 'P':
        loop.tsnpath = value;
        platform::cprintf("Using %s for path.\n\r", loop.tsnpath.c_str());
        break;
      case 'R':
        readpitcherflag = 0;
        platform::cputs("Ignoring pitcher updates in Dynamic Odds\r\n");
        break;
      case 'S':
        lineslogflag = 1;
        savelog("NEWLINES.LOG", "***Begin logging***");
        platform::cputs("Logging lines, injuries, and weather.\r\n");
        break;
      case 'V':
        if (!parseinterval(value, loop.interval)) {
          platform::errorprintf("Bad interval:%s (seconds from 1 to 32767)\n\r", arg);
          platform::errorputs("Try SPORTS /? for options\n\r");
          std::exit(2);
        }
        platform::cprintf("Interval set to %d seconds.\r\n", loop.interval);
        break;
      default:
        platform::errorprintf("Unknown parameter:%s\n\r", arg);
        platform::errorputs("Try SPORTS /? for options\n\r");
        std::exit(2);
    }
  }
}

// showstatus(t): the status line of the turn. On a terminal it is written every turn, each one
// overwriting the last, its clock ticking. Into a pipe, a file or a journal it is written once
// after other output, so the log shows when the loop went back to waiting, and again only when a
// part other than its clock changes: an idle service logs nothing at all.
void showstatus(const time& t) {
  char status[96];
  std::snprintf(status, sizeof status, "%s%2u:%02u:%02u\r", STATUSKEYS, t.ti_hour, t.ti_min,
                t.ti_sec);
  if (!loop.statusterminal) {
    if (loop.laststatus == STATUSKEYS && loop.statusend == platform::consoleoutput()) return;
    loop.laststatus = STATUSKEYS;
  }
  platform::cputs(status);
  loop.statusend = platform::consoleoutput();
}

// servicestatus(): the status line that the service manager shows for the program.
std::string servicestatus() {
  char status[128];
  std::snprintf(status, sizeof status, "%ld stories taken, last beep %s, %ld errors", loop.stories,
                loop.lastbeep.c_str(), static_cast<long>(errorcount));
  return status;
}

// tellmanager(): the service manager's watchdog gets a sign of life once a second at most, with the
// status line when it has changed. A loop that hangs (in a batch file that never returns, say)
// stops the signs, and a manager with a watchdog set restarts the service. Does nothing when no
// manager listens.
void tellmanager() {
  if (!platform::notifying()) return;
  int32_t now = platform::now();
  if (now == loop.lastwatch) return;
  loop.lastwatch = now;
  loop.lastwatchms = platform::elapsedms();
  std::string state = "WATCHDOG=1";
  std::string status = servicestatus();
  if (status != loop.lastservice) {
    loop.lastservice = status;
    state += "\nSTATUS=" + status;
  }
  platform::notify(state);
}

// showbrowsed(): the GAME line and the browsed game.
void showbrowsed() {
  platform::cprintf("\n\r\n\rGAME %03d/%03d\n\r", loop.game, gamecount);
  showgame(&games[loop.game]);
}

// samegroup(g, h): true if two games share day and sport.
bool samegroup(const game& g, const game& h) {
  return datecmp(g.day, h.day) == 0 && std::memcmp(g.sport, h.sport, sizeof g.sport) == 0;
}

// runnewday(): the new-day actions, at 06:00 or at the first turn after it on a later date.
void runnewday() {
  platform::cputs("\n\rStarting a new day!\n\r");
  scoreboardclear();
  platform::getdate(today);
  copyright = 1;
  std::snprintf(loop.newdaycommand, sizeof loop.newdaycommand, "NEWDAY.BAT %04d%02d%02d",
                today.da_year, today.da_mon, today.da_day);
  platform::runcommand(loop.newdaycommand);
  loop.pruned = 0;
  platform::cputs("creating PROCESSED directory just in case...\n\r");
  createProcessedDir(loop.tsnpath);
}

// beepcycle(): fetch and read the odds, write every page file, send them, and dump the table, so
// that a crash loses at most what came since the last beep.
void beepcycle() {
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
}

// browse(key): the browse keys "+", "-", "*" and "/": the next or previous game, or the first game
// past the group (day and sport) of the browsed one in either direction, then the game shown.
// With no games they say so, "+" with a line end and the others without, as the key table has it.
void browse(int key) {
  if (gamecount == 0) {
    platform::cputs(key == '+' ? "no games\r\n" : "no games");
    return;
  }
  switch (key) {
    case '+':
      if (loop.game < gamecount - 1) ++loop.game;
      break;
    case '-':
      if (loop.game > 0) --loop.game;
      break;
    case '*':
      loop.currentgame = games[loop.game];
      while (loop.game < gamecount - 1 && samegroup(games[loop.game], loop.currentgame)) ++loop.game;
      break;
    case '/':
      loop.currentgame = games[loop.game];
      while (loop.game > 0 && samegroup(games[loop.game], loop.currentgame)) --loop.game;
      break;
    default:
      return;
  }
  showbrowsed();
}

// showstate(): the "?" key: today's date and the two daily flags.
void showstate() {
  platform::cprintf("\n\rToday: %u/%u/%u \n\r", static_cast<unsigned>(today.da_mon),
                    static_cast<unsigned>(today.da_day), static_cast<unsigned>(today.da_year));
  platform::cprintf("Pruned: %u\n\r", static_cast<unsigned>(loop.pruned));
  platform::cprintf("Newday: %u\n\r", static_cast<unsigned>(loop.newday));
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

// toggleview(): the "V" key: view mode, without the status line, on or off.
void toggleview() {
  if (loop.dumpmode == 1) {
    platform::cputs("\n\rView Mode off...\n\r");
    loop.dumpmode = 0;
  } else {
    platform::cputs("\n\rViewing incoming data. Press 'V' to turn off...\n\r\n\r");
    loop.dumpmode = 1;
  }
}

// servekey(key): one console key by the key table.
void servekey(int key) {
  // The table may have shrunk under the browse index (pruning, deletion, a sport kill): the keys
  // then work on the last game, never on a record past the games in use.
  if (loop.game >= gamecount) loop.game = gamecount > 0 ? gamecount - 1 : 0;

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
      loop.forcebeep = 1;
      break;
    case 'D':
      if (loop.game != 0) deletegame(loop.game);
      break;
    case 'K':
      killsport();
      break;
    case 'M':
      if (gamecount != 0) edit(&games[loop.game]);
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

  // The date is read before the time: a turn at midnight then pairs the old date with the new
  // night, never the new date with the evening before it.
  date d;
  platform::getdate(d);
  time t;
  platform::gettime(t);

  if (quittime(t)) {
    // A night the loop never saw before 06:00 (a machine suspended over it, a clock stepped
    // forward, a turn held up by a batch file) still brings the new day once the date has passed
    // the `today` of the last new day or of the start.
    if (!loop.newday || datecmp(d, today) > 0) {
      runnewday();
      loop.newday = 1;
      worked = true;
    }
  } else {
    loop.newday = 0;
  }

  if (prunetime(t) && !loop.pruned) {
    debugdump("DEBUG.PRU");
    platform::cputs("\n\rPruning!\n\r");
    prune(today);
    loop.pruned = 1;
    worked = true;
  }

  if (loop.dumpmode == 0) showstatus(t);

  int inwindow = beepnow(t, loop.interval);
  if (!inwindow) loop.beepflag = 0;
  if ((loop.forcebeep || inwindow) && !loop.beepflag) {
    loop.forcebeep = 0;
    loop.beepflag = 1;
    beepcycle();
    worked = true;
    char when[16];
    std::snprintf(when, sizeof when, "%02u:%02u:%02u", t.ti_hour, t.ti_min, t.ti_sec);
    loop.lastbeep = when;
  }

  bool story = readmore(loop.tsnpath);
  if (story) ++loop.stories;
  tellmanager();
  loop.turntime = t;
  return worked || story;
}

// untilsecond(t, second): the milliseconds from the clock reading t to the next time the clock
// shows `second` (a second of the day, 0 to 86399; one that t has reached counts for tomorrow).
// The reading's hundredths are cut off, so the wait it gives ends at that second or just after it,
// never before.
int64_t untilsecond(const time& t, int second) {
  int now = t.ti_hour * 3600 + t.ti_min * 60 + t.ti_sec;
  int ahead = second - now;
  if (ahead <= 0) ahead += 86400;
  return static_cast<int64_t>(ahead) * 1000 - t.ti_hund * 10;
}

// untilbeepchange(t): the milliseconds from t to the next second at which the clock enters or
// leaves a beep window (entering starts a cycle; leaving lets the next window, or a beep asked for
// with B, have one); -1 when it never does (an interval of ten seconds or less).
int64_t untilbeepchange(const time& t) {
  int s = t.ti_min * 60 + t.ti_sec;
  int in = inbeepwindow(s, loop.interval);
  for (int ahead = 1; ahead <= 3600; ++ahead) {
    if (inbeepwindow((s + ahead) % 3600, loop.interval) != in) {
      return static_cast<int64_t>(ahead) * 1000 - t.ti_hund * 10;
    }
  }
  return -1;
}

// clockwork(t): the milliseconds from the clock reading t to the next moment at which the clock
// itself brings work, at most IDLECAPMS: a beep window's start or end, the new day, the pruning,
// the status line's next second on a terminal, the next sign of life a watchdog needs.
int64_t clockwork(const time& t) {
  int64_t ms = IDLECAPMS;
  int64_t beep = untilbeepchange(t);
  if (beep >= 0) ms = std::min(ms, beep);
  ms = std::min(ms, untilsecond(t, 6 * 3600));
  ms = std::min(ms, untilsecond(t, 15 * 3600));
  int64_t nextsecond = 1000 - t.ti_hund * 10;
  if (loop.statusterminal && loop.dumpmode == 0) ms = std::min(ms, nextsecond);
  if (long watchdog = platform::watchdogms(); watchdog > 0) {
    // A sign goes out once the clock shows another second than the last one's.
    int64_t due = loop.lastwatchms + watchdog / 2 - platform::elapsedms();
    ms = std::min(ms, std::max(due, nextsecond));
  }
  return ms;
}

// idlewait(): the wait after a turn that found nothing to do, until something can bring work: a
// key, news of the feed directory, a stop signal, a story the intake must try again, or the next
// moment the clock brings work, reckoned from the clock as that turn read it.
void idlewait() {
  int feed = -1;
  int64_t ms = clockwork(loop.turntime);
  int64_t retry = intakewait(feed);
  if (retry >= 0) ms = std::min(ms, retry);
  platform::waitforwork({feed}, ms);
}

}  // namespace
}  // namespace sports

int main(int argc, char** argv) {
  platform::openstandardfds();
  using namespace sports;

  // The keyboard and the signals first: a stop, a console that goes away or a file size limit
  // reached at any moment after this ends the run cleanly instead of killing it.
  platform::nofilesizesignal();
  platform::consoleinit();
  platform::catchstopsignals();
  platform::notifyinit();
  platform::cputs(BANNER);
  platform::cputs("Compiled " __DATE__ " at " __TIME__ "\n\r");
  platform::cprintf("Coreleft=%lu\n\r", platform::coreleft());

  readswitches(argc, argv);
  loop.statusterminal = platform::outputisterminal();

  platform::cputs("creating PROCESSED directory...\n\r");
  createProcessedDir(loop.tsnpath);

  if (!allocgames()) {
    platform::errorputs("Not enough memory for GAMES.\n\r");
    return 1;
  }
  platform::getdate(today);
  // A run killed while it wrote a dump leaves its hidden temporary file behind.
  for (const char* dumpfile : {"debug.dat", "BEEP.DMP", "DEBUG.SHL", "DEBUG.PRU"}) {
    platform::removeleftovers(dumpfile);
  }
  debugload("debug.dat");
  sortgames();

  platform::cputs("Reading team data\n\r");
  if (!readteams("TEAMS.DAT")) return 1;
  platform::cprintf("Coreleft=%lu\n\r", platform::coreleft());

  inbuffer = static_cast<char*>(std::calloc(INBUFFERSIZE, 1));
  if (!inbuffer) {
    platform::errorputs("No memory for INBUFFER.\n\r");
    return 1;
  }
  event("Startup");
  loop.lastservice = servicestatus();
  platform::notify("READY=1\nSTATUS=" + loop.lastservice);

  while (!loop.done) {
    if (!turn() && !loop.done) idlewait();
  }
  platform::notify("STOPPING=1");

  std::free(inbuffer);
  inbuffer = nullptr;
  bool dumped = debugdump("debug.dat");
  freegames();
  platform::cputs("\n\rGoodbye.\n\r");
  if (missederror != 0) {
    platform::errorprintf("******** MISSSED %d ERRORS!!!!!!!\n\r", missederror);
    platform::tone(1500, 1000);
  }
  // The table's changes are lost when the last dump failed: a service manager must not see success.
  return dumped ? 0 : DUMPFAILED;
}
