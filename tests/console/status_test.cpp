// status_test.cpp: the status line the service manager shows.
//
// Its words name the count of stories taken in the singular for one, the clock of the last beep's
// turn ("none" before the first) and the errors of the run.
#include "sports/console/status.h"

#include <gtest/gtest.h>

#include "sports/core/logs.h"

namespace {

TEST(ServiceStatus, CountsStoriesBeepsAndErrors) {
  sports::statusinit(false);
  sports::errorcount = 0;
  EXPECT_EQ(sports::servicestatus(), "0 stories taken, last beep none, 0 errors");
  sports::notestory("BC-NFL-GAME");
  sports::notebeep(sports::time{5, 9, 0, 7});  // 09:05:07
  EXPECT_EQ(sports::servicestatus(), "1 story taken, last beep 09:05:07, 0 errors");
  sports::notestory("BC-NBA-GAME");
  sports::errorcount = 3;
  EXPECT_EQ(sports::servicestatus(), "2 stories taken, last beep 09:05:07, 3 errors");
  sports::errorcount = 0;
}

// The operator's figures count the same stories and beeps; the day's stories start again at the
// new day, the run's do not.
TEST(ServiceStatus, TheOperatorsFiguresFollowTheSameCounts) {
  sports::statusinit(false);
  sports::notestart();
  sports::notestory("BC-NFL-GAME");
  sports::notebeep(sports::time{5, 9, 0, 7});
  sports::notestory("BC-NBA-GAME");
  sports::Figures f;
  sports::runfigures(f);
  EXPECT_EQ(f.stories, 2);
  EXPECT_EQ(f.storiestoday, 2);
  EXPECT_EQ(f.laststoryslug, "BC-NBA-GAME");
  EXPECT_EQ(f.beeps, 1);
  EXPECT_GT(f.started, 0);
  EXPECT_GE(f.laststory, f.started);
  EXPECT_GE(f.lastbeep, f.started);
  sports::notenewday();
  sports::runfigures(f);
  EXPECT_EQ(f.stories, 2);
  EXPECT_EQ(f.storiestoday, 0);
}

}  // namespace
