// events_test.cpp: the table of clock events: when each row is due, and what firing it does.
//
// Readings are taken with the layer's test clock in UTC on Saturday 12 April 1997, at the moments
// a case names to the hundredth; their steady clock is set by hand. The actions only count their
// calls. Each case checks the moment both ways: the row is due at it and not a hundredth before,
// and the wait from a turn's reading ends exactly there.
#include "sports/events.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>

#include "platform/notify.h"
#include "sports/core/game.h"
#include "tests/support/clock.h"

namespace {

using sports::Event;
using sports::fire;
using sports::NEVER;
using sports::Reading;

constexpr int64_t DAY = 860803200;  // Saturday 12 April 1997, 00:00:00 UTC

class EventsTest : public testing::Test {
 protected:
  void SetUp() override {
    sports::today = at(0, 0, 0).d;
    start(100);
  }
  void TearDown() override {
    unsetenv("NOTIFY_SOCKET");
    unsetenv("WATCHDOG_USEC");
    platform::notifyinit();
  }

  // start(interval): a new table whose actions count their calls.
  void start(int16_t interval, bool ticks = false, int64_t retry = -1) {
    newdays = prunes = beeps = signs = 0;
    sports::EventActions a;
    a.newday = [this](const Reading&) { ++newdays; };
    a.prune = [this](const Reading&) { ++prunes; };
    a.beep = [this](const Reading&) { ++beeps; };
    a.watchdog = [this](const Reading&) { ++signs; };
    a.statusticks = [ticks] { return ticks; };
    a.retry = [retry] { return retry; };
    sports::eventsinit(interval, a);
  }

  // at(h, m, s, hund, day, ms): the reading of the clock at that moment of 12 April 1997 (plus
  // `day` days), the steady clock at ms.
  Reading at(int h, int m, int s, int hund = 0, int day = 0, int64_t ms = 0) {
    clock_.set(DAY + day * 86400 + h * 3600 + m * 60 + s, hund * 10000000L);
    Reading r = sports::readclock();
    r.ms = ms;
    return r;
  }

  // turn(r): the rows a turn fires, in the turn's order; true when one of them worked.
  static bool turn(const Reading& r) {
    bool worked = fire(Event::NEWDAY, r);
    worked |= fire(Event::PRUNE, r);
    worked |= fire(Event::BEEP, r);
    fire(Event::WATCHDOG, r);
    return worked;
  }

  testsupport::TestClock clock_;
  int newdays = 0, prunes = 0, beeps = 0, signs = 0;
};

TEST_F(EventsTest, AReadingIsTheClockToTheHundredth) {
  Reading r = at(6, 0, 0, 99, 1);
  EXPECT_EQ(r.d.da_year, 1997);
  EXPECT_EQ(r.d.da_mon, 4);
  EXPECT_EQ(r.d.da_day, 13);
  EXPECT_EQ(r.t.ti_hour, 6);
  EXPECT_EQ(r.t.ti_min, 0);
  EXPECT_EQ(r.t.ti_sec, 0);
  EXPECT_EQ(r.t.ti_hund, 99);
  EXPECT_EQ(r.secs, DAY + 86400 + 6 * 3600);
}

// The new day comes at 06:00:00 to a run started before it, once, and its wait is reckoned from
// the turn's hundredths; in the second of 06:00:00 after it the next one is a day away, never
// now or behind (a wait that never ends).
TEST_F(EventsTest, TheNewDayComesAtSixOnce) {
  start(3600);
  EXPECT_FALSE(turn(at(5, 59, 59, 30)));  // the flag drops: the run saw the night
  EXPECT_EQ(sports::newdayflag(), 0);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(5, 59, 59, 30)), 700);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(5, 59, 59, 99)), 10);
  EXPECT_FALSE(fire(Event::NEWDAY, at(5, 59, 59, 99)));
  EXPECT_EQ(newdays, 0);
  EXPECT_TRUE(turn(at(6, 0, 0, 0)));
  EXPECT_EQ(newdays, 1);
  EXPECT_EQ(sports::newdayflag(), 1);
  for (int hund : {0, 50, 99}) {
    EXPECT_EQ(sports::due(Event::NEWDAY, at(6, 0, 0, hund)), 86400000 - hund * 10) << hund;
  }
  EXPECT_FALSE(turn(at(6, 0, 0, 50)));
  EXPECT_FALSE(fire(Event::NEWDAY, at(23, 59, 59)));
  EXPECT_EQ(newdays, 1);
}

