// installday_test.cpp: the demo site's day, run from an installed tree.
//
// The build is installed into a scratch DESTDIR with the prefix /usr (`cmake --install`, nothing
// built anew), and the day test (tests/e2e/siteday_test.cpp) runs there: the programs of the
// installed usr/bin, with nothing of the source or the build tree on the PATH (SITEDAY_BIN), on a copy of
// the installed usr/share/sports/site (SITEDAY_SITE). It is one CTest test of its own
// (tests/CMakeLists.txt), as long as the day.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::Scratch;

TEST(InstalledDay, TheDemoDayRunsFromTheInstalledProgramsAndSite) {
  Scratch dest;
  e2e::Run install;
  install.program = CMAKE_COMMAND_PATH;
  install.args = {"--install", std::string(TEST_BIN_DIR) + "/..", "--prefix", "/usr"};
  install.dir = dest.dir();
  install.env = {{"DESTDIR", dest.dir()}};
  install.timeoutms = 60000;
  e2e::Result r = e2e::run(install);
  ASSERT_EQ(r.code, 0) << r.out << r.err;

  e2e::Run day;
  day.program = SITEDAY_PATH;
  day.dir = dest.dir();
  day.env = {{"SITEDAY_BIN", dest.path("usr/bin")},
             {"SITEDAY_SITE", dest.path("usr/share/sports/site")},
             {"PATH", "/usr/bin:/bin"}};
  day.timeoutms = 900 * 1000;
  r = e2e::run(day);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_FALSE(r.timedout);
}

}  // namespace
