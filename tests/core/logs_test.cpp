// logs_test.cpp: the error and event logs, the text logs and the trace, byte for byte on disk.
//
// Each test runs in a fresh scratch directory with the test clock at 12 April 1997, 09:05:33 UTC,
// so every time stamp is "04/12 09:05".
#include "sports/core/logs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "tests/support/clock.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using sports::missederror;
using testsupport::APR12_0905;
using testsupport::InDir;
using testsupport::slurp;
using testsupport::spit;
using testsupport::Scratch;
using testsupport::TestClock;

class LogsTest : public testing::Test {
 protected:
  void SetUp() override { missederror = 0; }
  void TearDown() override { missederror = 0; }

  TestClock clock_{APR12_0905};

  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

TEST_F(LogsTest, ErrorLinesAreStampedAndEndInCrLf) {
  sports::error("Bad time:%.5s", "25:99 and more");
  sports::error("Too many games!");
  EXPECT_EQ(slurp("ERRORS.LOG"),
            "04/12 09:05 - Bad time:25:99\r\n"
            "04/12 09:05 - Too many games!\r\n");
  EXPECT_EQ(missederror, 0);
}

TEST_F(LogsTest, LineFeedInsideAMessageBecomesCrLf) {
  sports::error("one\ntwo");
  EXPECT_EQ(slurp("ERRORS.LOG"), "04/12 09:05 - one\r\ntwo\r\n");
}

TEST_F(LogsTest, LongMessageIsWrittenWhole) {
  std::string text(5000, 'x');
  sports::error("%s", text.c_str());
  EXPECT_EQ(slurp("ERRORS.LOG"), "04/12 09:05 - " + text + "\r\n");
}

TEST_F(LogsTest, EventLinesEndInCrCrLf) {
  sports::event("Startup");
  clock_.set(APR12_0905 + 15 * 3600);  // 00:05 the next day
  sports::event("Startup %d", 2);
  EXPECT_EQ(slurp("EVENTS.LOG"),
            "04/12 09:05 - Startup\r\r\n"
            "04/13 00:05 - Startup 2\r\r\n");
  EXPECT_FALSE(fs::exists("ERRORS.LOG"));
}

TEST_F(LogsTest, LogsAreAppendedToAndFoundWithoutRegardToCase) {
  spit("errors.log", "old line\r\n");
  sports::error("new");
  EXPECT_EQ(slurp("errors.log"), "old line\r\n04/12 09:05 - new\r\n");
  EXPECT_FALSE(fs::exists("ERRORS.LOG"));
}

TEST_F(LogsTest, SavelogWritesEntriesByteForByte) {
  sports::savelog("LOG.LOG", "line one\rline two\n");
  sports::savelog("LOG.LOG", "");
  EXPECT_EQ(slurp("LOG.LOG"),
            "\r\n***** 04/12 09:05\r\nline one\rline two\n\r\n"
            "\r\n***** 04/12 09:05\r\n\r\n");
  EXPECT_FALSE(fs::exists("ERRORS.LOG"));
}

// A directory in the log's place cannot be opened for writing, even by root.
TEST_F(LogsTest, UnwritableLogsAreCountedNotWritten) {
  fs::create_directory("ERRORS.LOG");
  fs::create_directory("EVENTS.LOG");
  sports::error("one");
  sports::error("two");
  sports::error("three");
  EXPECT_EQ(missederror, 3);
  sports::event("Startup");
  EXPECT_EQ(missederror, 4);
  EXPECT_TRUE(fs::is_empty("ERRORS.LOG"));
}

// /dev/full opens but refuses every write, as a full disk does: the line is just as lost.
TEST_F(LogsTest, LineThatCannotBeWrittenIsCounted) {
  fs::create_symlink("/dev/full", "ERRORS.LOG");
  sports::error("disk full");
  EXPECT_EQ(missederror, 1);
}

TEST_F(LogsTest, MissedCounterStopsAtItsTop) {
  fs::create_directory("ERRORS.LOG");
  missederror = INT16_MAX - 1;
  sports::error("one");
  sports::error("two");
  EXPECT_EQ(missederror, INT16_MAX);
}

TEST_F(LogsTest, SavelogFailureIsReportedInErrorsLog) {
  fs::create_directory("NEWS.LOG");
  sports::savelog("NEWS.LOG", "story");
  EXPECT_EQ(slurp("ERRORS.LOG"), "04/12 09:05 - Couldn't open log file.\r\n");
  EXPECT_EQ(missederror, 0);
}

TEST_F(LogsTest, TraceRecord) {
  sports::printflat("LABEL", "ab\r\n\x7f\xff~");
  sports::printflat("", "");
  EXPECT_EQ(slurp("Flat.log"), "\r\r\nFLAT LABEL >ab[0d][0a][7f][ff]~<\r\r\n\r\r\nFLAT  ><\r\r\n");
}

}  // namespace
