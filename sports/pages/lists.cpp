// lists.cpp: the game list pages.
//
// Five builders share one way of making a page series: gather the games, write the first
// heading, and before each entry test whether the page is full; when it is, write the page to the
// next box file and open the next page with the continuation heading. They differ in the games
// they pick, their order, their headings, their break test and the formatter of their entries.
// The current-games pages add the date groups: a line with the weekday and date heads each day,
// and a day that begins on a well-filled page begins a fresh one instead.
#include "sports/pages/lists.h"

#include <cstring>

#include "sports/core/settings.h"
#include "sports/core/table.h"
#include "sports/pages/standin.h"

namespace sports {
namespace {

// A page series under way: the page number and the writing of finished pages.
struct Series {
  int page = 1;

  // nextpage(): writes the full page to the current box, takes the next number, empties the
  // buffer; the caller writes the continuation heading.
  void nextpage() {
    bdump(box);
    ++box;
    ++page;
    bzap();
  }
  // finish(): writes the last page.
  void finish() {
    bdump(box);
    ++box;
  }
};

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

// beginswith(s, prefix): true if the text s begins with prefix.
bool beginswith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void pagecredits() {
  bprintf("%s", credittext(c1str).c_str());
  bprintf("%s", credittext(c2str).c_str());
}

int strstrn(const char* s, const char* d, int slen) {
  for (; *d; ++d) {
    int k = 0;
    while (k < slen && s[k] == d[k] && d[k] != '\0') ++k;
    if (k == slen || (s[k] == d[k])) return 1;
  }
  return 0;
}

int sportcheck(const game* g, const char* sport, char league) {
  return (league == 0 || league == g->box) && strstrn(g->sport, sport, 2);
}

int todaycheck(const game* g) { return datecmp(g->day, today) == 0; }

int currentcheck(const game* g) { return datecmp(g->day, today) >= 0 && g->seq != 0; }

int futurecheck(const game* g) {
  const linepair& pinn = g->lines[1];
  return datecmp(g->day, today) > 0 && g->seq != 0 &&
         (pinn.visitline.value[0] != '\0' || pinn.homeline.value[0] != '\0') && g->suppress == 0;
}

int finalcheck(const game* g) { return datecmp(g->day, today) < 0 && g->status >= 96; }

int supplementcheck(const game* g) { return g->status == 0; }

int blanksupp(const game* g) {
  for (int slot = 1; slot < LINESLOTS; ++slot) {
    if (g->lines[slot].visitline.value[0] || g->lines[slot].homeline.value[0]) return 0;
  }
  return 1;
}

void currentgames(const char* title, const char* page1, const char* page2, const char* sport,
                  char league) {
  if (!gather([&](const game* g) {
        return sportcheck(g, sport, league) && currentcheck(g) && g->suppress == 0;
      })) {
    return;
  }
  sortlines();
  Series s;
  date current = lines[0]->day;
  bzap();
  bprintf("%16s", title);
  bprintf("%s", page1);
  emptyline();
  dateline(current);
  for (int i = 0; i < linecount; ++i) {
    game* g = lines[i];
    if (datecmp(g->day, current) != 0) {
      current = g->day;
      if (beeplen >= DATEGROUPLIMIT) {
        beeplen = PAGELIMIT;  // the new day opens the next page
      } else {
        emptyline();
        dateline(current);
      }
    }
    if (beeplen >= PAGELIMIT) {
      s.nextpage();
      bprintf("%16s", title);
      bprintf(page2, s.page);
      emptyline();
      dateline(current);
    }
    printfutureline(g);
  }
  s.finish();
}

void futuregames(const char* title, const char* page1, const char* page2, const char* sport,
                 char league) {
  if (!gather([&](const game* g) { return sportcheck(g, sport, league) && futurecheck(g); })) {
    return;
  }
  sortlines();
  Series s;
  bzap();
  bprintf("%-16.16s", title);
  bprintf("%s", page1);
  pagecredits();
  for (int i = 0; i < linecount; ++i) {
    if (beeplen > PAGELIMIT) {
      s.nextpage();
      bprintf("%16s", title);
      bprintf(page2, s.page);
      pagecredits();
    }
    printfutureline(lines[i]);
  }
  s.finish();
}

void finalgames(const char* title, const char* sport, char league) {
  if (!gather([&](const game* g) { return sportcheck(g, sport, league) && finalcheck(g); })) {
    return;
  }
  sortlines();
  Series s;
  bzap();
  bprintf("%16s", title);
  bprintf(" Yesterday's Finals");
  pagecredits();
  for (int i = 0; i < linecount; ++i) {
    if (beeplen > PAGELIMIT) {
      s.nextpage();
      bprintf("%16s", title);
      bprintf("Yesterday Finals #%d", s.page);
      pagecredits();
    }
    printline(lines[i]);
  }
  s.finish();
}

void noscoretodaygames(const char* title, const char* page1, const char* page2,
                       const char* sport, char league) {
  Series s;
  bool started = false;
  for (int i = 0; i < gamecount; ++i) {
    game* g = &games[i];
    if (!sportcheck(g, sport, league) || !todaycheck(g)) continue;
    if (!started) {
      started = true;
      bzap();
      bprintf("%-16.16s", title);
      bprintf("%s", page1);
      pagecredits();
    } else if (beeplen > PAGELIMIT) {
      s.nextpage();
      bprintf("%-16.16s", title);
      bprintf(page2, s.page);
      pagecredits();
    }
    printnoscoreline(g);
  }
  if (started) s.finish();
}

void supplement(const char* title, const char* sport, char league) {
  if (!gather([&](const game* g) {
        return sportcheck(g, sport, league) && supplementcheck(g) && !blanksupp(g);
      })) {
    return;
  }
  sortlines();
  bool twobooks = beginswith(sport, "AE");
  Series s;
  bzap();
  bprintf("%s ", title);
  bprintf(twobooks ? "Pinn-Hilt" : "Pinn-Hilt-Mira");
  pagecredits();
  for (int i = 0; i < linecount; ++i) {
    if (beeplen > PAGELIMIT) {
      s.nextpage();
      bprintf("%s ", title);
      if (twobooks) {
        bprintf("Pinn-Hilt #%d", s.page);
      } else {
        bprintf("Pinn-Hilt-Mira %d", s.page);
      }
      pagecredits();
    }
    printsupp(lines[i]);
  }
  s.finish();
}

}  // namespace sports
