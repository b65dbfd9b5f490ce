// gamecheck.h: comparing game records in the tests.
//
// A story or a key changes a few fields of a game and must leave every other byte as it was, so
// the tests compare whole records; when two differ, the fields that tell a game apart and the
// ones the feed and the editor write are named one by one, so a failure says what went wrong.
// Whole-program tests use it on the records of a dump, unit tests on the table itself.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sports/core/game.h"

namespace testsupport {

// expectsamegame(got, want, what): a test failure, labelled with what, unless got is a record
// equal to want byte for byte; a null got fails as a missing game.
inline void expectsamegame(const sports::game* got, const sports::game& want,
                           const std::string& what) {
  ASSERT_NE(got, nullptr) << what << ": no such game";
  if (std::memcmp(got, &want, sizeof want) == 0) return;
  ADD_FAILURE() << what << ": records differ";
  EXPECT_EQ(std::string(got->sport, 2), std::string(want.sport, 2)) << what;
  EXPECT_EQ(std::memcmp(&got->day, &want.day, sizeof want.day), 0) << what << ": day";
  EXPECT_EQ(got->visitteam, want.visitteam) << what;
  EXPECT_EQ(got->hometeam, want.hometeam) << what;
  EXPECT_EQ(got->visitscore, want.visitscore) << what;
  EXPECT_EQ(got->homescore, want.homescore) << what;
  EXPECT_EQ(got->status, want.status) << what;
  EXPECT_EQ(got->remain, want.remain) << what;
  EXPECT_EQ(got->ticker, want.ticker) << what;
  EXPECT_EQ(got->when, want.when) << what;
  EXPECT_EQ(got->box, want.box) << what;
  EXPECT_EQ(got->seq, want.seq) << what;
  EXPECT_EQ(std::string(got->comment, 20), std::string(want.comment, 20)) << what;
  EXPECT_EQ(std::string(got->visitpitch, 16), std::string(want.visitpitch, 16)) << what;
  EXPECT_EQ(std::string(got->homepitch, 16), std::string(want.homepitch, 16)) << what;
  EXPECT_EQ(std::string(got->visitcpitch, 16), std::string(want.visitcpitch, 16)) << what;
  EXPECT_EQ(std::string(got->homecpitch, 16), std::string(want.homecpitch, 16)) << what;
  EXPECT_EQ(got->confirmed, want.confirmed) << what;
}

}  // namespace testsupport
