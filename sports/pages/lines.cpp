// lines.cpp: the game line formatters.
//
// Each formatter is two bprintf calls, one per team, and two more for the pitchers of a baseball
// entry. Numbers print as the 16-bit unsigned values the pager pages have always shown; text
// fields of the record are read with their width, never to a terminator. The formats are what
// the pagers show: keep them character for character.
#include "sports/pages/lines.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/clock.h"
#include "platform/text.h"
#include "sports/core/dates.h"
#include "sports/core/gameclock.h"
#include "sports/core/sporttable.h"
#include "sports/core/teams.h"
#include "sports/pages/buffer.h"

namespace sports {

namespace {

using platform::asciidigit;
using platform::asciiwhite;

// The text fills all five places when it reads "12:30" and then has no NUL, so each loop over it
// stops at this width as well as at a NUL.
constexpr int TIMEWIDTH = 5;      // the start time text of a game
constexpr int VALUEWIDTH = 8;     // a line value
// The comparison is strict: a change 3599 seconds old is still marked, one of 3600 is not.
constexpr int32_t MARKSECS = 3600;  // a line changed this recently carries the "*"

// The state of a game by its status.
enum State { NOTSTARTED, INPROGRESS, FINAL };

// The result is the index into Formatters::line, so the order of State and the order of the three
// formatters there must stay the same.
State stateof(const game* g) {
  if (g->status == 0) return NOTSTARTED;
  return g->status <= 95 ? INPROGRESS : FINAL;
}

// num(x): a record number as the pages print it, 16 bits unsigned.
unsigned num(int16_t x) { return static_cast<uint16_t>(x); }

const char* vis(const game* g) { return teamshort(g->visitteam); }
const char* home(const game* g) { return teamshort(g->hometeam); }

// The stored line values of one book, or of the opening line.
const char* visitvalue(const game* g, int slot) { return g->lines[slot].visitline.value; }
const char* homevalue(const game* g, int slot) { return g->lines[slot].homeline.value; }
const char* openvisit(const game* g) { return g->openline.visitline.value; }
const char* openhome(const game* g) { return g->openline.homeline.value; }

// Stands in for a pair of pitcher lines, so a baseball entry keeps its four lines when the names
// are missing.
void twoblanklines() {
  bprintf("%s", "");
  bprintf("%s", "");
}

}  // namespace

// ---- text functions ----

char* linestr(char* buffer, const line* l) {
  // The result takes up to ten characters: the mark, eight of the value and the NUL. A bprintf
  // that shows several values needs a buffer for each, because all its arguments are made before
  // any is printed.
  char* out = buffer;
  // A stamp of 0 means no change and gets no mark. The sum is made in 64 bits so that a stamp near
  // the end of the 32-bit range cannot wrap.
  if (l->when != 0 && static_cast<int64_t>(platform::now()) < int64_t{l->when} + MARKSECS) {
    *out++ = '*';
  }
  // Leading white space goes so that the mark stands right against the value. A value of eight
  // characters has no NUL, hence the bound on both loops.
  int i = 0;
  while (i < VALUEWIDTH && asciiwhite(l->value[i])) i++;
  while (i < VALUEWIDTH && l->value[i] != '\0') *out++ = l->value[i++];
  *out = '\0';
  return buffer;
}

// Drops white space wherever it stands, so " 7:05" becomes "7:05". The result lives in one static
// buffer that the next call overwrites: use it at most once in a bprintf, and copy it to keep it.
const char* maketime(const char* time) {
  static char made[TIMEWIDTH + 1];
  char* out = made;
  for (int i = 0; i < TIMEWIDTH && time[i] != '\0'; i++) {
    if (!asciiwhite(time[i])) *out++ = time[i];
  }
  *out = '\0';
  return made;
}

// Squeezes a start time into four columns: " 7:05" gives "7:05", "12:30" gives "1230" and an empty
// text gives "0:00".
char* flattime(const char* time, char* buffer) {
  int i = 0;
  while (i < TIMEWIDTH && time[i] != '\0' && asciiwhite(time[i])) i++;
  int hour = 0;
  while (i < TIMEWIDTH && asciidigit(time[i])) {
    hour = hour * 10 + (time[i++] - '0');
  }
  // The colon is optional. Without one the hour loop has already taken the digits, and the minute
  // stays 0.
  if (i < TIMEWIDTH && time[i] == ':') i++;
  int minute = 0;
  while (i < TIMEWIDTH && asciidigit(time[i])) {
    minute = minute * 10 + (time[i++] - '0');
  }
  // At most five digits in all, so the numbers stay small; a text that would not fit in four
  // characters ("123:4") is cut rather than run past the buffer.
  char text[32];
  // Only an hour of one digit leaves room for the colon. From 10 on it is dropped, and the minute
  // keeps its leading zero: "10:05" gives "1005".
  if (hour < 10) {
    std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
  } else {
    std::snprintf(text, sizeof text, "%02d%02d", hour, minute);
  }
  // "123:4" is first formatted as "12304" and leaves here as "1230".
  size_t n = strnlen(text, FLATTIMESIZE - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return buffer;
}

// ---- order ----

int priority(int16_t status) {
  // Lower sorts first: games in progress (3), then those not started (4), then finals (5).
  if (status == 0) return 4;
  return status <= 95 ? 3 : 5;
}

// A comparison for qsort over an array of game pointers, so a and b point to pointers, not to
// games. The keys in turn are sport, day, state, rotation number, visiting team and home team.
int linecmp(const void* a, const void* b) {
  const game* x = *static_cast<const game* const*>(a);
  const game* y = *static_cast<const game* const*>(b);
  for (int i = 0; i < 2; i++) {
    // Compared as unsigned bytes, so the order does not depend on whether char is signed on the
    // platform.
    int d = static_cast<unsigned char>(x->sport[i]) - static_cast<unsigned char>(y->sport[i]);
    if (d != 0) return d;
  }
  if (int d = datecmp(x->day, y->day); d != 0) return d;
  if (int d = priority(x->status) - priority(y->status); d != 0) return d;
  // Number 0 goes behind the other numbers of its group: 0, 12, 5 sorts as 5, 12, 0.
  if (x->seq != y->seq) {
    if (x->seq == 0) return 1;
    if (y->seq == 0) return -1;
    return x->seq < y->seq ? -1 : 1;
  }
  // The teams settle games with equal numbers, above all those still at 0. Without them qsort
  // could leave such games in any order.
  if (x->visitteam != y->visitteam) return x->visitteam < y->visitteam ? -1 : 1;
  if (x->hometeam != y->hometeam) return x->hometeam < y->hometeam ? -1 : 1;
  return 0;
}

// ---- pitchers ----

void putpitchers(const game* g) {
  // One missing name blanks both lines, so a pitcher is never shown without his opponent.
  if (g->visitpitch[0] == '\0' || g->homepitch[0] == '\0') {
    twoblanklines();
    return;
  }
  bprintf("%.16s", g->visitpitch);
  bprintf("%.16s", g->homepitch);
}

void putfinalpitchers(const game* g) {
  // Only the listed names are tested here; the confirmed pair plays no part in the choice of blank
  // lines.
  if (g->visitpitch[0] == '\0' || g->homepitch[0] == '\0') {
    twoblanklines();
  } else if (g->confirmed) {
    // A confirmed game shows the confirmed pair with "$" above the listed pair. Otherwise the
    // listed pair carries "?" and the comment takes the second line, which bprintf trims to an
    // empty line when there is no comment.
    bprintf("%-10.10s$%9.9s", g->visitcpitch, g->homecpitch);
    bprintf("%-10.10s %9.9s", g->visitpitch, g->homepitch);
  } else {
    bprintf("%-10.10s?%9.9s", g->visitpitch, g->homepitch);
    bprintf("%-20.20s", g->comment);
  }
}

// ---- not started ----

void putline(const game* g) {
  // Both lines must put the team in the same column: three digits, two blanks and a dash take six
  // places, as do the five of the time and its blank. The other formatters pair their lines in the
  // same way.
  bprintf("%03u  -%-4.4s %-4.4s", num(g->seq), vis(g), visitvalue(g, CRIS));
  bprintf("%-5.5s %-4.4s %-4.4s", maketime(g->time), home(g), homevalue(g, CRIS));
}

void putabline(const game* g) {
  bprintf("%03u  -%-3.3s %-4.4s", num(g->seq), vis(g), visitvalue(g, CRIS));
  bprintf("%-5.5s %-3.3s %-4.4s", maketime(g->time), home(g), homevalue(g, CRIS));
}

// The value follows the team without a blank, which gives it seven columns, three more than in
// putline.
void puthline(const game* g) {
  bprintf("%03u  -%-4.4s%-7.7s", num(g->seq), vis(g), visitvalue(g, CRIS));
  bprintf("%-5.5s %-4.4s%-7.7s", maketime(g->time), home(g), homevalue(g, CRIS));
}

// The opening value stands before the current one, both right-aligned, in lines of 20 characters.
// The pitchers make it an entry of four lines.
void putaaline(const game* g) {
  bprintf("%3.3u  -%-4.4s %4.4s%5.5s", num(g->seq), vis(g), openvisit(g), visitvalue(g, CRIS));
  bprintf("%-5.5s %-4.4s %4.4s%5.5s", maketime(g->time), home(g), openhome(g),
          homevalue(g, CRIS));
  putpitchers(g);
}

void putafline(const game* g) {
  // The three values of a line need three buffers. The second bprintf may reuse them, since the
  // first has already copied its text to the page.
  char open[LINESTRSIZE], cris[LINESTRSIZE], pinn[LINESTRSIZE], start[FLATTIMESIZE];
  bprintf("%03u -%-4.4s%3.3s%4.4s%4.4s", num(g->seq), vis(g),
          linestr(open, &g->openline.visitline), linestr(cris, &g->lines[CRIS].visitline),
          linestr(pinn, &g->lines[PINN].visitline));
  // Only four columns are left for the time here, so flattime is used instead of maketime.
  bprintf("%-4.4s %-4.4s%3.3s%4.4s%4.4s", flattime(g->time, start), home(g),
          linestr(open, &g->openline.homeline), linestr(cris, &g->lines[CRIS].homeline),
          linestr(pinn, &g->lines[PINN].homeline));
}

// ---- coming ----

void putfutureabline(const game* g) {
  // Each team's opening line is tested by itself, so one line of an entry can show an opening
  // value while the other does not. Without it the current value moves into its column.
  if (g->openvisitlineset) {
    bprintf("%03u %2.2s-%-3.3s %-4.4s %-3.3s", num(g->seq), dow(&g->day), vis(g), openvisit(g),
            visitvalue(g, CRIS));
  } else {
    bprintf("%03u %2.2s-%-3.3s %-4.4s", num(g->seq), dow(&g->day), vis(g), visitvalue(g, CRIS));
  }
  if (g->openhomelineset) {
    bprintf("%-5.5s  %-3.3s %-4.4s %-3.3s", maketime(g->time), home(g), openhome(g),
            homevalue(g, CRIS));
  } else {
    bprintf("%-5.5s  %-3.3s %-4.4s", maketime(g->time), home(g), homevalue(g, CRIS));
  }
}

void putfuturebbline(const game* g) {
  char start[FLATTIMESIZE];
  if (g->openvisitlineset) {
    bprintf("%03u -%-4.4s %-4.4s %-5.5s", num(g->seq), vis(g), openvisit(g), visitvalue(g, CRIS));
  } else {
    bprintf("%03u -%-4.4s %-5.5s", num(g->seq), vis(g), visitvalue(g, CRIS));
  }
  if (g->openhomelineset) {
    bprintf("%-4.4s %-4.4s %-4.4s %-5.5s", flattime(g->time, start), home(g), openhome(g),
            homevalue(g, CRIS));
  } else {
    bprintf("%-4.4s %-4.4s %-4.4s", flattime(g->time, start), home(g), homevalue(g, CRIS));
  }
}

// Hockey shares the basketball format, so a change to putfuturebbline changes both.
void putfutureadline(const game* g) { putfuturebbline(g); }

// ---- in progress ----

void putgame(const game* g) {
  // A number of three digits takes the place of the dash: "07" with quarter and dash fills five
  // columns, and so does "107" with the quarter. The team therefore stays above its opponent.
  if (g->seq < 100) {
    bprintf("%02u%2.2s-%-4.4s %2u  %-3.3s", num(g->seq), quarter(g), vis(g), num(g->visitscore),
            visitvalue(g, CRIS));
  } else {
    bprintf("%03u%2.2s%-4.4s %2u  %-3.3s", num(g->seq), quarter(g), vis(g), num(g->visitscore),
            visitvalue(g, CRIS));
  }
  // The remaining time is padded to four columns but not cut, so a longer text would push the rest
  // of the line to the right.
  bprintf("%-4s %-4.4s %2u  %-3.3s", remain(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void putbkgame(const game* g) {
  // The score has three columns, one more than in putgame, for basketball totals of 100 and more.
  bprintf("%02u%2.2s-%-4.4s%3u %-4.4s", num(g->seq), quarter(g), vis(g), num(g->visitscore),
          visitvalue(g, CRIS));
  bprintf("%-4s %-4.4s%3u %-4.4s", remain(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void putbkcgame(const game* g) {
  // The dash gives way to a third digit as in putgame, but the college game is shown by half
  // instead of quarter.
  if (g->seq <= 99) {
    bprintf("%02u%2.2s-%-4.4s%3u %-4.4s", num(g->seq), half(g), vis(g), num(g->visitscore),
            visitvalue(g, CRIS));
  } else {
    bprintf("%03u%2.2s%-4.4s%3u %-4.4s", num(g->seq), half(g), vis(g), num(g->visitscore),
            visitvalue(g, CRIS));
  }
  bprintf("%-4s %-4.4s%3u %4.4s", remain(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void puthgame(const game* g) {
  bprintf("%03u-%-4.4s%2u%8.8s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  // The period with its two blanks fills the four columns that the number and dash take above.
  bprintf("%2.2s  %-4.4s%2u%8.8s", period(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void putaagame(const game* g) {
  bprintf("%03u-%-4.4s%-2u%-4.4s %4.4s", num(g->seq), vis(g), num(g->visitscore), openvisit(g),
          visitvalue(g, CRIS));
  bprintf("%-3.3s %-4.4s%-2u%-4.4s %4.4s", inning(g), home(g), num(g->homescore), openhome(g),
          homevalue(g, CRIS));
  putpitchers(g);
}

// ---- final ----

void putbkfgame(const game* g) {
  bprintf("%03u-%-4.4s%3u  %-4.4s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  // The fixed "FNL " is as wide as the number and dash above it. Here and in puthfgame the status
  // text is not consulted.
  bprintf("FNL %-4.4s%3u  %-4.4s", home(g), num(g->homescore), homevalue(g, CRIS));
}

void putfgame(const game* g) {
  bprintf("%03u -%-4.4s %2u  %-3.3s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  bprintf("%-3.3s  %-4.4s %2u  %-3.3s", status(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void putabgame(const game* g) {
  bprintf("%03u -%-3.3s %2u  %-3.3s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  bprintf("%-3.3s  %-3.3s %2u  %-3.3s", status(g), home(g), num(g->homescore), homevalue(g, CRIS));
}

void puthfgame(const game* g) {
  bprintf("%03u-%-4.4s%2u %-8.8s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  bprintf("FNL %-4.4s%2u %-8.8s", home(g), num(g->homescore), homevalue(g, CRIS));
}

void putaafgame(const game* g) {
  // The opening value shown during the game is dropped once it is final.
  bprintf("%03u-%-4.4s%-2u  %-4.4s", num(g->seq), vis(g), num(g->visitscore), visitvalue(g, CRIS));
  bprintf("%-3.3s %-4.4s%-2u  %-4.4s", status(g), home(g), num(g->homescore), homevalue(g, CRIS));
  putfinalpitchers(g);
}

// ---- today's pages ----

void puthnoscoreline(const game* g) {
  // One buffer serves both teams because each bprintf copies the text before linestr fills it
  // again. The "*" takes one of the value's columns.
  char cris[LINESTRSIZE];
  bprintf("%3.3u  -%-4.4s%-8.8s", num(g->seq), vis(g), linestr(cris, &g->lines[CRIS].visitline));
  bprintf("%-5.5s %-4.4s%-8.8s", maketime(g->time), home(g),
          linestr(cris, &g->lines[CRIS].homeline));
}

void putnoscoreline(const game* g) {
  char cris[LINESTRSIZE];
  bprintf("%3.3u  -%-4.4s%5.5s", num(g->seq), vis(g), linestr(cris, &g->lines[CRIS].visitline));
  bprintf("%-5.5s %-4.4s%5.5s", maketime(g->time), home(g),
          linestr(cris, &g->lines[CRIS].homeline));
}

// ---- supplement ----

void putsupp2(const game* g) {
  char pinn[LINESTRSIZE], hilt[LINESTRSIZE];
  // Supplement lines carry neither number nor time, only the team and its values at the other
  // books.
  bprintf("%-4.4s %5.5s%5.5s", vis(g), linestr(pinn, &g->lines[PINN].visitline),
          linestr(hilt, &g->lines[HILT].visitline));
  bprintf("%-4.4s %5.5s%5.5s", home(g), linestr(pinn, &g->lines[PINN].homeline),
          linestr(hilt, &g->lines[HILT].homeline));
}

void putsupp3(const game* g) {
  char pinn[LINESTRSIZE], hilt[LINESTRSIZE], mira[LINESTRSIZE];
  // The third book's column is partly paid for by cutting the team to three characters.
  bprintf("%-3.3s %5.5s%5.5s%5.5s", vis(g), linestr(pinn, &g->lines[PINN].visitline),
          linestr(hilt, &g->lines[HILT].visitline), linestr(mira, &g->lines[MIRA].visitline));
  bprintf("%-3.3s %5.5s%5.5s%5.5s", home(g), linestr(pinn, &g->lines[PINN].homeline),
          linestr(hilt, &g->lines[HILT].homeline), linestr(mira, &g->lines[MIRA].homeline));
}

// ---- dispatchers ----

namespace {

// The formatters of each page layout of the sport table: on the ticker and the finals lists
// before, during and after the game; on the current and coming pages; on today's pages; on the
// supplement.
struct Formatters {
  // Indexed by State: not started, in progress, final.
  void (*line[3])(const game*);
  void (*future)(const game*);
  void (*noscore)(const game*);
  void (*supp)(const game*);
};

// By PageLayout, in its order.
constexpr Formatters FORMATTERS[] = {
    // BASEBALL
    {{putaaline, putaagame, putaafgame}, putaaline, putaaline, putsupp3},
    // PROFOOTBALL
    {{putabline, putgame, putabgame}, putfutureabline, putnoscoreline, putsupp3},
    // PROBASKETBALL
    {{putline, putbkgame, putbkfgame}, putfuturebbline, putnoscoreline, putsupp3},
    // HOCKEY
    {{puthline, puthgame, puthfgame}, putfutureadline, puthnoscoreline, putsupp3},
    // COLLEGEBASKETBALL
    {{putline, putbkcgame, putbkfgame}, putfuturebbline, putnoscoreline, putsupp2},
    // COLLEGEFOOTBALL
    {{putafline, putgame, putfgame}, putafline, putafline, putsupp3},
    // OTHER
    {{putline, putgame, putfgame}, putline, putnoscoreline, putsupp3},
};
// Catches a row missing or added, but not two rows swapped. It relies on OTHER being the last
// layout.
static_assert(std::size(FORMATTERS) == static_cast<size_t>(PageLayout::OTHER) + 1);

// formatters(sport): the formatters of the sport's layout, by the two-letter code at sport.
const Formatters& formatters(const char* sport) {
  return FORMATTERS[static_cast<size_t>(sportof(sport).layout)];
}

}  // namespace

void printline(const game* g) {
  // A game with a team still unknown (0) adds nothing to the page, so an entry may have no lines
  // at all.
  if (g->visitteam == 0 || g->hometeam == 0) return;
  formatters(g->sport).line[stateof(g)](g);
}

// The state of the game is not looked at: a started game gets the same format as one to come.
void printfutureline(const game* g) { formatters(g->sport).future(g); }

void printnoscoreline(const game* g) {
  if (g->visitteam == 0 || g->hometeam == 0) return;
  formatters(g->sport).noscore(g);
}

void printsupp(const game* g) { formatters(g->sport).supp(g); }

// Asks the table instead of naming a sport, so the answer follows any change of a layout's
// supplement formatter.
bool twobooksupplement(const char* sport) { return formatters(sport).supp == putsupp2; }

}  // namespace sports
