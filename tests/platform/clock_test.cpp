// clock_test.cpp: tests of the DOS date and time services.
//
// The test clock in two time zones, the conversions both ways across a daylight-saving change,
// and one whole program run under faketime to prove the clock is read where faketime steers it.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "tests/support/harness.h"
#include "tests/support/clock.h"

using namespace platform;

namespace {

// 2026-03-04 05:06:07 UTC, a Wednesday.
constexpr int64_t STAMP = 1772600767;

// Each test may set the test clock and the time zone; both are put back when it ends.
class ClockTest : public ::testing::Test {
 protected:
  static void zone(const char* tz) { testsupport::TestClock::zone(tz); }
  testsupport::TestClock clock_{STAMP};
};

}  // namespace

TEST_F(ClockTest, TestClockGivesDateTimeAndWeekday) {
  zone("UTC");
  settestclock(STAMP, 990000000L);
  platform::date d;
  platform::time t;
  getdate(d);
  gettime(t);
  EXPECT_EQ(d.da_year, 2026);
  EXPECT_EQ(d.da_mon, 3);
  EXPECT_EQ(d.da_day, 4);
  EXPECT_EQ(t.ti_hour, 5);
  EXPECT_EQ(t.ti_min, 6);
  EXPECT_EQ(t.ti_sec, 7);
  EXPECT_EQ(t.ti_hund, 99);
  EXPECT_EQ(dayofweek(), 3);
  EXPECT_EQ(now(), STAMP);

  // The same instant eight hours west is the evening before.
  zone("PST8PDT,M3.2.0,M11.1.0");
  getdate(d);
  gettime(t);
  EXPECT_EQ(d.da_day, 3);
  EXPECT_EQ(t.ti_hour, 21);
  EXPECT_EQ(dayofweek(), 2);

  settestclock(STAMP + 1);  // stands still until set again
  gettime(t);
  EXPECT_EQ(t.ti_sec, 8);
  EXPECT_EQ(t.ti_hund, 0);

  cleartestclock();
  EXPECT_GT(now(), STAMP - 10 * 365 * 86400);  // the system clock again
}

TEST_F(ClockTest, LocaltmAndMktmRoundTrip) {
  zone("EST5EDT,M3.2.0,M11.1.0");
  // Around the spring change of 2026 (8 March, 07:00 UTC) and in summer and winter.
  for (int64_t t : {STAMP, int64_t{1772953200} - 1, int64_t{1772953200}, int64_t{1772953200} + 3600,
                    int64_t{1783000000}, int64_t{0}}) {
    std::tm tm = localtm(t);
    EXPECT_EQ(mktm(tm), t) << t;
  }

  // Normalised as mktime does, weekday included; the daylight-saving flag is the zone's business.
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 6;
  tm.tm_mday = 32;  // 32 July is 1 August
  tm.tm_hour = 12;
  int64_t t = mktm(tm);
  EXPECT_EQ(tm.tm_mon, 7);
  EXPECT_EQ(tm.tm_mday, 1);
  EXPECT_EQ(tm.tm_wday, 6);  // a Saturday
  EXPECT_EQ(t, 1785600000);  // 12:00 EDT, 16:00 UTC

  // A time the library cannot show still gives a valid date.
  std::tm far = localtm(std::numeric_limits<int64_t>::max());
  EXPECT_GE(far.tm_mday, 1);
}

TEST(ClockProbe, FaketimeSteersABuiltProgram) {
  e2e::Run r;
  r.program = CLOCKPROBE;
  r.faketime = "2026-03-04 05:06:07";
  r.env = {{"TZ", "UTC"}};
  e2e::Result res = e2e::run(r);
  ASSERT_EQ(res.code, 0) << res.err;
  // A time given without "@" stops faketime's clock there, so the program sees exactly it.
  EXPECT_EQ(res.out, "2026-03-04 05:06:07 3 " + std::to_string(STAMP) + "\n");
}
