// harness_test.cpp: the harness itself, on plain system programs.
//
// The whole-program tests trust the harness to deliver every byte of their keys and to hold a
// piece back until the program has shown what the piece waits for.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/harness.h"

namespace {

TEST(Harness, InputLargerThanAPipeArrivesWhole) {
  e2e::Scratch s;
  std::string big;
  for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + i % 26);
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "sleep 0.2; cat"};  // reads nothing at first: the pipe fills up
  r.dir = s.dir();
  r.input = {{0, big}, {0, "end"}};
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 0);
  EXPECT_TRUE(res.out == big + "end") << res.out.size() << " bytes";
}

TEST(Harness, APieceWaitsForItsTextSinceThePreviousPiece) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "/bin/bash";
  // Says "ready" at the start and again a while after reading the first line, and "early" when
  // the second line came before that.
  r.args = {"-c",
            "echo ready; read a; sleep 0.3; if read -t 0; then echo early; fi; echo ready; "
            "read b; echo \"$a $b\""};
  r.dir = s.dir();
  r.input = {{0, "one\n", "ready"}, {0, "two\n", "ready"}};
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.out, "ready\nready\none two\n");
}

TEST(Harness, AProgramThatClosesItsInputEndsTheInput) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "exec 0<&-; sleep 0.2; echo done"};
  r.dir = s.dir();
  r.input = {{0, std::string(300000, 'x')}, {100, "more"}};
  e2e::Result res = e2e::run(r);
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.out, "done\n");
}

// The time-out holds for a program that has sent both outputs elsewhere and ignores SIGTERM.
TEST(Harness, TheTimeOutEndsAProgramWithItsOutputsClosed) {
  e2e::Scratch s;
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "trap '' TERM; exec >/dev/null 2>&1; while :; do sleep 0.1; done"};
  r.dir = s.dir();
  r.timeoutms = 500;
  auto start = std::chrono::steady_clock::now();
  e2e::Result res = e2e::run(r);
  EXPECT_TRUE(res.timedout);
  EXPECT_EQ(res.code, 128 + 9);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
