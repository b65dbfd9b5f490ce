// buffer_test.cpp: the page buffer, the box files, the credit lines and the page series.
//
// Each test runs in a fresh scratch directory with an empty page and box number 0; the credit
// lines are put back afterwards.
#include "sports/pages/buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sports/core/settings.h"
#include "tests/support/clock.h"
#include "tests/support/fulldisk.h"
#include "tests/support/scratch.h"

namespace sports {
namespace {

using testsupport::InDir;
using testsupport::Scratch;

// Member order matters: in_ is built from scratch_, so scratch_ must be declared first, and in_ is
// then destroyed before it. The clock supplies the 04/12 09:05 stamp that the error lines below
// expect.
class BufferTest : public testing::Test {
 protected:
  void SetUp() override {
    bzap();
    box = 0;
  }
  void TearDown() override {
    // The credit strings, the page and the box number are globals, so a value left here would
    // carry over into the next test.
    c1str = C1DEFAULT;
    c2str = C2DEFAULT;
    bzap();
    box = 0;
  }
  static std::string page() { return std::string(beepbuff); }

  testsupport::TestClock clock_{testsupport::APR12_0905};
  Scratch scratch_;
  InDir in_{scratch_.dir()};
};

// Trimming covers the blanks that padded fields leave at the end of a line: an empty %-4.4s prints
// four blanks, and they go together with the blank before them.
TEST_F(BufferTest, BprintfTrimsTrailingWhiteSpaceAndEndsWithOneLineFeed) {
  struct Case {
    const char* name;
    int (*call)();
    const char* line;
  };
  const Case cases[] = {
      {"blank fields trimmed", [] { return bprintf("%03u  -%-4.4s %-4.4s", 7u, "NYG", ""); },
       "007  -NYG\n"},
      {"format's own line feed", [] { return bprintf("*%.10s (%5.5s)\n", "Thursday", "12/26"); },
       "*Thursday (12/26)\n"},
      {"empty format", [] { return bprintf("%s", ""); }, "\n"},
      {"only blanks", [] { return bprintf("    \t\r\n\v\f"); }, "\n"},
      {"leading blanks stay", [] { return bprintf("%16s", "NBA"); }, "             NBA\n"},
      {"inner line feed stays", [] { return bprintf("a\nb  "); }, "a\nb\n"},
  };
  for (const Case& c : cases) {
    bzap();
    // A first line shows that the call appends and returns the count of its own characters alone:
    // "007  -NYG" and its line feed give 10, while beeplen goes from 5 to 15.
    bprintf("head ");
    int before = beeplen;
    int n = c.call();
    std::string want = std::string("head\n") + c.line;
    EXPECT_EQ(page(), want) << c.name;
    EXPECT_EQ(n, static_cast<int>(std::string(c.line).size())) << c.name;
    EXPECT_EQ(beeplen, before + n) << c.name;
    EXPECT_EQ(beepnext, beepbuff + want.size()) << c.name;
  }
}

// Trimming must stop where the current call's text starts. If it ran back over the line feed of
// "one", the two blank calls would add nothing and the page would hold 4 characters, not 6.
TEST_F(BufferTest, BprintfNeverTrimsTheLineBefore) {
  bprintf("one");
  bprintf("   ");
  bprintf("%s", "");
  EXPECT_EQ(page(), "one\n\n\n");
  EXPECT_EQ(beeplen, 6);
}

TEST_F(BufferTest, BprintfStopsAtTheEndOfTheBuffer) {
  std::string wide(1000, 'x');
  int total = 0;
  // Each call offers 1001 characters, the line feed included. The one that no longer fits is cut,
  // still ends with a line feed and returns what went in, so the sum comes to the buffer size less
  // the NUL.
  for (int i = 0; i < 10; i++) total += bprintf("%s", wide.c_str());
  EXPECT_EQ(beepnext, beepbuff + BEEPBUFFSIZE - 1);
  EXPECT_EQ(*beepnext, '\0');
  EXPECT_EQ(beepnext[-1], '\n');
  EXPECT_EQ(total, BEEPBUFFSIZE - 1);
  EXPECT_EQ(beeplen, BEEPBUFFSIZE - 1);
  EXPECT_EQ(bprintf("more"), 0);  // full: nothing more goes in
  EXPECT_EQ(beeplen, BEEPBUFFSIZE - 1);
}

TEST_F(BufferTest, BzapEmptiesThePage) {
  bprintf("text");
  // Set by hand to a count that does not match the 5 characters written, so bzap has to reset the
  // counter itself.
  beeplen = 870;
  bzap();
  EXPECT_EQ(beepnext, beepbuff);
  EXPECT_EQ(beeplen, 0);
  EXPECT_EQ(page(), "");
}

TEST_F(BufferTest, BdumpNamesTheFileByItsNumberAndKeepsThePage) {
  bprintf("%-16.16s", "NBA BASKETBALL");
  bprintf("line");
  const std::string want = "NBA BASKETBALL\nline\n";
  // The number is padded to two digits and grows to three from 100 on. Each dump writes the same
  // page again, since bdump neither empties the page nor moves box.
  const std::pair<int16_t, const char*> names[] = {
      {0, "BOX00.OUT"}, {5, "BOX05.OUT"}, {99, "BOX99.OUT"}, {100, "BOX100.OUT"},
      {200, "BOX200.OUT"}};
  for (const auto& [n, name] : names) {
    bdump(n);
    EXPECT_EQ(scratch_.read(name), want) << name;  // LF only, no NUL, nothing added
  }
  EXPECT_EQ(page(), want);
  EXPECT_EQ(box, 0);
}

TEST_F(BufferTest, BdumpReplacesTheWholeFile) {
  scratch_.write("BOX07.OUT", "an older and much longer page\nof two lines\n");
  bprintf("new");
  bdump(7);
  EXPECT_EQ(scratch_.read("BOX07.OUT"), "new\n");
}

TEST_F(BufferTest, BdumpReportsAFileThatCannotBeCreated) {
  scratch_.write("BOX03.OUT/keep", "");  // a directory where the file should go
  bprintf("page");
  bdump(3);
  // The log line ends with CR LF although the pages use LF alone.
  EXPECT_EQ(scratch_.read("ERRORS.LOG"), "04/12 09:05 - Couldn't open BOX file:BOX03.OUT\r\n");
  EXPECT_EQ(page(), "page\n");
  bdump(4);  // the next number is still written
  EXPECT_EQ(scratch_.read("BOX04.OUT"), "page\n");
}

TEST_F(BufferTest, BdumpReportsAPageThatCannotBeWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The link lets the open succeed and makes the write fail, which reaches the other error message
  // than the directory in the test above.
  std::filesystem::create_symlink("/dev/full", "BOX08.OUT");
  bprintf("page");
  bdump(8);
  EXPECT_EQ(scratch_.read("ERRORS.LOG"), "04/12 09:05 - Couldn't write BOX file:BOX08.OUT\r\n");
}

// A box page that the disk cuts short is removed rather than sent short; its error line stays.
TEST_F(BufferTest, BdumpRemovesAPageCutShortByAFullDisk) {
  scratch_.write("BOX09.OUT", "yesterday's page\n");
  // Thirty lines of 22 characters make 660, well past the 300 given to FullDisk, so the write
  // fails partway through the page.
  for (int i = 0; i < 30; ++i) bprintf("101 -Dall  24 Gian 17");
  {
    testsupport::FullDisk disk(300);
    ASSERT_TRUE(disk.ok());
    bdump(9);
  }
  EXPECT_FALSE(scratch_.exists("BOX09.OUT"));
  EXPECT_EQ(scratch_.read("ERRORS.LOG"), "04/12 09:05 - Couldn't write BOX file:BOX09.OUT\r\n");
}

TEST_F(BufferTest, CreditLinesPrintAsText) {
  struct Case {
    const char* c1;
    const char* c2;
    const char* lines;
  };
  // The credit text is not used as a format: "%s%d" and a single percent sign come out unchanged,
  // and just the doubled "%%" shrinks to one. An empty credit line still takes its line feed.
  const Case cases[] = {
      {"    The Vantorix", "    Sports Pager", "    The Vantorix\n    Sports Pager\n"},
      {"", "", "\n\n"},
      {"100%% sure %s%d", "50% off  ", "100% sure %s%d\n50% off\n"},
  };
  for (const Case& c : cases) {
    c1str = c.c1;
    c2str = c.c2;
    bzap();
    printcredits();
    EXPECT_EQ(page(), c.lines) << c.c1;
    EXPECT_EQ(beeplen, static_cast<int>(std::string(c.lines).size())) << c.c1;
  }
}

// A listing of entries of 100 characters under a two-line heading, breaking above PAGELIMIT.
int writelisting(int count) {
  // The three callbacks write a page's heading, tell whether the page is full, and write entry i.
  // Pages count from 1 and entries from 0, and the entry index runs on across pages.
  return pageseries(
      count,
      [](int page) {
        if (page == 1) {
          bprintf("TITLE");
        } else {
          bprintf("TITLE #%d", page);
        }
      },
      [](int) { return beeplen > PAGELIMIT; },
      [](int i) { bprintf("%099d", i); });
}

TEST_F(BufferTest, PageSeriesBreaksAfterTheEntryThatPassesTheLimit) {
  box = 4;
  // The heading takes 6 characters; the ninth entry takes the page to 906.
  EXPECT_EQ(writelisting(10), 2);
  // One box number is used for each page, so box ends at the next free one: 4 and 5 are written
  // and 6 is left.
  EXPECT_EQ(box, 6);
  std::string first = scratch_.read("BOX04.OUT");
  EXPECT_EQ(first.size(), 906u);
  EXPECT_EQ(first.substr(0, 6), "TITLE\n");
  // The limit is tested after an entry is written, so the entry that passes it stays whole on its
  // page. At 806 characters the page was still open; entry 8 closes it.
  EXPECT_EQ(first.substr(806), std::string(99 - 1, '0') + "8\n");
  std::string second = scratch_.read("BOX05.OUT");
  EXPECT_EQ(second, "TITLE #2\n" + std::string(99 - 1, '0') + "9\n");
}

TEST_F(BufferTest, EmptyListingWritesNothing) {
  scratch_.write("BOX04.OUT", "earlier\n");
  box = 4;
  // With no entries not even a heading is dumped. The box number stays free for the next listing
  // and the file already under it survives.
  EXPECT_EQ(writelisting(0), 0);
  EXPECT_EQ(box, 4);
  EXPECT_EQ(scratch_.read("BOX04.OUT"), "earlier\n");
  EXPECT_EQ(scratch_.list(), std::vector<std::string>{"BOX04.OUT"});
}

}  // namespace
}  // namespace sports
