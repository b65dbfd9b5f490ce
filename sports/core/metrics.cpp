// metrics.cpp: the site's figures, for the operator's status screen and for a monitoring system.
//
// Each figure is one gauge or counter of the text format, its name after the format's
// conventions: `_total` for a count that only grows during a run, `_seconds` for a time, a time
// stamp as seconds since 1970 and 0 for never. The text is made whole in memory and written with
// one replacement of the file.
#include "sports/core/metrics.h"

#include <cinttypes>
#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"

namespace sports {

long pageswritten = 0;

namespace {

// addfigure(out, label, name, type, help, value): one figure: its help line, its type line and its
// sample.
void addfigure(std::string& out, const std::string& label, const char* name, const char* type,
               const char* help, int64_t value) {
  char sample[64];
  std::snprintf(sample, sizeof sample, " %" PRId64 "\n", value);
  out += std::string("# HELP ") + name + " " + help + "\n";
  out += std::string("# TYPE ") + name + " " + type + "\n";
  out += name + label + sample;
}

}  // namespace

std::string labelvalue(const std::string& s) {
  std::string out;
  for (char c : platform::escapename(s)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;  // no line feed is left after escapename
  }
  return out;
}

std::string metricstext(const Figures& f) {
  std::string label = "{site=\"" + labelvalue(f.site) + "\"}";
  std::string out;
  int64_t today = static_cast<int64_t>(f.today.da_year) * 10000 +
                  static_cast<int64_t>(static_cast<uint8_t>(f.today.da_mon)) * 100 +
                  static_cast<uint8_t>(f.today.da_day);
  addfigure(out, label, "sports_up", "gauge", "1 while the site runs, 0 in the figures of its end.",
            f.running ? 1 : 0);
  addfigure(out, label, "sports_start_time_seconds", "gauge",
            "When the run started, in seconds since 1970.", f.started);
  addfigure(out, label, "sports_today", "gauge", "The table's today, as the number yyyymmdd.",
            today);
  addfigure(out, label, "sports_pruned", "gauge", "1 once today's pruning has run.", f.pruned);
  addfigure(out, label, "sports_newday", "gauge",
            "1 once the new day has run since the clock was last before 06:00.", f.newday);
  addfigure(out, label, "sports_stories_taken_total", "counter", "Stories taken in this run.",
            f.stories);
  addfigure(out, label, "sports_stories_taken_today", "gauge",
            "Stories taken since the start or the last new day.", f.storiestoday);
  addfigure(out, label, "sports_last_story_timestamp_seconds", "gauge",
            "When the last story was taken, in seconds since 1970; 0 for none yet.", f.laststory);
  addfigure(out, label, "sports_beeps_total", "counter", "Beep cycles run in this run.", f.beeps);
  addfigure(out, label, "sports_last_beep_timestamp_seconds", "gauge",
            "When the last beep cycle ran, in seconds since 1970; 0 for none yet.", f.lastbeep);
  addfigure(out, label, "sports_pages_written_total", "counter",
            "Page files written whole in this run: box pages, boards, story pages.", f.pages);
  addfigure(out, label, "sports_errors_total", "counter", "Errors counted in this run.", f.errors);
  addfigure(out, label, "sports_log_lines_lost_total", "counter",
            "Error and event lines that could not be written in this run.", f.lostlines);
  addfigure(out, label, "sports_odds_rows_read", "gauge",
            "Rows of the odds file read at the last beep.", f.oddsrows);
  addfigure(out, label, "sports_games", "gauge", "Games in the table.", f.games);
  addfigure(out, label, "sports_console_clients", "gauge", "Console clients attached.",
            f.clients);
  if (!f.laststoryslug.empty()) out += "# Last story: " + platform::escapename(f.laststoryslug) + "\n";
  return out;
}

bool writemetrics(const std::string& path, const Figures& f) {
  std::string text = metricstext(f);
  return platform::replacefile(path, text.data(), text.size());
}

}  // namespace sports
