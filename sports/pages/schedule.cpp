// schedule.cpp: what each beep writes, and when.
//
// `dump` is the one writer of the game pages. It hands out the box numbers in a fixed order: the
// ticker first, then the game lists of the day, then by the time of day the finals or the
// coming-games lists, and at 06:30 and 12:45 the basic lists from box 200. Between the ticker and
// the lists it writes the two boards. The lists are tables of rows, one builder call each.
//
// The console texts here ("Dumping ...") are what operators have always seen; they are kept
// exactly, line ends included.
#include "sports/pages/schedule.h"

#include <cstddef>

#include "platform/clock.h"
#include "platform/console.h"
#include "sports/core/settings.h"
#include "sports/pages/boards.h"
#include "sports/pages/buffer.h"
#include "sports/pages/lists.h"

namespace sports {

const time yest_time = {0, 11, 0, 0};
const time supp_time_end = {0, 20, 45, 0};
const time basic_time1 = {30, 6, 0, 0};
const time basic_time2 = {45, 12, 0, 0};

namespace {

constexpr int BASICBOX = 200;  // the first box of the basic lists

// The lists of the day, in the order of their box numbers.
enum ListKind { CURRENT, SUPPLEMENT, NOSCORE, FUTURE, FINAL };

struct ListEntry {
  ListKind kind;
  const char* title;
  const char* page1;
  const char* page2;
  const char* sport;
  char league;
};

const ListEntry DAILYLISTS[] = {
    {CURRENT, "NFL PRO FOOTBALL", "CRIS-Open Curr", "#%d-CRIS-Open Cur", "AB", 0},
    {SUPPLEMENT, "NFL FOOTBALL", nullptr, nullptr, "AB", 0},
    {CURRENT, "COLLEGE FOOTBALL", "CRIS-Open Cur Pinn", "#%d-CRIS-Op Cur Pin", "AF", 0},
    {CURRENT, "NBA BASKETBALL", "CRIS-Open Curr", "#%d-CRIS-Open Cur", "AC", 0},
    {SUPPLEMENT, "NBA BASKETBALL", nullptr, nullptr, "AC", 0},
    {CURRENT, "COLL BASKETBALL", "CRIS-Open Curr", "#%d-CRIS-Open Cur", "AE", 0},
    {SUPPLEMENT, "COLL BASKETBALL", nullptr, nullptr, "AE", 0},
    {NOSCORE, "NATIONAL LEAGUE", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", 'N'},
    {NOSCORE, "AMERICAN LEAGUE", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", 'A'},
    {NOSCORE, "BASEBALL", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", ' '},
    {SUPPLEMENT, "BASEBALL", nullptr, nullptr, "AA", 0},
    {CURRENT, "N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0},
};

// From 11:00 to midnight: the coming baseball games.
const ListEntry EVENINGLISTS[] = {
    {FUTURE, "NATIONAL LEAGUE", "Future Games-Op CRIS", " Future #%d-Op CRIS", "AA", 'N'},
    {FUTURE, "AMERICAN LEAGUE", "Future Games-Op CRIS", " Future #%d-Op CRIS", "AA", 'A'},
    {FUTURE, "BASEBALL", "Future Games-Op CRIS", " Future #%d-Op CRIS", "AA", ' '},
};

// From midnight to 11:00: yesterday's finals, then the coming baseball games.
const ListEntry MORNINGLISTS[] = {
    {FINAL, "NFL PRO FOOTBALL", nullptr, nullptr, "AB", 0},
    {FINAL, "COLLEGE FOOTBALL", nullptr, nullptr, "AF", 0},
    {FINAL, "NBA BASKETBALL", nullptr, nullptr, "AC", 0},
    {FINAL, "COLL BASKETBALL", nullptr, nullptr, "AE", 0},
    {FINAL, "NATIONAL LEAGUE", nullptr, nullptr, "AA", 'N'},
    {FINAL, "AMERICAN LEAGUE", nullptr, nullptr, "AA", 'A'},
    {FINAL, "BASEBALL", nullptr, nullptr, "AA", ' '},
    {FINAL, "N.H.L. HOCKEY", nullptr, nullptr, "AD", 0},
    {FUTURE, "NATIONAL LEAGUE", "Future Games-Stardst", " Future #%d-CRIS", "AA", 'N'},
    {FUTURE, "AMERICAN LEAGUE", "Future Games-Stardst", " Future #%d-CRIS", "AA", 'A'},
    {FUTURE, "BASEBALL", "Future Games-Stardst", " Future #%d-CRIS", "AA", ' '},
};

// At 06:30 and 12:45, from box 200: today's games of every sport.
const ListEntry BASICLISTS[] = {
    {NOSCORE, "NFL PRO FOOTBALL", "Today's Games-CRIS", "Today's #%d-CRIS", "AB", 0},
    {NOSCORE, "COLLEGE FOOTBALL", "Today's Games-I/S/M", "  Today's #%d-I/S/M", "AF", 0},
    {NOSCORE, "NBA BASKETBALL", "Today's Games-CRIS", "Today's #%d-CRIS", "AC", 0},
    {NOSCORE, "COLL BASKETBALL", "Today's Games-CRIS", "Today's #%d-CRIS", "AE", 0},
    {NOSCORE, "NATIONAL LEAGUE", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", 'N'},
    {NOSCORE, "AMERICAN LEAGUE", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", 'A'},
    {NOSCORE, "BASEBALL", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", ' '},
    {NOSCORE, "N.H.L. HOCKEY", "Today's Games-CRIS", "Today's #%d-CRIS", "AD", 0},
};

// writelists(list, supp): runs the builders of a schedule table in order; the supplement rows
// only when supp is set.
template <size_t N>
void writelists(const ListEntry (&list)[N], bool supp = false) {
  for (const ListEntry& l : list) {
    switch (l.kind) {
      case CURRENT:
        currentgames(l.title, l.page1, l.page2, l.sport, l.league);
        break;
      case SUPPLEMENT:
        if (supp) supplement(l.title, l.sport, l.league);
        break;
      case NOSCORE:
        noscoretodaygames(l.title, l.page1, l.page2, l.sport, l.league);
        break;
      case FUTURE:
        futuregames(l.title, l.page1, l.page2, l.sport, l.league);
        break;
      case FINAL:
        finalgames(l.title, l.sport, l.league);
        break;
    }
  }
}

}  // namespace

int yesttime(const time& t) { return timecmp(t, yest_time) >= 0; }

int supplementtime(const time& t) {
  return timecmp(t, yest_time) > 0 && timecmp(t, supp_time_end) <= 0;
}

int basictime(const time& t) {
  return timemincmp(t, basic_time1) == 0 || timemincmp(t, basic_time2) == 0;
}

void dump() {
  box = 0;
  time t;
  platform::gettime(t);
  ticker();
  finalboard();
  scoreboard("B_SCORE.OUT");
  copyright = 0;
  platform::cputs("Dumping NOSCORETODAYGAMES.\r\n");
  writelists(DAILYLISTS, supplementtime(t) != 0);
  // The new day at 06:00 lies before 11:00, so this is the window from 11:00 to midnight.
  if (yesttime(t)) {
    platform::cputs("Dumping FUTUREGAMES.\r\n");
    writelists(EVENINGLISTS);
  } else {
    platform::cputs("Dumping FINALGAMES then FUTUREGAMES.\r\n");
    writelists(MORNINGLISTS);
  }
  if (basictime(t)) {
    box = BASICBOX;
    platform::cputs("Dumping basic NOSCORETODAYGAMES.\r\n");
    writelists(BASICLISTS);
  }
}

}  // namespace sports
