// logs_test.cpp: the error and event logs, the text logs and the trace, byte for byte on disk.
//
// Each test runs in a fresh scratch directory with the test clock at 12 April 1997, 09:05:33 UTC,
// so every time stamp is "04/12 09:05".
#include "sports/core/logs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/faults.h"
#include "platform/files.h"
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
  // The layer keeps the logs open between entries: they are let go with the scratch directory.
  void TearDown() override {
    platform::clearfaults();
    platform::closeappends();
    missederror = 0;
  }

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

// A write to Flat.log that fails (a full disk) is said in ERRORS.LOG as a story log's is, once for
// a stretch of failed writes, whether of a record or of a trace; a write that gets through ends
// the stretch, and the next failure is said again.
TEST_F(LogsTest, AFailedTraceWriteIsSaidOnceAStretch) {
  const std::string SAID = "04/12 09:05 - Couldn't write log file.\r\n";
  auto full = [] { platform::armfault(platform::FaultOp::Write, 1, ENOSPC); };
  full();
  sports::printflat("A", "a");
  EXPECT_EQ(slurp("ERRORS.LOG"), SAID);
  full();
  sports::printflat("B", "b");
  {
    sports::FlatTrace trace("c");
    trace.add("C", "c");
    full();
  }
  EXPECT_EQ(slurp("ERRORS.LOG"), SAID) << "the same stretch";
  sports::printflat("D", "d");
  {
    sports::FlatTrace trace("e");
    trace.add("E", "e");
    full();
  }
  EXPECT_EQ(slurp("ERRORS.LOG"), SAID + SAID);
  EXPECT_EQ(slurp("Flat.log"), "\r\r\nFLAT D >d<\r\r\n");
  EXPECT_EQ(missederror, 0);
}

// One story's entry and trace write at most 64 KB to Flat.log. The records that fit whole, with
// room left for the cut record, are written as they stand; the one that would not and all after
// it give way to the cut record. Each case is a story's entry (its IN PROCESS record) and the
// records of its trace, each showing the story from one place on; the expected bytes are the
// records as printflat writes them, built here, up to the cap.
TEST_F(LogsTest, AStoryWritesAtMost64KBToFlatLog) {
  const std::string CUT =
      "\r\r\nFLAT trace cut >the rest of this story's trace is left out (64 KB a story)<\r\r\n";
  auto record = [](const std::string& label, const std::string& text) {
    std::string out = "\r\r\nFLAT " + label + " >";
    for (unsigned char c : text) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "[%02x]", c);
      out += c >= 32 && c <= 126 ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out + "<\r\r\n";
  };
  struct Case {
    const char* what;
    std::string entry;          // the text of the story's IN PROCESS record
    std::string story;          // the text the trace's records show tails of
    std::vector<size_t> froms;  // where each record's tail starts
    bool cut;
  };
  // A baseball story of control bytes: one record per byte, each with the rest of the story.
  std::string control = "PITCHING:" + std::string(1990, '\x01');
  std::vector<size_t> everybyte;
  for (size_t i = 0; i < control.size(); ++i) everybyte.push_back(i);
  // An entry and 64 records of the whole plain text, and then a last record that shows it from
  // `exact` on and brings the story to 65536 less the cut record's room, exactly.
  const std::string plain(1000, 'a');
  const size_t whole = record("L", plain).size();
  const size_t exact = record("IN PROCESS", "x").size() + 65 * whole + CUT.size() - 65536;
  std::vector<size_t> full(64, 0);
  full.push_back(exact);
  std::vector<size_t> over(64, 0);
  over.push_back(exact - 1);
  const Case cases[] = {
      {"control bytes", control, control, everybyte, true},
      {"exactly at the cap", "x", plain, full, false},
      {"one byte past the cap", "x", plain, over, true},
      {"a real story's size", "x", plain, std::vector<size_t>(20, 0), false},
  };
  for (const Case& c : cases) {
    fs::remove("Flat.log");
    std::string expected = record("IN PROCESS", c.entry);
    bool cut = false;
    for (size_t from : c.froms) {
      std::string r = record("L", c.story.substr(from));
      if (expected.size() + r.size() + CUT.size() > 65536) {
        expected += CUT;
        cut = true;
        break;
      }
      expected += r;
    }
    ASSERT_EQ(cut, c.cut) << c.what;  // the case is what it says it is
    sports::printflat("IN PROCESS", c.entry.c_str());
    {
      sports::FlatTrace trace(c.story.c_str());
      for (size_t from : c.froms) trace.add("L", c.story.c_str() + from);
    }
    std::string flat = slurp("Flat.log");
    EXPECT_LE(flat.size(), 65536u) << c.what;
    EXPECT_EQ(flat.size(), expected.size()) << c.what;
    EXPECT_TRUE(flat == expected) << c.what;
  }
}

// An entry is continued by one trace only: a story whose trace is empty takes its entry's share of
// the 64 KB with it, and the next trace, which continues no entry, has the whole 64 KB: 63 KB of
// records are written whole, not cut as if the old entry still stood before them.
TEST_F(LogsTest, AnEntryIsContinuedByOneTraceOnly) {
  const std::string entry(3000, 'e');
  const std::string plain(1010, 'a');
  sports::printflat("IN PROCESS", entry.c_str());
  { sports::FlatTrace nothing(entry.c_str()); }
  const size_t before = slurp("Flat.log").size();
  {
    sports::FlatTrace trace(plain.c_str());
    for (int i = 0; i < 63; ++i) trace.add("L", plain.c_str());
  }
  std::string flat = slurp("Flat.log");
  const std::string record = "\r\r\nFLAT L >" + plain + "<\r\r\n";
  ASSERT_GE(63 * record.size(), 63u * 1024);  // 63 KB, which the old entry's 3 KB would cut
  EXPECT_EQ(flat.size() - before, 63 * record.size());
  EXPECT_EQ(flat.find("trace cut"), std::string::npos);
}

}  // namespace
