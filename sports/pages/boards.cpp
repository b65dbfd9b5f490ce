// boards.cpp: the ticker, the score board and the finals board.
//
// The ticker is a box page series of the games with news, from the first box on. The two boards
// are plain files of their own and, unlike the box pages, keep every blank their formats produce.
// The title block stands in for the ticker and the score board on the first beep of the day.
#include "sports/pages/boards.h"

#include <cstdint>
#include <cstdio>

#include "platform/clock.h"
#include "platform/console.h"
#include "sports/core/gameclock.h"
#include "sports/core/pagewriter.h"
#include "sports/core/settings.h"
#include "sports/core/sporttable.h"
#include "sports/core/teams.h"
#include "sports/pages/lists.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lines.h"

namespace sports {

namespace {

constexpr int BOARDSECONDS = 300;  // a game stays on the score board this long after a change
constexpr int FINALSLIMIT = 900;   // a finals file is full at this many characters

// The title block: the first beep of each day shows it on the ticker and on the score board. The
// title and author lines are the site's; the two title lines carry different years.
const char* const TITLEEDGE1 = "-*-*-*-*-*-*-*-*";
const char* const TICKERTITLE = "SPORTS (c) 2026";
const char* const BOARDTITLE = "SPORTS (c) 2025";
const char* const TITLEAUTHOR = "by Pager Co.";
const char* const TITLEEDGE2 = "-*-*-*-*-*-*-*-*-*-*";
const char* const TITLENOTICE[] = {"All material is for", "information purposes", "only."};

// tickerheading(hour, min, page): the four heading lines of a ticker page; the first page shows
// the time in the 12-hour form, the later ones in the 24-hour form with the page number.
void tickerheading(unsigned hour, unsigned min, int page) {
  if (page == 1) {
    unsigned h12 = hour > 12 ? hour - 12 : hour == 0 ? 12 : hour;
    bprintf(hour < 12 ? "TICKER %2u:%02u AM" : "TICKER %2u:%02u PM", h12, min);
  } else {
    bprintf("TICKER %2u:%02u  #%d", hour, min, page);
  }
  bprintf("    ------------");
  printcredits();
}

// The log lines of a board file that cannot be created or was cut short. A board file is a
// page of the page writer, written byte for byte; what its printf returns counts the finals'
// characters for their break, whether or not the file could be created.
constexpr PageLog BOARDLOG{"Couldn't open board file:%s", "Couldn't write board file:%s"};

// titleblock(title, print): hands print the seven lines of the title block, with the given title line.
template <typename Print>
void titleblock(const char* title, Print print) {
  print(TITLEEDGE1);
  print(title);
  print(TITLEAUTHOR);
  print(TITLEEDGE2);
  for (const char* line : TITLENOTICE) print(line);
}

// confirmedmark(g): the board's mark of the baseball pitchers: "$" confirmed, "?" not.
char confirmedmark(const game* g) { return g->confirmed ? '$' : '?'; }

}  // namespace

int tickercheck(const game* g) { return g->ticker; }

int boardcheck(const game* g) {
  if (g->status != 0 && g->status <= 95) return 1;
  // The sum in 64 bits: a damaged stamp near the end of the 32-bit range must not wrap.
  return g->when != 0 && static_cast<int64_t>(platform::now()) <= int64_t{g->when} + BOARDSECONDS;
}

void ticker() {
  linecount = 0;
  for (int i = 0; i < gamecount && linecount < MAXLINES; ++i) {
    if (tickercheck(&games[i])) {
      games[i].ticker = 0;
      lines[linecount++] = &games[i];
    }
  }
  bzap();
  if (linecount > 0) {
    time t;
    platform::gettime(t);
    sortlines();
    // The ticker tests its limit after an entry, and only when another one follows: that is,
    // before every entry but the first. The series leaves `box` above its last page.
    pageseries(
        linecount, [&](int page) { tickerheading(t.ti_hour, t.ti_min, page); },
        [](int i) { return i > 0 && beeplen > PAGELIMIT; }, [](int i) { printline(lines[i]); });
    return;
  }
  if (copyright) {
    titleblock(TICKERTITLE, [](const char* line) { bprintf("%s", line); });
    bdump(box);
  }
  // With no news the ticker still owns its number, so the lists never start below box 1.
  ++box;
}

void scoreboard(const char* fname) {
  PageFile out(BOARDLOG);
  if (copyright) {
    out.open(fname);
    titleblock(BOARDTITLE, [&out](const char* line) { out.printf("%s\n", line); });
    return;
  }
  const game* previous = nullptr;
  for (int i = 0; i < gamecount; ++i) {
    const game* g = &games[i];
    if (!boardcheck(g)) continue;
    if (!previous) {
      out.open(fname);
      out.printf("*SCORE BOARD*\n");
    }
    if (!previous || !issport(g, previous->sport)) out.printf("*%s\n", sportCodeName(g->sport));
    previous = g;
    const char* vis = teamshort(g->visitteam);
    const char* home = teamshort(g->hometeam);
    unsigned vs = u16(g->visitscore);
    unsigned hs = u16(g->homescore);
    // Pro basketball has room for three-digit scores, baseball shows the pitchers' mark and the
    // situation; every other sport takes the plain line.
    switch (sportof(g->sport).layout) {
      case PageLayout::PROBASKETBALL:
        out.printf("%2.2s %-3.3s%3u %-3.3s%3u%.4s\n", boardstatus(g), vis, vs, home, hs,
                   shortremain(g));
        break;
      case PageLayout::BASEBALL:
        out.printf("%3.3s%c%-4.4s%2u %-4.4s%2u\n", boardstatus(g), confirmedmark(g), vis, vs,
                   home, hs);
        if (g->comment[0]) out.printf("%.20s\n", g->comment);
        break;
      default:
        out.printf("%2.2s %-4.4s%2u %-4.4s%2u%.4s\n", boardstatus(g), vis, vs, home, hs,
                   shortremain(g));
        break;
    }
  }
}

void finalboard() {
  PageFile out(BOARDLOG);
  int count = FINALSLIMIT;
  int filenumber = 0;
  const game* previous = nullptr;
  for (int i = 0; i < gamecount; ++i) {
    const game* g = &games[i];
    if (g->status < 96) continue;
    if (count >= FINALSLIMIT) {
      char name[32];
      std::snprintf(name, sizeof name, "B_FINALS.%.3d", filenumber++);
      out.open(name);
      count = out.printf("*FINALS*\n");
      previous = nullptr;
    }
    if (!previous || !issport(g, previous->sport)) count += out.printf("*%s\n", sportCodeName(g->sport));
    previous = g;
    const char* vis = teamshort(g->visitteam);
    const char* home = teamshort(g->hometeam);
    if (sportof(g->sport).layout == PageLayout::BASEBALL) {
      count += out.printf("%3.3u-%-4.4s%2u %-4.4s%2u %c\n", u16(g->seq), vis, u16(g->visitscore),
                          home, u16(g->homescore), confirmedmark(g));
    } else {
      count += out.printf("%3.3u-%-4.4s%3u %-4.4s%3u\n", u16(g->seq), vis, u16(g->visitscore),
                          home, u16(g->homescore));
    }
  }
}

void scoreboardclear() {
  for (int i = 0; i < gamecount; ++i) {
    if (boardcheck(&games[i])) games[i].status = 0;
  }
}

}  // namespace sports
