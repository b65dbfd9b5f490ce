// lists.cpp: the game list pages.
//
// The five builders make their page series with pageseries; they differ in the games they pick,
// their order, their headings, their break test and the formatter of their entries. The
// current-games pages add the date groups: a line with the weekday and date heads each day, and a
// day that begins on a well-filled page begins a fresh one instead.
#include "sports/pages/lists.h"

#include <cstdlib>

#include "sports/core/dates.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lines.h"

namespace sports {

game* lines[MAXLINES];
uint16_t linecount = 0;

namespace {

// gather(pick): fills `lines` with the games that pick accepts, in table order, at most MAXLINES;
// returns the count.
template <typename Pick>
int gather(Pick pick) {
  linecount = 0;
  for (int i = 0; i < gamecount && linecount < MAXLINES; ++i) {
    if (pick(&games[i])) lines[linecount++] = &games[i];
  }
  return linecount;
}

// emptyline(): an empty line on the page.
void emptyline() { bprintf("%s", ""); }

// dateline(d): the line that heads a day's group: an asterisk, the weekday, the month and day.
void dateline(const date& d) {
  char md[6] = "";
  bprintf("*%.10s (%5.5s)\n", dowlong(&d), date2str(md, &d));
}

// startdategroup(d): begins the group of the day d on the page: an empty line and its date line,
// and true, while the page holds fewer than DATEGROUPLIMIT characters; else false and nothing
// added: the page ends before the day, which begins the next page under the continuation
// heading's date line.
bool startdategroup(const date& d) {
  if (beeplen >= DATEGROUPLIMIT) return false;
  emptyline();
  dateline(d);
  return true;
}

// The break tests: the current-games pages end at the limit, the others only past it.
bool atlimit(int) { return beeplen >= PAGELIMIT; }
bool pastlimit(int) { return beeplen > PAGELIMIT; }

// sortedentries(print): the entry writer of a list gathered in `lines`.
auto sortedentries(void (*print)(const game*)) {
  return [print](int i) { print(lines[i]); };
}

}  // namespace

void sortlines() {
  size_t count = linecount < MAXLINES ? linecount : MAXLINES;
  std::qsort(lines, count, sizeof lines[0], linecmp);
}

int strstrn(const char* s, const char* d, int slen) {
  for (; *d; ++d) {
    int k = 0;
    while (k < slen && s[k] == d[k] && d[k] != '\0') ++k;
    if (k == slen || s[k] == d[k]) return 1;
  }
  return 0;
}

int sportcheck(const game* g, const char* sport, char league) {
  return (league == 0 || league == g->box) && strstrn(g->sport, sport, 2);
}

int todaycheck(const game* g) { return datecmp(g->day, today) == 0; }

int currentcheck(const game* g) { return datecmp(g->day, today) >= 0 && g->seq != 0; }

int futurecheck(const game* g) {
  const linepair& pinn = g->lines[PINN];
  return datecmp(g->day, today) > 0 && g->seq != 0 &&
         (pinn.visitline.value[0] != '\0' || pinn.homeline.value[0] != '\0') && g->suppress == 0;
}

int finalcheck(const game* g) { return datecmp(g->day, today) < 0 && g->status >= 96; }

int supplementcheck(const game* g) { return g->status == 0; }

int blanksupp(const game* g) {
  for (int slot = PINN; slot <= MIRA; ++slot) {
    if (g->lines[slot].visitline.value[0] || g->lines[slot].homeline.value[0]) return 0;
  }
  return 1;
}

void currentgames(const char* title, const char* page1, const char* page2, const char* sport,
                  char league) {
  int count = gather([&](const game* g) {
    return sportcheck(g, sport, league) && currentcheck(g) && g->suppress == 0;
  });
  if (count == 0) return;
  sortlines();
  date current = lines[0]->day;
  auto heading = [&](int page) {
    bprintf("%16s", title);
    if (page == 1) {
      bprintf("%s", page1);
    } else {
      bprintf(page2, page);
    }
    emptyline();
    dateline(current);
  };
  auto full = [&](int i) {
    if (datecmp(lines[i]->day, current) != 0) {
      current = lines[i]->day;
      if (!startdategroup(current)) return true;
    }
    return atlimit(i);
  };
  pageseries(count, heading, full, sortedentries(printfutureline));
}

void futuregames(const char* title, const char* page1, const char* page2, const char* sport,
                 char league) {
  int count = gather([&](const game* g) { return sportcheck(g, sport, league) && futurecheck(g); });
  sortlines();
  auto heading = [&](int page) {
    // The title stands left on the first page and right on the later ones.
    if (page == 1) {
      bprintf("%-16.16s", title);
      bprintf("%s", page1);
    } else {
      bprintf("%16s", title);
      bprintf(page2, page);
    }
    printcredits();
  };
  pageseries(count, heading, pastlimit, sortedentries(printfutureline));
}

void finalgames(const char* title, const char* sport, char league) {
  int count = gather([&](const game* g) { return sportcheck(g, sport, league) && finalcheck(g); });
  sortlines();
  auto heading = [&](int page) {
    bprintf("%16s", title);
    if (page == 1) {
      bprintf(" Yesterday's Finals");
    } else {
      bprintf("Yesterday Finals #%d", page);
    }
    printcredits();
  };
  pageseries(count, heading, pastlimit, sortedentries(printline));
}

void noscoretodaygames(const char* title, const char* page1, const char* page2,
                       const char* sport, char league) {
  // Table order needs no sorting, and the table is smaller than `lines`, but the list keeps its
  // own: `lines` belongs to the sorted lists.
  game* today_games[MAXGAMES];
  int count = 0;
  for (int i = 0; i < gamecount && count < MAXGAMES; ++i) {
    game* g = &games[i];
    if (sportcheck(g, sport, league) && todaycheck(g)) today_games[count++] = g;
  }
  auto heading = [&](int page) {
    bprintf("%-16.16s", title);
    if (page == 1) {
      bprintf("%s", page1);
    } else {
      bprintf(page2, page);
    }
    printcredits();
  };
  auto full = [](int i) { return i > 0 && beeplen > PAGELIMIT; };
  pageseries(count, heading, full, [&](int i) { printnoscoreline(today_games[i]); });
}

void supplement(const char* title, const char* sport, char league) {
  int count = gather([&](const game* g) {
    return sportcheck(g, sport, league) && supplementcheck(g) && !blanksupp(g);
  });
  sortlines();
  // The heading names the books the entries show.
  bool twobooks = twobooksupplement(sport);
  auto heading = [&](int page) {
    bprintf("%s ", title);
    if (page == 1) {
      bprintf(twobooks ? "Pinn-Hilt" : "Pinn-Hilt-Mira");
    } else if (twobooks) {
      bprintf("Pinn-Hilt #%d", page);
    } else {
      bprintf("Pinn-Hilt-Mira %d", page);
    }
    printcredits();
  };
  pageseries(count, heading, pastlimit, sortedentries(printsupp));
}

}  // namespace sports
