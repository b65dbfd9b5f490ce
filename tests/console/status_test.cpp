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
  sports::notestory();
  sports::notebeep(sports::time{5, 9, 0, 7});  // 09:05:07
  EXPECT_EQ(sports::servicestatus(), "1 story taken, last beep 09:05:07, 0 errors");
  sports::notestory();
  sports::errorcount = 3;
  EXPECT_EQ(sports::servicestatus(), "2 stories taken, last beep 09:05:07, 3 errors");
  sports::errorcount = 0;
}

}  // namespace
