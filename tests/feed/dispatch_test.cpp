// dispatch_test.cpp: the story dispatcher: what each slug is taken for, and where a score
// story's body goes.
//
// Each case hands one story to `process` as the intake does (tests/support/storyfeed.h) and checks
// what shows which way it went: the kind's own log (every kind log is on), the story as process
// left it, the pitchers of the game, the play-by-play page.
#include "sports/feed/dispatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sports/core/game.h"
#include "sports/core/settings.h"
#include "tests/support/storyfeed.h"

namespace {

using namespace std::string_literals;
using sports::game;

enum Team { NOTEAM = 0, NYY, BOS, LAD, CHC };

class DispatchTest : public testsupport::FeedTest {
 protected:
  // fresh(): an empty table and none of the files a story leaves, for the next case.
  void fresh() {
    sports::gamecount = 0;
    for (const char* name : {"LOG.LOG", "Flat.log", "NEWS.LOG", "INJURY.LOG", "WEATHER.LOG",
                             "ERRORS.LOG", "B_PBP.OUT"}) {
      std::remove(name);
    }
  }
  // kindlog(): the one kind log that exists, "" for none, "several" for more than one.
  std::string kindlog() const {
    std::string found;
    for (const char* name : {"NEWS.LOG", "INJURY.LOG", "WEATHER.LOG"}) {
      if (!dir_.exists(name)) continue;
      found = found.empty() ? name : "several";
    }
    return found;
  }
};

// Every story goes to LOG.LOG first, as it came; the slug then picks its kind. Only a story that
// gets past the sport code test is changed: BC-AK reads BC-AE, and a NUL takes the place of the
// first CR of a story that is none of the page kinds.
TEST_F(DispatchTest, TheSlugPicksTheKind) {
  struct Case {
    std::string story;
    const char* kindlog;  // the kind log it lands in, "" for none
    std::string after;    // the story afterwards, every byte
  } cases[] = {
      {"BC-AZH;BRIEFS\rA brief.\r", "NEWS.LOG", "BC-AZH;BRIEFS\rA brief.\r"},
      {"BC-AZH", "NEWS.LOG", "BC-AZH"},
      {"BC-AAI;NL-INJURIES\rA hurt.\r", "INJURY.LOG", "BC-AAI;NL-INJURIES\rA hurt.\r"},
      {"BC-ACI;NBA-INJURIES\r", "INJURY.LOG", "BC-ACI;NBA-INJURIES\r"},
      {"BC-ABI;NFL-INJURIES\rB hurt.\r", "INJURY.LOG", "BC-ABI;NFL-INJURIES\rB hurt.\r"},
      {"BC-AKI;NCAA-INJURIES\r", "INJURY.LOG", "BC-AEI;NCAA-INJURIES\r"},
      {"BC-AKW;NCAA-WEATHER\rRain.\r", "WEATHER.LOG", "BC-AEW;NCAA-WEATHER\rRain.\r"},
      {"BC-ADW;NHL-WEATHER\r", "WEATHER.LOG", "BC-ADW;NHL-WEATHER\r"},
      {"BC-AEZ;OTHER\rtext\rmore\r", "", "BC-AEZ;OTHER\0text\rmore\r"s},
      {"BC-AKZ;OTHER\rtext\r", "", "BC-AEZ;OTHER\0text\r"s},
      {"BC-ABE;SCORE +NYY:BOS*00700001\rbody\r", "", "BC-ABE;SCORE +NYY:BOS*00700001\0body\r"s},
      // Dropped as they came.
      {"BC-XXW;WEATHER\rSnow.\r", "", "BC-XXW;WEATHER\rSnow.\r"},
      {"BC-ZZE;SCORE +NYY:BOS*00700001\r", "", "BC-ZZE;SCORE +NYY:BOS*00700001\r"},
      {"BC-ABE;ODDS-OFFSHORE\rx\r", "", "BC-ABE;ODDS-OFFSHORE\rx\r"},
      {"BC-AKE;ODDS-OFFSHORE\r", "", "BC-AKE;ODDS-OFFSHORE\r"},  // before BC-AK is read
      {"BC-AB", "", "BC-AB"},
      {"BC-A", "", "BC-A"},
      {"bc-azh;briefs\r", "", "bc-azh;briefs\r"},
      {"plain text\x01\r", "", "plain text\x01\r"},
  };
  sports::logflag = 1;
  for (const Case& c : cases) {
    fresh();
    take(c.story);
    EXPECT_EQ(kindlog(), c.kindlog) << c.story;
    EXPECT_EQ(taken, c.after) << c.story;
    EXPECT_EQ(dir_.read("LOG.LOG"), "\r\n***** 04/12 09:05\r\n" + c.story + "\r\n") << c.story;
  }
}

// The body of a baseball score story, from its "PITCHING:" on, goes to the pitcher reader of the
// game the score line found; no other sport's body does, and no body past a story's first line.
TEST_F(DispatchTest, ThePitchingParagraphGoesToTheBaseballGameOnly) {
  struct Case {
    const char* sport;  // of the stored game, NYY at BOS
    std::string story;
    const char* visitpitch;  // afterwards; the game's was OLDV
    int confirmed;
  } cases[] = {
      {"AA", "BC-AAE;SCORE +NYY:BOS*00000001\rheadline\rPITCHING: NYY - J. SMITH VS. BOS - K. "
             "JONES\r",
       "SMITH", 0},
      {"AA", "BC-AAE;SCORE +NYY:BOS*00000001\rheadline\rpitching: NYY - J. SMITH\r", "SMITH", 0},
      // No play-by-play comes of this one, but the pitchers are read all the same.
      {"AA", "BC-AAE;SCORE +NYY:BOS*00000000\rheadline\rPITCHING: NYY - A. B VS. BOS - C. D\r \r"
             "PITCHERS CONFIRMED.\r \r",
       "B", 1},
      {"AA", "BC-AAE;SCORE +NYY:BOS*00000001\rheadline\rNYY - J. SMITH VS. BOS - K. JONES\r",
       "OLDV", 0},
      {"AA", "BC-AAE;PITCHING: NYY - J. SMITH +NYY:BOS*00000001\rheadline\r", "OLDV", 0},
      {"AA", "BC-AAE;SCORE +LAD:CHC*00000001\rPITCHING: LAD - J. SMITH\r", "OLDV", 0},
      {"AB", "BC-ABE;SCORE +NYY:BOS*00000001\rheadline\rPITCHING: NYY - J. SMITH\r", "OLDV", 0},
      {"AD", "BC-ADE;SCORE +NYY:BOS*00000001\rPITCHING: NYY - J. SMITH\r", "OLDV", 0},
  };
  for (const Case& c : cases) {
    fresh();
    game g = today(c.sport, NYY, BOS, 101);
    testsupport::settext(g.visitpitch, "OLDV");
    table_.add(g);
    take(c.story);
    ASSERT_EQ(sports::gamecount, 1) << c.story;
    EXPECT_EQ(std::string(sports::games[0].visitpitch, 16),
              std::string(c.visitpitch) + std::string(16 - strlen(c.visitpitch), '\0'))
        << c.story;
    EXPECT_EQ(sports::games[0].confirmed, c.confirmed) << c.story;
    // Confirmed pitchers are copied as they were read.
    const std::string copies = c.confirmed ? std::string(sports::games[0].visitpitch, 16)
                                           : std::string(16, '\0');
    EXPECT_EQ(std::string(sports::games[0].visitcpitch, 16), copies) << c.story;
  }
}

// Which score stories add to the play-by-play page: baseball when its score changed or the
// paragraph tells of a pitcher starting or coming in or of confirmed pitchers with a winner,
// football and hockey by their own extractors, and no other sport. The page's entries
// themselves are the extractors' (tests/feed/pbp_test.cpp).
TEST_F(DispatchTest, TheBodyGoesToThePlayByPlayOfItsSport) {
  const std::string pitching = "\rheadline\rPITCHING: NYY - A. B VS. BOS - C. D\r \r";
  const std::string quarter = "\r   NYY 7, BOS 0, 1ST QUARTER\r \rA play.\r \r";
  struct Case {
    const char* what;
    const char* sport;  // of the stored game, NYY at BOS, in play with no score
    std::string story;
    bool page;          // B_PBP.OUT written
    std::string errors;
  } cases[] = {
      {"baseball score change", "AA", "BC-AAE;SCORE +NYY:BOS*00100013" + pitching + "Play.\r \r",
       true, ""},
      {"baseball without a change", "AA", "BC-AAE;SCORE +NYY:BOS*00000013" + pitching +
                                              "Play.\r \r",
       false, ""},
      {"a starter", "AA", "BC-AAE;SCORE +NYY:BOS*00000013" + pitching +
                              "Smith starts the game.\r \r",
       true, ""},
      {"a reliever", "AA", "BC-AAE;SCORE +NYY:BOS*00000013" + pitching +
                               "Jones enters the game.\r \r",
       true, ""},
      {"confirmed with a winner", "AA",
       "BC-AAE;SCORE +NYY:BOS*00000013\rheadline\rPITCHING: NYY - WP: A. B VS. BOS - LP: C. D\r"
       " \rPITCHERS CONFIRMED.\r \r",
       true, ""},
      {"confirmed without a winner", "AA", "BC-AAE;SCORE +NYY:BOS*00000013" + pitching +
                                               "PITCHERS CONFIRMED.\r \r",
       false, ""},
      {"a paragraph without its end", "AA", "BC-AAE;SCORE +NYY:BOS*00100013" + pitching +
                                                "A play.\r",
       false, ""},
      {"fewer than two CRs", "AA",
       "BC-AAE;SCORE +NYY:BOS*00100013\rheadline\rPITCHING: NYY - A. B VS. BOS - C. D", false,
       ""},
      {"baseball without PITCHING:", "AA", "BC-AAE;SCORE +NYY:BOS*00100013\rheadline\r \r"
                                           "A play.\r \r",
       false, ""},
      {"football", "AB", "BC-ABE;SCORE +NYY:BOS*00700001" + quarter, true, ""},
      {"college football", "AF", "BC-AFE;SCORE +NYY:BOS*00700001" + quarter, true, ""},
      {"football without its quarter line", "AB",
       "BC-ABE;SCORE +NYY:BOS*00700001\r   NYY 7, BOS 0, 1st quarter\r \rA play.\r \r", false, ""},
      {"football with a tab after a letter", "AB",
       "BC-ABE;SCORE +NYY:BOS*00700001\r   NYY 7, BOS 0, 1ST QUARTER\r \rA\tplay.\r \r", false,
       "04/12 09:05 - Control char found in Football PBP! [9]\r\n"},
      {"football of a game not in the table", "AB", "BC-ABE;SCORE +LAD:CHC*00700001" + quarter,
       false, ""},
      {"hockey", "AD", "BC-ADE;SCORE +NYY:BOS*00000001\rheadline\r \r NOTE: Fog.\r \r more\r",
       true, ""},
      {"basketball", "AC", "BC-ACE;SCORE +NYY:BOS*00700001" + quarter, false, ""},
      {"college basketball", "AE", "BC-AKE;SCORE +NYY:BOS*00700001" + quarter, false, ""},
  };
  for (const Case& c : cases) {
    fresh();
    game g = today(c.sport, NYY, BOS, 101);
    g.status = 1;
    table_.add(g);
    take(c.story);
    EXPECT_EQ(dir_.exists("B_PBP.OUT"), c.page) << c.what;
    EXPECT_EQ(errors(), c.errors) << c.what;
  }
}

}  // namespace
