// pagewriter_test.cpp: the page writer: pages written whole or removed and logged, and the
// numbered series of a story's pages with their budget.
//
// Every page the program sends goes through PageFile, every story's pages through PageSeries:
// what a full disk leaves of a page, and which pages a series replaces, is decided here.
#include "sports/core/pagewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "tests/support/clock.h"
#include "tests/support/fulldisk.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::InDir;
using testsupport::Scratch;

const sports::PageLog LOG{"Could not open %s.", "Could not write %s."};

class PageWriterTest : public testing::Test {
 protected:
  PageWriterTest() {
    platform::clearfaults();
    sports::c1str = "(c) 100%% Test";
    sports::c2str = "Call 555-0199";
  }
  void TearDown() override {
    platform::clearfaults();
    sports::missederror = 0;
    sports::c1str = sports::C1DEFAULT;
    sports::c2str = sports::C2DEFAULT;
  }
  std::string errors() const { return scratch_.exists("ERRORS.LOG") ? scratch_.read("ERRORS.LOG") : ""; }
  testsupport::TestClock clock_{testsupport::APR12_0905};
  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

// A page that the disk cuts short is removed, its error line kept: a short or empty page would be
// sent to the pagers as it stands. A page that fits is left whole; one that could not be created
// at all is only named, and what is put on it is counted all the same.
TEST_F(PageWriterTest, APageCutShortByAFullDiskIsRemoved) {
  const std::string entry(600, 'x');
  mkdir("B_INJURY.Y03", 0755);  // in the way of the third page
  {
    testsupport::FullDisk disk(300);
    ASSERT_TRUE(disk.ok());
    sports::PageFile cut(LOG), whole(LOG), unmade(LOG);
    ASSERT_TRUE(cut.open("B_INJURY.Y01"));
    EXPECT_EQ(cut.put(entry), 600);
    EXPECT_FALSE(cut.close());
    ASSERT_TRUE(whole.open("B_INJURY.Y02"));
    EXPECT_EQ(whole.printf("%s\n", "fits"), 5);
    EXPECT_TRUE(whole.close());
    EXPECT_FALSE(unmade.open("B_INJURY.Y03"));
    EXPECT_EQ(unmade.put(entry), 600);
    EXPECT_FALSE(unmade.close());
  }
  EXPECT_FALSE(scratch_.exists("B_INJURY.Y01"));
  EXPECT_EQ(scratch_.read("B_INJURY.Y02"), "fits\n");
  EXPECT_EQ(errors(), "04/12 09:05 - Could not write B_INJURY.Y01.\r\n"
                      "04/12 09:05 - Could not open B_INJURY.Y03.\r\n");
}

// A series numbers its pages from its first number in its digits, heads each with its title cut
// to 16, its second line and the credit lines, and counts every byte against its budget.
TEST_F(PageWriterTest, ASeriesNumbersHeadsAndBudgetsItsPages) {
  sports::PageSeries series(LOG, "B_NEWS.", 3, 0, "B_NEWS.*", 60);
  EXPECT_FALSE(series.fits(0));  // no page yet: the first entry opens one
  EXPECT_EQ(series.newpage(), 1);
  series.heading("A TITLE LONGER THAN SIXTEEN", "  Second");
  // 17 + 9 + 14 + 14 bytes of heading: 54 of the 60.
  EXPECT_TRUE(series.fits(5));
  EXPECT_FALSE(series.fits(6));
  EXPECT_EQ(series.put("abc\n"), 4);
  EXPECT_EQ(series.newpage(), 2);
  EXPECT_TRUE(series.fits(59));
  series.put("two");
  series.endpage();
  EXPECT_EQ(scratch_.read("B_NEWS.000"),
            "A TITLE LONGER T\n  Second\n(c) 100% Test\nCall 555-0199\nabc\n");
  EXPECT_EQ(scratch_.read("B_NEWS.001"), "two");
  EXPECT_EQ(series.pages(), 2);
  EXPECT_EQ(errors(), "");
}

// The first page of a series replaces the series the last story of its kind left, all of it, a
// page it does not reach again included; a file without a write bit is spared, as DEL spares it,
// and the names of other series are left alone.
TEST_F(PageWriterTest, ASeriesReplacesTheOldSeriesOfItsKindOnly) {
  for (const char* name : {"B_WEATH.A01", "B_WEATH.A02", "B_WEATH.A03", "B_WEATH.D01"}) {
    scratch_.write(name, "old");
  }
  chmod("B_WEATH.A03", 0444);
  {
    sports::PageSeries series(LOG, "B_WEATH.A", 2, 1, "B_WEATH.A??", 850);
    series.newpage();
    series.put("new");
  }
  EXPECT_EQ(scratch_.list(), (std::vector<std::string>{"B_WEATH.A01", "B_WEATH.A03", "B_WEATH.D01"}));
  EXPECT_EQ(scratch_.read("B_WEATH.A01"), "new");
  EXPECT_EQ(scratch_.read("B_WEATH.A03"), "old");
}

// oneinjurypage(): a series of the National League's injury pages that writes one page, "new".
void oneinjurypage() {
  sports::PageSeries series(LOG, "B_INJURY.Y", 2, 1, "B_INJURY.Y??", 900);
  series.newpage();
  series.put("new");
}

// A story that cannot write its page whole, its write failing half way or its rename refused,
// leaves the pages of the story before it as they were, the page of its own name included, and
// no file of its own behind; the page is named in the log. The page write goes to a file beside
// the old one, and the old one is replaced only once the new one is complete.
TEST_F(PageWriterTest, ASeriesThatCannotWriteAPageLeavesTheOldSeries) {
  struct Case {
    const char* what;
    std::function<void()> arm;
  } cases[] = {
      {"the second write of the page fails",
       [] { platform::armfault(platform::FaultOp::Write, 2, ENOSPC); }},
      {"the rename that puts the page in place fails",
       [] { platform::armfault(platform::FaultOp::Rename, 1, EIO); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_.write("B_INJURY.Y01", "old 1");
    scratch_.write("B_INJURY.Y02", "old 2");
    platform::clearfaults();
    sports::PageSeries series(LOG, "B_INJURY.Y", 2, 1, "B_INJURY.Y??", 900);
    series.newpage();
    c.arm();
    series.put("new ");
    series.put("page");
    series.endpage();
    EXPECT_FALSE(platform::faultpending(platform::FaultOp::Write));
    EXPECT_FALSE(platform::faultpending(platform::FaultOp::Rename));
    EXPECT_EQ(scratch_.list(),
              (std::vector<std::string>{"B_INJURY.Y01", "B_INJURY.Y02", "ERRORS.LOG"}));
    EXPECT_EQ(scratch_.read("B_INJURY.Y01"), "old 1");
    EXPECT_EQ(scratch_.read("B_INJURY.Y02"), "old 2");
    EXPECT_EQ(errors(), "04/12 09:05 - Could not write B_INJURY.Y01.\r\n");
    unlink("ERRORS.LOG");
  }
}

// The first page of the series that is whole, whichever it is, clears the old series away; the
// pages after it are written in place.
TEST_F(PageWriterTest, TheFirstWholePageClearsTheOldSeries) {
  for (const char* name : {"B_INJURY.Y01", "B_INJURY.Y02", "B_INJURY.Y03"}) {
    scratch_.write(name, "old");
  }
  {
    sports::PageSeries series(LOG, "B_INJURY.Y", 2, 1, "B_INJURY.Y??", 900);
    platform::armfault(platform::FaultOp::Rename, 1, EIO);
    series.newpage();
    series.put("lost");
    series.newpage();
    series.put("second");
    EXPECT_EQ(scratch_.read("B_INJURY.Y01"), "old");  // the first page is lost, nothing else yet
    series.newpage();
    series.put("third");
  }
  EXPECT_EQ(scratch_.list(),
            (std::vector<std::string>{"B_INJURY.Y02", "B_INJURY.Y03", "ERRORS.LOG"}));
  EXPECT_EQ(scratch_.read("B_INJURY.Y02"), "second");
  EXPECT_EQ(scratch_.read("B_INJURY.Y03"), "third");
  EXPECT_EQ(errors(), "04/12 09:05 - Could not write B_INJURY.Y01.\r\n");
}

// A page written in place (a box page, a board, a story page once its series' old pages are
// gone) whose write fails is removed and named, never left short.
TEST_F(PageWriterTest, APageWhoseWriteFailsInPlaceIsRemoved) {
  scratch_.write("BOX01.OUT", "old");
  platform::armfault(platform::FaultOp::Write, 1, ENOSPC);
  sports::PageFile page(LOG);
  ASSERT_TRUE(page.open("BOX01.OUT"));
  page.put(std::string(2000, 'x'));
  EXPECT_FALSE(page.close());
  EXPECT_FALSE(platform::faultpending(platform::FaultOp::Write));
  EXPECT_FALSE(scratch_.exists("BOX01.OUT"));
  EXPECT_EQ(errors(), "04/12 09:05 - Could not write BOX01.OUT.\r\n");
}

// A name the program may not write in place is not replaced beside it either: a file without a
// write bit keeps its bytes, and the page is named as one that cannot be opened.
TEST_F(PageWriterTest, APageThatMayNotBeWrittenIsNotReplaced) {
  scratch_.write("B_INJURY.Y01", "kept");
  chmod("B_INJURY.Y01", 0444);
  oneinjurypage();
  EXPECT_EQ(scratch_.read("B_INJURY.Y01"), "kept");
  EXPECT_EQ(errors(), "04/12 09:05 - Could not open B_INJURY.Y01.\r\n");
}

// A page that is a link the rule lets be followed is written through it: the link stays, the
// file it leads to gets the page whole.
TEST_F(PageWriterTest, APageThatIsALinkIsWrittenThroughIt) {
  scratch_.write("pages/B_INJURY.Y01", "old");
  ASSERT_EQ(symlink("pages/B_INJURY.Y01", "B_INJURY.Y01"), 0);
  oneinjurypage();
  struct stat st;
  ASSERT_EQ(lstat("B_INJURY.Y01", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(scratch_.read("pages/B_INJURY.Y01"), "new");
  EXPECT_EQ(scratch_.list("pages"), std::vector<std::string>{"B_INJURY.Y01"});
  EXPECT_EQ(errors(), "");
}

}  // namespace
