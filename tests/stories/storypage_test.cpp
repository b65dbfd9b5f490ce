// storypage_test.cpp: the story page files themselves, on a disk that fills up.
//
// The page writers of the injury, news and weather stories all write through StoryPage; what a
// full disk leaves of a page is decided there.
#include "sports/stories/storypage.h"

#include <gtest/gtest.h>

#include <string>

#include "sports/core/logs.h"
#include "tests/support/clock.h"
#include "tests/support/fulldisk.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::InDir;
using testsupport::Scratch;

class StoryPageTest : public testing::Test {
 protected:
  void TearDown() override { sports::missederror = 0; }
  testsupport::TestClock clock_{testsupport::APR12_0905};
  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

// A page that the disk cuts short is removed, its error line kept: a short or empty page would be
// sent to the pagers as it stands. A page that fits is left whole; one that could not be created
// at all is only named.
TEST_F(StoryPageTest, APageCutShortByAFullDiskIsRemoved) {
  const std::string entry(600, 'x');
  {
    testsupport::FullDisk disk(300);
    ASSERT_TRUE(disk.ok());
    sports::StoryPage cut, whole;
    ASSERT_TRUE(cut.create("B_INJURY.Y01"));
    EXPECT_EQ(cut.put(entry), 600);
    cut.close();
    ASSERT_TRUE(whole.create("B_INJURY.Y02"));
    whole.put("fits\n");
    whole.close();
  }
  EXPECT_FALSE(scratch_.exists("B_INJURY.Y01"));
  EXPECT_EQ(scratch_.read("B_INJURY.Y02"), "fits\n");
  EXPECT_EQ(scratch_.read("ERRORS.LOG"), "04/12 09:05 - Could not write B_INJURY.Y01.\r\n");
}

}  // namespace
