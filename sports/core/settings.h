// settings.h: the run's switches, credit lines and the flags that cross subsystems.
//
// The program entry reads the switches with `readswitches` and sets `copyright` at each new day;
// the story dispatcher, the odds reader and the page writers read the flags.
#pragma once

#include <cstdint>
#include <string>

namespace sports {

extern int logflag;          // /L: log every story by kind
extern int lineslogflag;     // /S: log opening lines to NEWLINES.LOG
extern int readpitcherflag;  // 1 unless /R: read pitchers from the odds file
extern int copyright;        // the first beep of the day shows the title block
extern std::string c1str;    // the two credit lines under page headings
extern std::string c2str;

// The site texts of the credit lines, used at start and restored by nothing else.
extern const char* const C1DEFAULT;
extern const char* const C2DEFAULT;

constexpr int16_t DEFAULTINTERVAL = 100;  // seconds between beeps without /V
constexpr int16_t SHORTESTINTERVAL = 11;  // the shortest /V: a window of ten seconds and one out

// The administrator's switches, spelt as Linux spells them and read among the DOS ones.
constexpr const char* ALLOWROOT = "--allow-root";       // root may run a site another user's
constexpr const char* METRICSSWITCH = "--metrics=";      // the metrics file
constexpr const char* METRICSVARIABLE = "SPORTS_METRICS";  // the metrics file without the switch

// What the switches choose beyond the flags above.
struct Switches {
  std::string tsnpath = ".";           // the feed directory, /P
  int16_t interval = DEFAULTINTERVAL;  // the beep interval in seconds, /V: 11 to 32767
  bool allowroot = false;              // --allow-root
  std::string metrics;                 // --metrics=FILE, else $SPORTS_METRICS; "" for none
};

// readadmin(argc, argv, sw): reads the administrator's switches among the switches into sw (the
// last --metrics= given, else SPORTS_METRICS), before the run takes its site directory. Returns
// true when the arguments ask for the help screen alone, so nothing is to be taken. Writes
// nothing to the console and cannot fail.
bool readadmin(int argc, char** argv, Switches& sw);

// readswitches(argc, argv, sw): applies the switches from the first argument on, as long as they
// begin with "/" (the administrator's among them, read by readadmin, are passed over), each saying on the console what it does. Returns true when the program goes
// on; false when it is to end with exit code 2: for /? (or a help word as the first argument),
// after the help screen, and for an unknown switch or a bad interval, after a message that says
// which. Cannot fail otherwise.
bool readswitches(int argc, char** argv, Switches& sw);

// credittext(line): the text a credit line prints as, on box pages and story pages alike. A
// credit line is site text, not a format: "%%" shows as "%" and nothing else is converted, so a
// stray "%s" can never make the formatter read an argument that is not there. Cannot fail.
std::string credittext(const std::string& line);

}  // namespace sports
