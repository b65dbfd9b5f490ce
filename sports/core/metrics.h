// metrics.h: the site's figures, for the operator's status screen and for a monitoring system.
//
// What a site's health comes to in a few numbers: running and since when, the table's today and
// the two daily flags, the stories taken and the last one, the beeps and the last one, the pages
// written, the errors counted, the odds rows of the last beep, the games and the attached
// consoles. They are written in the Prometheus text format (one `# HELP`, one `# TYPE` and one
// sample a figure, the site directory as the label `site`): into a file, replaced whole, when the
// run names one, and as the answer to a status client of the console socket, which shows them as
// a screen. The page writer counts the pages it writes whole into `pageswritten`.
#pragma once

#include <cstdint>
#include <string>

#include "sports/core/game.h"

namespace sports {

// Page files written whole in this run: box pages, boards and story pages.
extern long pageswritten;

// The figures of one moment.
struct Figures {
  std::string site;           // the site directory
  bool running = true;        // false in the last figures of a run
  int64_t started = 0;        // when the run started, seconds since 1970
  date today{};               // the table's today
  int pruned = 0;             // today's pruning has run
  int newday = 0;             // the new day has run since the clock was last before 06:00
  long stories = 0;           // stories taken in this run
  long storiestoday = 0;      // stories taken since the start or the last new day
  int64_t laststory = 0;      // when the last one was taken (0: none yet)
  std::string laststoryslug;  // its first line, escaped
  int64_t lastbeep = 0;       // when the last beep cycle ran (0: none yet)
  long beeps = 0;             // beep cycles run
  long pages = 0;             // page files written
  long errors = 0;            // error() calls
  long lostlines = 0;         // log lines that could not be written
  long oddsrows = 0;          // rows of the odds file read at the last beep
  int games = 0;              // games in the table
  int clients = 0;            // console clients attached
};

// metricstext(f): the figures in the Prometheus text format, lines ending in "\n"; the slug of the
// last story, which is no number, as a comment line "# Last story: SLUG". Cannot fail.
std::string metricstext(const Figures& f);

// labelvalue(s): s as a label value of that format: every byte that is not printable ASCII as
// "\xNN" (as a log quotes it), then backslash, double quote and line feed escaped as the format
// asks. Cannot fail.
std::string labelvalue(const std::string& s);

// writemetrics(path, f): replaces the file at path with metricstext(f), whole: a reader sees the
// old figures or the new, never a part. A new file gets the mode the umask gives, an old one
// keeps its own. False when it could not be written (errno tells why).
bool writemetrics(const std::string& path, const Figures& f);

}  // namespace sports
