// scripts_test.cpp: the two commands of the README, scripts/demo and scripts/test, as a new user
// runs them on a fresh clone: the demo first, then the tests.
//
// The scripts run on a stand-in project in a scratch directory: the real scripts, and a small
// CMake project with the same switches (SPORTS_TESTS, SPORTS_WERROR, SPORTS_SANITIZE), the eight
// programs as one tiny source and one test per build. That keeps the test quick, and the
// scripts/test inside it cannot start this suite again. The stand-in `sports` ends on Q with exit
// code 3, so the demo's exit code shows whose it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/text.h"

namespace {

using testsupport::count;

namespace fs = std::filesystem;

const std::string PROGRAMS[] = {"sports",   "PAGEPACK", "ROWCYCLE", "ARCHPICK",
                                "CLOCKHIT", "TICKGATE", "WEEKPICK", "PAGEVIEW"};

const char* const STANDINCMAKE = R"(cmake_minimum_required(VERSION 3.20)
project(standin CXX)
option(SPORTS_WERROR "" OFF)
option(SPORTS_SANITIZE "" OFF)
option(SPORTS_TESTS "" ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
foreach(program sports PAGEPACK ROWCYCLE ARCHPICK CLOCKHIT TICKGATE WEEKPICK PAGEVIEW)
  add_executable(${program} program.cpp)
endforeach()
if(SPORTS_TESTS)
  enable_testing()
  # A project whose sanitized build has no tests, for the check that such a run fails.
  if(NOT (SPORTS_SANITIZE AND EXISTS ${CMAKE_SOURCE_DIR}/NOSANITIZEDTESTS))
    add_test(NAME standin COMMAND sports --test)
  endif()
endif()
)";

const char* const STANDINPROGRAM = R"(#include <cstdio>
#include <cstring>
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--test") == 0) return 0;
  std::puts("stand-in sports");
  for (int c; (c = std::getchar()) != EOF;) {
    if (c == 'Q') return 3;
  }
  return 4;
}
)";

// standin(s): the stand-in project in s, with the real scripts.
void standin(const e2e::Scratch& s) {
  s.write("CMakeLists.txt", STANDINCMAKE);
  s.write("program.cpp", STANDINPROGRAM);
  s.write("examples/site/TEAMS.DAT", " NYY          Yank A\n");
  s.write("examples/site/WIZARD.BAT", "true\n");
  s.write("examples/site/stories/A.TSN", "a story\n");
  fs::create_directories(s.path("scripts"));
  for (const char* script : {"demo", "test", "install-deps"}) {
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/scripts/" + script,
                  s.path(std::string("scripts/") + script));
  }
}

// script(s, name, keys): runs one of the scripts in s.
e2e::Result script(const e2e::Scratch& s, const std::string& name, const std::string& keys = "") {
  e2e::Run r;
  r.program = s.path("scripts/" + name);
  r.dir = s.dir();
  if (!keys.empty()) r.input = {{0, keys}};
  r.timeoutms = 240000;
  return e2e::run(r);
}

TEST(Scripts, DemoBuildsEveryProgramThenTestRunsBothBuilds) {
  e2e::Scratch s;
  standin(s);
  e2e::Result demo = script(s, "demo", "Q");
  EXPECT_FALSE(demo.timedout);
  EXPECT_EQ(demo.code, 3) << demo.out << demo.err;
  EXPECT_NE(demo.out.find("stand-in sports"), std::string::npos) << demo.out;
  for (const std::string& program : PROGRAMS) {
    EXPECT_TRUE(s.exists("build/bin/" + program)) << program;
  }

  // The demo's build has its tests switched off; scripts/test switches them on again.
  e2e::Result test = script(s, "test");
  EXPECT_FALSE(test.timedout);
  EXPECT_EQ(test.code, 0) << test.out << test.err;
  EXPECT_EQ(count(test.out, "100% tests passed, 0 tests failed out of 1"), 2) << test.out;
}

TEST(Scripts, TestFailsWhenABuildRunsNoTest) {
  e2e::Scratch s;
  standin(s);
  s.write("NOSANITIZEDTESTS", "");
  e2e::Result test = script(s, "test");
  EXPECT_FALSE(test.timedout);
  EXPECT_NE(test.code, 0) << test.out << test.err;
  EXPECT_EQ(count(test.out, "100% tests passed, 0 tests failed out of 1"), 1) << test.out;
}

}  // namespace
