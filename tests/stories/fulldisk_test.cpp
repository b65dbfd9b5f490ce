// fulldisk_test.cpp: an injury report, a briefs story or a weather story that cannot write its
// pages leaves the pages of the story before it.
//
// The pages of the last story of a kind go only once the new story has written a page of its own
// whole. Each case puts the predecessor's pages in place, makes the new story's writes fail
// through the layer's fault seam (or a disk that fills up), and finds the old pages as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "sports/stories/injury.h"
#include "sports/stories/news.h"
#include "sports/stories/weather.h"
#include "tests/support/capture.h"
#include "tests/support/fulldisk.h"
#include "tests/support/pages.h"

namespace {

using pagetest::story;

// One kind of story page: a story that makes one page of the kind, and the pages an earlier story
// of the kind left.
struct Kind {
  const char* name;
  std::function<void(const char*)> write;
  std::string text;
  std::vector<std::string> old;
};

const std::string LONG(300, 'x');

const Kind KINDS[] = {
    {"injuries", sports::doinjury,
     "BC-AAI;NL-INJURIES\nNational League injury report\n   ROOKS -\n*Cy Do " + LONG + ".\n",
     {"B_INJURY.Y01", "B_INJURY.Y02"}},
    {"briefs", sports::donews,
     "BC-AZH;BRIEFS\n=== As of 2:15 PM ===\n===\nA brief " + LONG + ".\n \n",
     {"B_NEWS.000", "B_NEWS.001", "B_NEWS.002"}},
    {"weather", sports::doweather,
     "BC-AAW;MLB-WEATHER\nToday's game-time weather\n\nRAVENPORT AT KESTREL SHORE, 7:05 p.m.\n"
     "-----------------\nSunny " + LONG + "\n \n\n",
     {"B_WEATH.A01"}},
};

class FullDiskTest : public pagetest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    platform::clearfaults();
  }
  void TearDown() override {
    platform::clearfaults();
    PageTest::TearDown();
  }
  // oldpages(kind): the predecessor's pages, each holding its own name.
  void oldpages(const Kind& kind) const {
    for (const std::string& name : kind.old) write(name, name);
  }
  // samepages(kind): the predecessor's pages are there as they were, and nothing else is but
  // ERRORS.LOG.
  void samepages(const Kind& kind) const {
    std::vector<std::string> expected = kind.old;
    expected.push_back("ERRORS.LOG");
    EXPECT_EQ(dir().list(), expected);
    for (const std::string& name : kind.old) EXPECT_EQ(read(name), name);
  }
};

// The story's page write fails (ENOSPC): the story before it keeps all its pages.
TEST_F(FullDiskTest, AStoryWhosePageWriteFailsLeavesItsPredecessorsPages) {
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    oldpages(kind);
    platform::armfault(platform::FaultOp::Write, 1, ENOSPC);
    testsupport::capturestdout([&] { kind.write(story(kind.text).c_str()); });
    EXPECT_FALSE(platform::faultpending(platform::FaultOp::Write));
    samepages(kind);
    EXPECT_EQ(read("ERRORS.LOG"), "12/30 14:10 - Could not write " + kind.old[0] + ".\r\n");
    clear();
  }
}

// On a disk that takes no page at all, a report of two pages loses both and the old report
// stands whole.
TEST_F(FullDiskTest, AReportThatWritesNoPageLeavesTheOldReport) {
  Kind report = KINDS[0];
  report.text = "BC-AAI;NL-INJURIES\nNational League injury report\n   ROOKS -\n";
  for (int i = 0; i < 6; ++i) report.text += "*A" + std::to_string(i) + " " + LONG + ".\n";
  oldpages(report);
  {
    testsupport::FullDisk disk(200);  // room for ERRORS.LOG, none for a page
    ASSERT_TRUE(disk.ok());
    sports::doinjury(story(report.text).c_str());
  }
  samepages(report);
  EXPECT_EQ(read("ERRORS.LOG"), "12/30 14:10 - Could not write B_INJURY.Y01.\r\n"
                                "12/30 14:10 - Could not write B_INJURY.Y02.\r\n");
}

}  // namespace
