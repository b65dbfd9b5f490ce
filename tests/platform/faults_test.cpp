// faults_test.cpp: the fault seam fires on the nth call of its kind, once, and only then.
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// The armed faults and call counts are reached through free functions, not held in the fixture, so
// they are cleared both before and after each test to keep one test's faults and counts out of the
// next.
class FaultSeam : public ::testing::Test {
 protected:
  void SetUp() override { clearfaults(); }
  void TearDown() override { clearfaults(); }
  testsupport::Scratch dir;
};

TEST_F(FaultSeam, TheNthWriteFailsOnceWithItsError) {
  std::string path = dir.path("a");
  armfault(FaultOp::Write, 2, ENOSPC);
  int fd = faultopen(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(faultwrite(fd, "ab", 2), 2);
  errno = 0;
  EXPECT_EQ(faultwrite(fd, "cd", 2), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(faultpending(FaultOp::Write));
  EXPECT_EQ(faultwrite(fd, "ef", 2), 2);
  // The failed call counts too: "ab", the refused "cd" and "ef" make 3.
  EXPECT_EQ(faultcalls(FaultOp::Write), 3);
  ::close(fd);
}

TEST_F(FaultSeam, AShortReadMovesHalf) {
  std::string path = dir.path("b");
  ASSERT_TRUE(replacefile(path, "12345678", 8));
  int fd = faultopen(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  armshort(FaultOp::Read, 1);
  char buf[8];
  EXPECT_EQ(faultread(fd, buf, 8), 4);
  // Only the first read is cut, from 8 to 4; this one also asks for 8 but gets 4 because just
  // "5678" is left.
  EXPECT_EQ(faultread(fd, buf, 8), 4);
  ::close(fd);
}

TEST_F(FaultSeam, AReplacementWhoseRenameFailsKeepsTheOldFile) {
  std::string path = dir.path("c");
  ASSERT_TRUE(replacefile(path, "old", 3));
  // Armed only after the first replacement, whose own rename would otherwise use up the fault.
  armfault(FaultOp::Rename, 1, EIO);
  EXPECT_FALSE(replacefile(path, "new", 3));
  EXPECT_EQ(dir.read("c"), "old");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"c"});  // the temporary file went with it
}

TEST_F(FaultSeam, AnOpenFailsThroughFile) {
  armfault(FaultOp::Open, 1, EMFILE);
  File f;
  errno = 0;
  EXPECT_FALSE(f.open(dir.path("d"), File::Write, false));
  EXPECT_EQ(errno, EMFILE);
  // The fault was spent on the first open, so the same File can open the same path now.
  EXPECT_TRUE(f.open(dir.path("d"), File::Write, false));
}

}  // namespace
}  // namespace platform
