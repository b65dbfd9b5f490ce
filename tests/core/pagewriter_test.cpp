// pagewriter_test.cpp: the page writer: pages written whole or removed and logged, and the
// numbered series of a story's pages with their budget.
//
// Every page the program sends goes through PageFile, every story's pages through PageSeries:
// what a full disk leaves of a page, and which pages a series replaces, is decided here.
#include "sports/core/pagewriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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
    sports::c1str = "(c) 100%% Test";
    sports::c2str = "Call 555-0199";
  }
  void TearDown() override {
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

}  // namespace
