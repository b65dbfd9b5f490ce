// metrics_test.cpp: tests of the site's figures in the Prometheus text format.
//
// The text against the format's line grammar (tests/support/exposition.h), whatever the site's
// path and the last story hold; the escapes of a label value; and the file replaced whole while a
// reader reads it over and over.
#include "sports/core/metrics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/exposition.h"
#include "tests/support/scratch.h"

using namespace sports;

namespace {

Figures sample() {
  Figures f;
  f.site = "/srv/sports/east";
  f.started = 1799123280;
  f.today = {2026, 31, 12};
  f.newday = 1;
  f.stories = 12;
  f.storiestoday = 7;
  f.laststory = 1799123300;
  f.laststoryslug = "BC-AZH;HEADLINE";
  f.beeps = 3;
  f.pages = 40;
  f.oddsrows = 124;
  f.games = 24;
  f.clients = 1;
  return f;
}

}  // namespace

TEST(Metrics, TheTextKeepsTheFormat) {
  Figures f = sample();
  std::string text = metricstext(f);
  EXPECT_EQ(testsupport::checkexposition(text), "") << text;
  EXPECT_NE(text.find("# TYPE sports_stories_taken_total counter\n"
                      "sports_stories_taken_total{site=\"/srv/sports/east\"} 12\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(testsupport::samplevalue(text, "sports_today"), 20261231);
  EXPECT_EQ(testsupport::samplevalue(text, "sports_up"), 1);
  EXPECT_EQ(testsupport::samplevalue(text, "sports_last_beep_timestamp_seconds"), 0);
  EXPECT_NE(text.find("# Last story: BC-AZH;HEADLINE\n"), std::string::npos);
  f.running = false;
  EXPECT_EQ(testsupport::samplevalue(metricstext(f), "sports_up"), 0);

  // A path and a slug from outside cannot break a line or a label.
  f.site = "/srv/sp\"orts\\ea\nst\xff";
  f.laststoryslug = "BC-AZH\nsports_up 7";
  text = metricstext(f);
  EXPECT_EQ(testsupport::checkexposition(text), "") << text;
  EXPECT_NE(text.find("{site=\"/srv/sp\\\"orts\\\\ea\\\\x0Ast\\\\xFF\"}"), std::string::npos) << text;
  EXPECT_NE(text.find("# Last story: BC-AZH\\x0Asports_up 7\n"), std::string::npos) << text;
}

TEST(Metrics, TheFileIsReplacedWhole) {
  testsupport::Scratch s;
  std::string path = s.path("sports.prom");
  Figures small = sample(), large = sample();
  large.site = std::string(4000, 'a');  // the two texts differ much in length
  ASSERT_TRUE(writemetrics(path, small));
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, broken{0};
  std::thread reader([&] {
    while (!done) {
      std::string text = testsupport::slurp(path);
      ++reads;
      if (text != metricstext(small) && text != metricstext(large)) ++broken;
    }
  });
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(writemetrics(path, i % 2 ? small : large));
  done = true;
  reader.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(broken, 0) << "a reader saw a part of the file";
  EXPECT_FALSE(writemetrics(s.path("none/sports.prom"), small));
}