// A clock stepped back across 06:00 after the new day gives the flag back to the night and then
// to the day, but the new day runs once for its date; the next date has its own.
TEST_F(EventsTest, AClockSteppedBackAcrossSixRunsTheNewDayOnceForADate) {
  start(3600);
  EXPECT_FALSE(turn(at(5, 59, 59)));
  EXPECT_TRUE(turn(at(6, 0, 1)));
  EXPECT_FALSE(turn(at(5, 59, 50)));
  EXPECT_EQ(sports::newdayflag(), 0);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(6, 0, 0)), 0);  // the flag is due to come back
  EXPECT_FALSE(fire(Event::NEWDAY, at(6, 0, 0)));
  EXPECT_EQ(sports::newdayflag(), 1);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(6, 0, 0, 50)), 86400000 - 500);
  EXPECT_EQ(newdays, 1);
  EXPECT_FALSE(turn(at(5, 59, 59, 0, 1)));
  EXPECT_TRUE(fire(Event::NEWDAY, at(6, 0, 0, 0, 1)));
  EXPECT_EQ(newdays, 2);
}

// A run started after 06:00 waits for the next morning; a night without a turn (the next turn at
// 07:00 of a later date) still brings it, at that turn.
TEST_F(EventsTest, ARunStartedAfterSixWaitsForTheNextDayOrADateThatPassed) {
  start(3600);
  EXPECT_FALSE(turn(at(6, 1, 0)));
  EXPECT_EQ(newdays, 0);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(6, 1, 0)), (86400 - 60) * 1000);
  EXPECT_EQ(sports::due(Event::NEWDAY, at(7, 0, 0, 0, 1)), 0);
  EXPECT_TRUE(fire(Event::NEWDAY, at(7, 0, 0, 0, 1)));
  EXPECT_EQ(newdays, 1);
}

// The pruning is due from 15:00:00 until it has run, once between two new days: at once for a run
// started later, not again in the same afternoon, and again on the next after the new day.
TEST_F(EventsTest, ThePruningComesAtThreeOnceADay) {
  start(3600);
  EXPECT_EQ(sports::due(Event::PRUNE, at(14, 59, 58, 25)), 1750);
  EXPECT_FALSE(fire(Event::PRUNE, at(14, 59, 59, 99)));
  EXPECT_TRUE(fire(Event::PRUNE, at(15, 0, 0)));
  EXPECT_EQ(sports::prunedflag(), 1);
  EXPECT_FALSE(fire(Event::PRUNE, at(15, 0, 1)));
  EXPECT_EQ(sports::due(Event::PRUNE, at(15, 0, 0, 40)), 86400000 - 400);
  EXPECT_FALSE(turn(at(5, 0, 30, 0, 1)));
  EXPECT_TRUE(turn(at(6, 0, 0, 0, 1)));  // the new day
  EXPECT_EQ(sports::prunedflag(), 0);
  EXPECT_TRUE(fire(Event::PRUNE, at(15, 0, 0, 0, 1)));
  EXPECT_EQ(prunes, 2);

  start(3600);
  EXPECT_TRUE(turn(at(16, 0, 0)));
  EXPECT_EQ(prunes, 1);
}

// One cycle per window: the first turn in a window has it, however many follow. The window's
// start is due to the hundredth of the turn before it, and its end is due too, so that the next
// window gets its cycle though no turn came between them.
TEST_F(EventsTest, OneBeepCyclePerWindowAndBothEdgesAreDue) {
  start(60);
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 0, 58, 70)), 1300);
  EXPECT_FALSE(fire(Event::BEEP, at(10, 0, 59, 99)));
  EXPECT_TRUE(fire(Event::BEEP, at(10, 1, 0, 0)));
  EXPECT_FALSE(fire(Event::BEEP, at(10, 1, 0, 50)));
  EXPECT_FALSE(fire(Event::BEEP, at(10, 1, 9, 99)));
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 1, 4, 25)), 5750);  // the window ends at 10:01:10
  EXPECT_FALSE(fire(Event::BEEP, at(10, 1, 10)));                // which ends it: no work
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 1, 10)), 50000);
  EXPECT_TRUE(fire(Event::BEEP, at(10, 2, 0)));
  EXPECT_EQ(beeps, 2);

  // /V11: ten seconds in a window, one out. A window at the top of the hour runs on from the
  // slice cut short before it.
  start(11);
  EXPECT_TRUE(fire(Event::BEEP, at(10, 0, 0)));
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 0, 0, 60)), 9400);
  EXPECT_FALSE(fire(Event::BEEP, at(10, 0, 10)));
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 0, 10, 60)), 400);
  EXPECT_TRUE(fire(Event::BEEP, at(10, 0, 11)));
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 59, 57)), 13000);  // 10:59:57 to 11:00:09 is one
}

