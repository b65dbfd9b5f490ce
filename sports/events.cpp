// events.cpp: the table of clock events of the main loop.
//
// Each row is a pair of functions over the state below: when the row is next due, and what it
// does when it is. A row is due exactly when firing it would change something, so that a turn
// fired from the table and a wait timed from it agree by construction: after a row has fired at a
// reading, its due() at that reading lies ahead.
#include "sports/events.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/notify.h"

namespace sports {
namespace {

// The two fixed times of day, as seconds of the day.
constexpr int QUITSECOND = 6 * 3600;    // 06:00:00, the new day
constexpr int PRUNESECOND = 15 * 3600;  // 15:00:00, the daily pruning
constexpr int WINDOWSECONDS = 10;       // a beep window's length

// The state of the clock events, one instance.
struct EventState {
  int16_t interval = 100;  // the beep interval in seconds
  EventActions actions;
  int newday = 1;          // the new day ran since a turn last saw the clock before 06:00
  date newdaydate{};       // the date the new day last ran for; none yet
  int pruned = 0;          // the pruning ran since the last new day
  int forcebeep = 0;       // the operator asked for a beep
  int beepflag = 0;        // a beep cycle has run in the current beep window
  int32_t lastwatch = -1;  // the calendar second of the last sign of life
  int64_t lastwatchms = 0; // the steady clock then
};

EventState state;

// secondofday(t): the second of the day that t shows, 0 to 86399.
int secondofday(const time& t) { return t.ti_hour * 3600 + t.ti_min * 60 + t.ti_sec; }

// inbeepwindow(s): 1 if second s of the hour (0 to 3599) is in a beep window.
int inbeepwindow(int s) { return s % state.interval < WINDOWSECONDS; }

// untilsecond(t, second): the milliseconds from t to the next time the clock shows `second` (of
// the day); a second that t shows already counts for tomorrow. The hundredths of t are taken off,
// so the wait ends at that second or just after it, never before.
int64_t untilsecond(const time& t, int second) {
  int ahead = second - secondofday(t);
  if (ahead <= 0) ahead += 86400;
  return static_cast<int64_t>(ahead) * 1000 - t.ti_hund * 10;
}

// untilbeepchange(t): the milliseconds from t to the next second at which the clock enters or
// leaves a beep window; NEVER when it never does (with an interval of ten seconds or less every
// second is in a window).
int64_t untilbeepchange(const time& t) {
  int s = t.ti_min * 60 + t.ti_sec;
  int in = inbeepwindow(s);
  for (int ahead = 1; ahead <= 3600; ++ahead) {
    if (inbeepwindow((s + ahead) % 3600) != in) {
      return static_cast<int64_t>(ahead) * 1000 - t.ti_hund * 10;
    }
  }
  return NEVER;
}

// The new day. Due when the flag no longer matches the clock (a turn before 06:00 clears it, one
// at or after 06:00 sets it), or when the clock is past 06:00 on a date after `today`: a night
// the loop never saw (a machine suspended over it, a clock stepped forward, a turn held up by a
// batch file) still brings the new day. The new day runs once for a date: a clock stepped back
// across 06:00 (by hand, by time synchronisation) brings the flag back, not the new day again,
// which would clear the score board of the day's games a second time and let NEWDAY.BAT move
// today's play-by-play over yesterday's.
bool newdaywanted(const Reading& r) {
  return (!state.newday || datecmp(r.d, today) > 0) && datecmp(r.d, state.newdaydate) > 0;
}

int64_t newdaydue(const Reading& r) {
  int after = quittime(r.t);
  if (after != state.newday) return 0;
  if (after && newdaywanted(r)) return 0;
  return untilsecond(r.t, QUITSECOND);
}

bool firenewday(const Reading& r) {
  if (!quittime(r.t)) {
    state.newday = 0;
    return false;
  }
  bool run = newdaywanted(r);
  state.newday = 1;
  if (!run) return false;
  state.newdaydate = r.d;
  if (state.actions.newday) state.actions.newday(r);
  state.pruned = 0;
  return true;
}

// The pruning: due from 15:00 on until it has run; the new day makes it due again.
int64_t prunedue(const Reading& r) {
  if (prunetime(r.t) && !state.pruned) return 0;
  return untilsecond(r.t, PRUNESECOND);
}

bool fireprune(const Reading& r) {
  if (state.actions.prune) state.actions.prune(r);
  state.pruned = 1;
  return true;
}

// The status line's next second, while its clock ticks on a terminal.
int64_t statusdue(const Reading& r) {
  if (!state.actions.statusticks || !state.actions.statusticks()) return NEVER;
  return 1000 - r.t.ti_hund * 10;
}

// The beep. One cycle per window: due when the clock is in a window that has had no cycle, or a
// beep is asked for outside a window or after the window that has had one; and when a window
// ends, which lets the next window, or a beep asked for, have its cycle.
int64_t beepdue(const Reading& r) {
  int in = beepnow(r.t, state.interval);
  int flag = in && state.beepflag;
  if (flag != state.beepflag) return 0;
  if ((state.forcebeep || in) && !flag) return 0;
  return untilbeepchange(r.t);
}

bool firebeep(const Reading& r) {
  int in = beepnow(r.t, state.interval);
  if (!in) state.beepflag = 0;
  if ((state.forcebeep || in) && !state.beepflag) {
    state.forcebeep = 0;
    state.beepflag = 1;
    if (state.actions.beep) state.actions.beep(r);
    return true;
  }
  return false;
}

// The intake's own next look, when it left a story for later or cannot watch its directory.
int64_t retrydue(const Reading&) {
  int64_t ms = state.actions.retry ? state.actions.retry() : -1;
  return ms < 0 ? NEVER : ms;
}

// The sign of life, while a service manager listens: at most once a second of the clock as a
// rule, and with a watchdog set at least every half of its time, under a second as well.
int64_t watchdogdue(const Reading& r) {
  if (!platform::notifying()) return NEVER;
  if (r.secs != state.lastwatch) return 0;
  long watchdog = platform::watchdogms();
  if (watchdog <= 0) return NEVER;
  return std::max<int64_t>(0, state.lastwatchms + watchdog / 2 - r.ms);
}

bool firewatchdog(const Reading& r) {
  state.lastwatch = r.secs;
  state.lastwatchms = r.ms;
  if (state.actions.watchdog) state.actions.watchdog(r);
  return false;
}

int64_t lookagaindue(const Reading&) { return LOOKAGAINMS; }

// One row of the table: when it is next due, and what it does then (null: it only wakes the
// loop).
struct Row {
  Event event;
  int64_t (*due)(const Reading& r);
  bool (*fire)(const Reading& r);
};

const Row ROWS[EVENTCOUNT] = {
    {Event::NEWDAY, newdaydue, firenewday},
    {Event::PRUNE, prunedue, fireprune},
    {Event::STATUS, statusdue, nullptr},
    {Event::BEEP, beepdue, firebeep},
    {Event::RETRY, retrydue, nullptr},
    {Event::WATCHDOG, watchdogdue, firewatchdog},
    {Event::LOOKAGAIN, lookagaindue, nullptr},
};

const Row& row(Event e) { return ROWS[static_cast<int>(e)]; }

}  // namespace

Reading readclock() {
  Reading r{};
  platform::getdate(r.d);
  platform::gettime(r.t);
  r.secs = platform::now();
  r.ms = platform::elapsedms();
  return r;
}

void eventsinit(int16_t interval, EventActions actions) {
  state = EventState{};
  state.interval = interval > 0 ? interval : 1;
  state.actions = std::move(actions);
}

int64_t due(Event e, const Reading& r) { return std::max<int64_t>(0, row(e).due(r)); }

bool fire(Event e, const Reading& r) {
  const Row& x = row(e);
  if (x.due(r) > 0) return false;
  return x.fire != nullptr && x.fire(r);
}

int64_t nextdue(const Reading& r) {
  int64_t ms = LOOKAGAINMS;
  for (const Row& x : ROWS) ms = std::min(ms, std::max<int64_t>(0, x.due(r)));
  return ms;
}

void askbeep() { state.forcebeep = 1; }

int newdayflag() { return state.newday; }
int prunedflag() { return state.pruned; }

int quittime(const time& t) { return secondofday(t) >= QUITSECOND; }
int prunetime(const time& t) { return secondofday(t) >= PRUNESECOND; }
int beepnow(const time& t, int16_t interval) {
  return (t.ti_min * 60 + t.ti_sec) % std::max<int16_t>(interval, 1) < WINDOWSECONDS;
}

}  // namespace sports
