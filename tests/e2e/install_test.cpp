// install_test.cpp: `cmake --install` of the build into a scratch DESTDIR.
//
// The build is installed as it stands (nothing is built anew) and the tree it leaves is checked:
// every program, manual page, unit, the log rotation file, the demo site and the README where it
// belongs and nothing else, the site as the source tree holds it (never what a run left in the
// source copy), and the two things the prefix given at install time decides: where the log
// rotation file goes and which programs the units start. That the demo day runs from such a tree
// is tests/e2e/installday_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::contains;
using testsupport::Scratch;
using testsupport::slurp;

const std::string BUILD = std::string(TEST_BIN_DIR) + "/..";
const std::string SOURCE = TEST_SOURCE_DIR;
const std::vector<std::string> PROGRAMS = {"sports",   "PAGEPACK", "ROWCYCLE", "ARCHPICK",
                                           "CLOCKHIT", "TICKGATE", "WEEKPICK", "PAGEVIEW",
                                           "sportsctl"};

// install(dest, prefix): cmake --install of the build with the prefix, DESTDIR=dest. Returns the
// run, for its exit code and output.
e2e::Result install(const Scratch& dest, const std::string& prefix) {
  e2e::Run r;
  r.program = CMAKE_COMMAND_PATH;
  r.args = {"--install", BUILD, "--prefix", prefix};
  r.dir = dest.dir();
  r.env = {{"DESTDIR", dest.dir()}};
  r.timeoutms = 60000;
  return e2e::run(r);
}

// files(dir): every file below dir, as paths relative to it, sorted.
std::set<std::string> files(const std::string& dir) {
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_directory()) found.insert(fs::relative(e.path(), dir).string());
  }
  return found;
}

// sitefiles(): the files of examples/site that the source tree holds (git's list, less git's own
// files); empty when git cannot tell.
std::set<std::string> sitefiles() {
  Scratch s;
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "git -C \"$1\" ls-files -z examples/site", "sh", SOURCE};
  r.dir = s.dir();
  e2e::Result got = e2e::run(r);
  std::set<std::string> names;
  if (got.code != 0) return names;
  std::istringstream in(got.out);
  for (std::string name; std::getline(in, name, '\0');) {
    if (fs::path(name).filename().string().rfind(".git", 0) == 0) continue;
    names.insert(name.substr(std::string("examples/site/").size()));
  }
  return names;
}

class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dest = new Scratch;
    e2e::Result r = install(*dest, "/usr");
    installed = r.code == 0;
    output = r.out + r.err;
  }
  static void TearDownTestSuite() {
    delete dest;
    dest = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed) << output; }
  static std::string at(const std::string& name) { return dest->path(name); }

  static Scratch* dest;
  static bool installed;
  static std::string output;
};
Scratch* Install::dest = nullptr;
bool Install::installed = false;
std::string Install::output;

TEST_F(Install, PutsEveryFileWhereItBelongsAndNothingElse) {
  std::set<std::string> expected = {
      "usr/share/man/man8/sports.8.gz",          "usr/lib/systemd/system/sports.service",
      "usr/lib/systemd/system/sports@.service",  "etc/logrotate.d/sports",
      "usr/share/doc/sports/README.md",
  };
  for (const std::string& p : PROGRAMS) {
    expected.insert("usr/bin/" + p);
    if (p != "sports") expected.insert("usr/share/man/man1/" + p + ".1.gz");
  }
  std::set<std::string> site = sitefiles();
  if (site.empty()) GTEST_SKIP() << "git cannot list the demo site's files: no checkout here";
  for (const std::string& f : site) expected.insert("usr/share/sports/site/" + f);
  EXPECT_EQ(files(dest->dir()), expected);
}

TEST_F(Install, InstallsTheFilesOfTheTreeAndTheBuildAsTheyAre) {
  struct Copy {
    std::string installed, from;
  };
  std::vector<Copy> copies = {
      {"usr/lib/systemd/system/sports.service", SOURCE + "/examples/systemd/sports.service"},
      {"usr/lib/systemd/system/sports@.service", SOURCE + "/examples/systemd/sports@.service"},
      {"etc/logrotate.d/sports", SOURCE + "/examples/logrotate/sports"},
      {"usr/share/doc/sports/README.md", SOURCE + "/README.md"},
      {"usr/share/man/man8/sports.8.gz", BUILD + "/man/sports.8.gz"},
  };
  for (const std::string& p : PROGRAMS) copies.push_back({"usr/bin/" + p, TEST_BIN_DIR "/" + p});
  for (const std::string& f : sitefiles()) {
    copies.push_back({"usr/share/sports/site/" + f, SOURCE + "/examples/site/" + f});
  }
  for (const Copy& c : copies) {
    EXPECT_EQ(slurp(at(c.installed)), slurp(c.from)) << c.installed;
  }
  for (const std::string& p : PROGRAMS) {
    struct stat st;
    ASSERT_EQ(stat(at("usr/bin/" + p).c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << p;
  }
  struct stat st;
  ASSERT_EQ(stat(at("usr/share/sports/site/BEEP.BAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "the site's files are data, run with /bin/sh";
}

// The prefix given at install time places the log rotation file (/etc only for /usr) and the
// programs the units start.
TEST(InstallPrefix, DecidesWhereTheLogRotationGoesAndWhatTheUnitsStart) {
  struct Case {
    std::string prefix, logrotate, units, execstart;
  };
  const Case cases[] = {
      {"/usr", "etc/logrotate.d/sports", "usr/lib/systemd/system", "ExecStart=/usr/bin/sports "},
      {"/usr/local", "usr/local/etc/logrotate.d/sports", "usr/local/lib/systemd/system",
       "ExecStart=/usr/local/bin/sports "},
      {"/opt/sports/", "opt/sports/etc/logrotate.d/sports", "opt/sports/lib/systemd/system",
       "ExecStart=/opt/sports/bin/sports "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    Scratch dest;
    e2e::Result r = install(dest, c.prefix);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(dest.read(c.logrotate), slurp(SOURCE + "/examples/logrotate/sports"));
    for (const char* unit : {"sports.service", "sports@.service"}) {
      std::string text = dest.read(c.units + "/" + unit);
      EXPECT_TRUE(contains(text, "\n" + c.execstart)) << unit << "\n" << text;
      EXPECT_EQ(testsupport::count(text, "ExecStart="), 1) << unit;
    }
  }
}

}  // namespace
