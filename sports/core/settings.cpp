// settings.cpp: the run's switches, credit lines and cross-subsystem flags.
//
// The switches are read once at the start, each saying on the console what it does. The help
// screen and the switches' messages are what sites and their operators see: their spellings,
// their typos and their "\n\r" and "\r\n" line ends are kept exactly as they are.
#include "sports/core/settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "sports/core/logs.h"

namespace sports {

int logflag = 0;
int lineslogflag = 0;
int readpitcherflag = 1;
int copyright = 0;

// The site's copyright and information lines, shown under the headings of the pages.
const char* const C1DEFAULT = "(c)2026 PagerCo";
const char* const C2DEFAULT = "Info 555-0100";

std::string c1str = C1DEFAULT;
std::string c2str = C2DEFAULT;

namespace {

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

// parseinterval(s, out): reads the value of /V. The whole text must be a decimal number from
// SHORTESTINTERVAL to 32767: the interval divides the second of the hour into slices whose first
// ten seconds are a beep window, and a slice of ten seconds or less is one window without end,
// which would beep once in the whole run.
bool parseinterval(const char* s, int16_t& out) {
  if (*s == '\0') return false;
  long v = 0;
  for (const char* p = s; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > 32767) return false;
  }
  if (v < SHORTESTINTERVAL) return false;
  out = static_cast<int16_t>(v);
  return true;
}

// helpword(arg): true for the ways of asking for help that Linux users type: "--help", "-?", "-h"
// and "-H".
bool helpword(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-?") == 0 ||
         std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-H") == 0;
}

// adminswitch(arg): true for an administrator's switch: --allow-root or --metrics=FILE.
bool adminswitch(const char* arg) {
  return std::strcmp(arg, ALLOWROOT) == 0 ||
         std::strncmp(arg, METRICSSWITCH, std::strlen(METRICSSWITCH)) == 0;
}

// isswitch(arg): true for an argument the switches are read from: one that begins with "/", or an
// administrator's switch.
bool isswitch(const char* arg) { return arg[0] == '/' || adminswitch(arg); }

}  // namespace

bool readadmin(int argc, char** argv, Switches& sw) {
  bool help = argc > 1 && helpword(argv[1]);
  if (const char* env = std::getenv(METRICSVARIABLE)) sw.metrics = env;
  for (int i = 1; i < argc && isswitch(argv[i]); ++i) {
    const char* arg = argv[i];
    if (arg[0] == '/' && arg[1] == '?') help = true;
    if (std::strcmp(arg, ALLOWROOT) == 0) sw.allowroot = true;
    if (std::strncmp(arg, METRICSSWITCH, std::strlen(METRICSSWITCH)) == 0) {
      sw.metrics = arg + std::strlen(METRICSSWITCH);
    }
  }
  return help;
}

bool readswitches(int argc, char** argv, Switches& sw) {
  if (argc > 1 && helpword(argv[1])) {
    usage();
    return false;
  }
  for (int i = 1; i < argc && isswitch(argv[i]); ++i) {
    if (adminswitch(argv[i])) continue;  // read by readadmin
    const char* arg = argv[i];
    const char* value = arg[1] ? arg + 2 : arg + 1;
    switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
      case '?':
        usage();
        return false;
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
        sw.tsnpath = value;
        platform::cprintf("Using %s for path.\n\r", sw.tsnpath.c_str());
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
        if (!parseinterval(value, sw.interval)) {
          platform::errorprintf("Bad interval:%s (seconds from %d to 32767)\n\r", arg,
                                SHORTESTINTERVAL);
          platform::errorputs("Try SPORTS /? for options\n\r");
          return false;
        }
        platform::cprintf("Interval set to %d seconds.\r\n", sw.interval);
        break;
      default:
        platform::errorprintf("Unknown parameter:%s\n\r", arg);
        platform::errorputs("Try SPORTS /? for options\n\r");
        return false;
    }
  }
  return true;
}

std::string credittext(const std::string& line) {
  std::string text;
  text.reserve(line.size());
  for (size_t i = 0; i < line.size(); i++) {
    text += line[i];
    if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') i++;
  }
  return text;
}

}  // namespace sports