// B outside a window beeps at the next turn; B after a window's cycle waits for that window's
// end, and then beeps though no window is there.
TEST_F(EventsTest, ABeepAskedForComesAtOnceOrAfterTheWindow) {
  start(3600);
  sports::askbeep();
  EXPECT_EQ(sports::due(Event::BEEP, at(10, 30, 0)), 0);
  EXPECT_TRUE(fire(Event::BEEP, at(10, 30, 0)));
  EXPECT_FALSE(fire(Event::BEEP, at(10, 30, 1)));

  EXPECT_TRUE(fire(Event::BEEP, at(11, 0, 2)));
  sports::askbeep();
  EXPECT_EQ(sports::due(Event::BEEP, at(11, 0, 2, 50)), 7500);
  EXPECT_FALSE(fire(Event::BEEP, at(11, 0, 9, 99)));
  EXPECT_TRUE(fire(Event::BEEP, at(11, 0, 10)));
  EXPECT_EQ(beeps, 3);
}

// The status line's next second is due while it ticks; into a pipe the clock never makes it due.
// The intake's retry is due when it says, and news alone never is a moment.
TEST_F(EventsTest, TheStatusSecondAndTheRetriesAreMomentsOfTheirOwn) {
  start(3600, true, 250);
  EXPECT_EQ(sports::due(Event::STATUS, at(10, 30, 0, 37)), 630);
  EXPECT_EQ(sports::due(Event::RETRY, at(10, 30, 0, 37)), 250);
  EXPECT_EQ(sports::nextdue(at(10, 30, 0, 90)), 100);
  start(3600, false, -1);
  EXPECT_EQ(sports::due(Event::STATUS, at(10, 30, 0, 37)), NEVER);
  EXPECT_EQ(sports::due(Event::RETRY, at(10, 30, 0, 37)), NEVER);
}

// The wait's time-out is the earliest moment of any row, never longer than LOOKAGAINMS (the
// clock may be stepped meanwhile), and 0 while a row is due.
TEST_F(EventsTest, TheWaitEndsAtTheEarliestMoment) {
  start(3600);
  EXPECT_FALSE(turn(at(10, 30, 0)));
  EXPECT_EQ(sports::nextdue(at(10, 30, 0)), sports::LOOKAGAINMS);
  EXPECT_EQ(sports::nextdue(at(10, 59, 57, 75)), 2250);
  EXPECT_EQ(sports::nextdue(at(11, 0, 0)), 0);
  // With a short interval the new day is due in its first second, between two window edges.
  start(11);
  EXPECT_TRUE(turn(at(5, 59, 58, 30)));
  EXPECT_EQ(sports::nextdue(at(5, 59, 58, 30)), 1700);
  EXPECT_TRUE(turn(at(6, 0, 0)));
  EXPECT_EQ(newdays, 1);
  EXPECT_EQ(sports::nextdue(at(6, 0, 0, 40)), sports::LOOKAGAINMS);  // before the window's end
}

// A sign of life goes out at most once a second of the clock as a rule, and with a watchdog set
// at least every half of its time, under a second too; without a manager never.
TEST_F(EventsTest, TheWatchdogSignComesEveryHalfPeriod) {
  start(3600);
  EXPECT_EQ(sports::due(Event::WATCHDOG, at(10, 30, 0)), NEVER);
  fire(Event::WATCHDOG, at(10, 30, 0));
  EXPECT_EQ(signs, 0);

  setenv("NOTIFY_SOCKET", "/nonexistent/notify", 1);
  setenv("WATCHDOG_USEC", "600000", 1);
  platform::notifyinit();
  start(3600);
  fire(Event::WATCHDOG, at(10, 30, 0, 0, 0, 1000));
  EXPECT_EQ(signs, 1);
  EXPECT_EQ(sports::due(Event::WATCHDOG, at(10, 30, 0, 10, 0, 1100)), 200);
  fire(Event::WATCHDOG, at(10, 30, 0, 29, 0, 1299));
  EXPECT_EQ(signs, 1);
  fire(Event::WATCHDOG, at(10, 30, 0, 30, 0, 1300));
  EXPECT_EQ(signs, 2);
  EXPECT_EQ(sports::nextdue(at(10, 30, 0, 30, 0, 1300)), 300);
  fire(Event::WATCHDOG, at(10, 30, 1, 0, 0, 1301));  // a new second
  EXPECT_EQ(signs, 3);

  setenv("NOTIFY_SOCKET", "/nonexistent/notify", 1);
  unsetenv("WATCHDOG_USEC");
  platform::notifyinit();
  start(3600);
  fire(Event::WATCHDOG, at(10, 30, 0, 0, 0, 1000));
  EXPECT_EQ(sports::due(Event::WATCHDOG, at(10, 30, 0, 0, 0, 9000)), NEVER);
  EXPECT_EQ(sports::due(Event::WATCHDOG, at(10, 30, 1, 0, 0, 9000)), 0);
  EXPECT_EQ(signs, 1);
}

}  // namespace
