// wiretext_test.cpp: the wire-text cursor's steps over a story's text.
//
// The readers of every story kind walk their text with these steps, so each is held here for what
// the readers rely on: where it leaves the cursor when it matches and when it does not, and that
// no step goes past the NUL that ends the text.
#include "sports/core/wiretext.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

using sports::WireText;

// Markers match where the cursor stands: exactly, or with ASCII case ignored; a failed match
// leaves the cursor, a text that ends inside the marker fails.
TEST(WireText, MarkersMatchWhereTheCursorStands) {
  WireText t("=== As of 2:15\r \r");
  EXPECT_TRUE(t.at("=== As"));
  EXPECT_FALSE(t.at("=== as"));
  EXPECT_TRUE(t.atnocase("=== aS"));
  EXPECT_FALSE(t.skip("===\r"));
  EXPECT_STREQ(t.here(), "=== As of 2:15\r \r");
  EXPECT_TRUE(t.skipnocase("=== as OF"));
  EXPECT_STREQ(t.here(), " 2:15\r \r");
  EXPECT_FALSE(t.at(" 2:15\r \r "));
  EXPECT_FALSE(t.atnocase(" 2:15\r \r "));
  EXPECT_TRUE(t.at(""));
}

// skippast looks from the cursor's own character on and stops just after the marker; skipline is
// skippast of a CR. Neither moves when the marker never comes.
TEST(WireText, SkipPastAndSkipLine) {
  WireText t("\rPITCHING:\rline\rrest");
  EXPECT_TRUE(t.skipline());  // the CR at the cursor itself
  EXPECT_STREQ(t.here(), "PITCHING:\rline\rrest");
  EXPECT_TRUE(t.skippast(":"));
  EXPECT_TRUE(t.skipline());
  EXPECT_STREQ(t.here(), "line\rrest");
  EXPECT_TRUE(t.skippast(""));
  EXPECT_STREQ(t.here(), "line\rrest");
  EXPECT_TRUE(t.skipline());
  EXPECT_FALSE(t.skipline());
  EXPECT_FALSE(t.skippast("rests"));
  EXPECT_STREQ(t.here(), "rest");
}

// A run is passed over whole; takewhile keeps only the room it is given of it.
TEST(WireText, RunsArePassedOverWholeAndTakenWithinTheirRoom) {
  WireText t("   J. Smithsonianberger (6-3)");
  EXPECT_EQ(t.skipwhile(' '), 3);
  EXPECT_EQ(t.skipwhile([](char c) { return platform::asciiletter(c) || c == '.'; }), 2);
  EXPECT_EQ(t.skipwhile(platform::asciiwhite), 1);
  char name[8] = "-------";
  EXPECT_EQ(t.takewhile(platform::asciiletter, name, 5), 5);
  EXPECT_EQ(std::string(name, 7), "Smith--");
  EXPECT_STREQ(t.here(), " (6-3)");
  EXPECT_EQ(t.takewhile(platform::asciiletter, name, 5), 0);
}

// At the end of the text every step stays on the NUL and nothing behind it is read.
TEST(WireText, NoStepGoesPastTheEnd) {
  const char text[] = "a\0bcd";
  WireText t(text);
  EXPECT_EQ(t.following(), '\0');
  t.step();
  EXPECT_TRUE(t.atend());
  t.step();
  EXPECT_EQ(t.here(), text + 1);
  EXPECT_EQ(t.following(), '\0');
  EXPECT_EQ(t.skipwhile([](char) { return true; }), 0);
  EXPECT_FALSE(t.skippast("b"));
  EXPECT_FALSE(t.atnocase("b"));
  EXPECT_EQ(t.here(), text + 1);
}

}  // namespace
