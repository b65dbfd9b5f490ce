// events.h: the table of clock events of the main loop.
//
// The clock brings work of its own at moments known in advance: the new day at 06:00, the pruning
// at 15:00, the start and the end of every beep window, the status line's next second while its
// clock ticks, the service manager's next sign of life, the intake's next look at a story it left
// for later, and a look again a few seconds on in case the clock was stepped. Each is one row of
// one table: when it is next due, reckoned from a reading of the clock, and what it does then. A
// turn fires the rows that are due at its reading, each at its place in the order of the turn;
// the idle wait after a turn sleeps until the earliest moment of any row. Both go by the same
// coding of each moment, so the loop never sleeps through work that a turn would have found.
//
// The table knows when; what each moment brings, and in which order, is the program entry's, which
// hands its actions over at the start (EventActions). A row without an action only wakes the
// loop, and the turn it brings does the rest: the status line and the intake work every turn.
#pragma once

#include <cstdint>
#include <functional>

#include "sports/core/game.h"

namespace sports {

// The clock as a turn reads it: the wall clock (the date read before the time, so that a turn at
// midnight pairs the old date with the new night, never the new date with the evening before)
// and the steady clock, which setting the time of day does not move.
struct Reading {
  date d;
  time t;
  int32_t secs;  // calendar seconds, platform::now()
  int64_t ms;    // the steady clock, platform::elapsedms()
};

// readclock(): the clock now. Cannot fail.
Reading readclock();

// What due() says of a moment that the clock alone never brings.
constexpr int64_t NEVER = INT64_MAX;

// The longest idle wait, in the clock's milliseconds: a clock stepped while the loop waits (by
// hand, by time synchronisation, by a machine that slept) moves every moment of the table, and
// the loop looks again this long after a turn at the latest.
constexpr int64_t LOOKAGAINMS = 5000;

// The rows of the table, in the order a turn fires them.
enum class Event {
  NEWDAY,     // 06:00, or the first turn after it on a later date: the new day, once for a date
  PRUNE,      // 15:00, or the first turn after it: the pruning, once between two new days
  STATUS,     // the status line's next second while it ticks (no action)
  BEEP,       // a beep window starts (a beep cycle) or ends, or a beep asked for with B is due
  RETRY,      // the intake's next look of its own at the feed directory (no action)
  WATCHDOG,   // a sign of life to the service manager
  LOOKAGAIN,  // a look again in case the clock was stepped (no action)
};
constexpr int EVENTCOUNT = 7;

// The program entry's side of the table: what the moments bring, and what the table asks of the
// other modules. Each action gets the reading of the turn that fires it. An empty one does
// nothing (the tests leave out what they do not watch).
struct EventActions {
  std::function<void(const Reading&)> newday;    // the new-day actions
  std::function<void(const Reading&)> prune;     // the pruning
  std::function<void(const Reading&)> beep;      // a beep cycle
  std::function<void(const Reading&)> watchdog;  // a sign of life (only while one is listened for)
  std::function<bool()> statusticks;             // the status line shows a ticking clock
  std::function<int64_t()> retry;  // ms until the intake must look again; negative: only news
};

// eventsinit(interval, actions): the table of a new run, with the beep interval in seconds (1 to
// 32767) and the entry's actions. The new day counts as done for the day the run starts in, until
// a turn sees the clock before 06:00; nothing is pruned yet, no beep asked for, no sign sent.
void eventsinit(int16_t interval, EventActions actions);

// due(e, r): the milliseconds from the reading r to the moment event e is next due; 0 when it is
// due at r, NEVER when the clock alone never brings it. Wall-clock moments are reckoned from r's
// time of day (its hundredths taken off, so a wait for one ends at its second, never before it),
// the watchdog's from r's steady clock. Changes nothing.
int64_t due(Event e, const Reading& r);

// fire(e, r): when event e is due at the reading r, brings its state up to r and runs its action
// if it has one. Returns true when that was work (the new day, the pruning, a beep cycle): the
// turn's reading is old by then, and the next turn follows at once.
bool fire(Event e, const Reading& r);

// nextdue(r): the milliseconds from the reading r to the earliest moment of any row: 0 when one
// is due at r, LOOKAGAINMS at most. The idle wait's time-out.
int64_t nextdue(const Reading& r);

// askbeep(): the B key: a beep cycle at the next turn, or, when the current window has had its
// cycle, at the first turn after that window.
void askbeep();

// newdayflag(), prunedflag(): what the ? key shows: 1 when the new day has run since a turn last
// saw the clock before 06:00 (or the run began after 06:00), 1 when the pruning has run since the
// last new day.
int newdayflag();
int prunedflag();

// quittime(t): 1 if the clock is at or after 06:00:00.00 (not the time to quit: the new day);
// prunetime(t): 1 if at or after 15:00:00.00; beepnow(t, interval): 1 if in a beep window, the
// first ten seconds of each interval-second slice of the hour, counted afresh from the top of
// every hour.
int quittime(const time& t);
int prunetime(const time& t);
int beepnow(const time& t, int16_t interval);

}  // namespace sports
