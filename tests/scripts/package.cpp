// package.cpp: scripts/package and the Debian package it builds.
//
// The package is built once, in SetUpTestSuite, from a clean build of its own (the script's), and
// each test below checks one side of it with dpkg-deb: that it holds the install tree of this
// build (tests/e2e/install_test.cpp checks that tree) and Debian's copyright and changelog, with
// root's ownership; its control fields, the version and the run-time dependencies alone; its
// maintainer scripts, which make the account and start nothing; and, where lintian is installed,
// that lintian finds no error and the README gives a reason for every warning. It is one CTest
// test of its own (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::contains;
using testsupport::onpath;
using testsupport::Scratch;
using testsupport::slurp;

// run(dir, program, args): runs a program of the machine in dir; a package build may take a while.
e2e::Result run(const std::string& dir, const std::string& program,
                std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
  e2e::Run r;
  r.program = program;
  r.args = std::move(args);
  r.dir = dir;
  r.env = std::move(env);
  r.timeoutms = 600 * 1000;
  return e2e::run(r);
}

// lines(text): the lines of a text, without their line feeds.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (onpath("dpkg-deb").empty() || onpath("dpkg-shlibdeps").empty()) return;
    out = new Scratch;
    e2e::Result r = run(out->dir(), TEST_SOURCE_DIR "/scripts/package", {out->dir()},
                        {{"JOBS", "4"}});
    built = r.code;
    said = r.out + r.err;
    deb = lines(r.out).empty() ? "" : lines(r.out).back();
  }
  static void TearDownTestSuite() {
    delete out;
    out = nullptr;
  }
  void SetUp() override {
    if (!out) GTEST_SKIP() << "dpkg-dev is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(built, 0) << said;
    ASSERT_TRUE(fs::is_regular_file(deb)) << said;
  }
  // dpkg(args): dpkg-deb with args, on the package.
  static e2e::Result dpkg(std::vector<std::string> args) {
    args.push_back(deb);
    return run(out->dir(), onpath("dpkg-deb"), args);
  }
  // field(name): one field of the package's control file.
  static std::string field(const std::string& name) {
    e2e::Result r = run(out->dir(), onpath("dpkg-deb"), {"-f", deb, name});
    return lines(r.out).empty() ? "" : lines(r.out).front();
  }
  // control(name): one file of the package's control archive.
  static std::string control(const std::string& name) {
    return run(out->dir(), onpath("dpkg-deb"), {"-I", deb, name}).out;
  }

  static Scratch* out;
  static int built;
  static std::string said;
  static std::string deb;
};
Scratch* Package::out = nullptr;
int Package::built = -1;
std::string Package::said;
std::string Package::deb;

TEST_F(Package, IsNamedForTheVersionAndTheArchitecture) {
  std::string arch = lines(run(out->dir(), "/bin/sh", {"-c", "dpkg --print-architecture"}).out)[0];
  EXPECT_EQ(fs::path(deb).filename().string(), "sports_" SPORTS_VERSION "_" + arch + ".deb");
  EXPECT_EQ(field("Package"), "sports");
  EXPECT_EQ(field("Version"), SPORTS_VERSION);
  EXPECT_EQ(field("Architecture"), arch);
}

TEST_F(Package, HoldsTheInstallTreeAndDebiansDocsOwnedByRoot) {
  // The install tree of this build, as `cmake --install` with the prefix /usr makes it.
  Scratch tree;
  e2e::Result r = run(tree.dir(), CMAKE_COMMAND_PATH,
                      {"--install", TEST_BIN_DIR "/..", "--prefix", "/usr"}, {{"DESTDIR", tree.dir()}});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  std::set<std::string> expected = {"usr/share/doc/sports/copyright",
                                    "usr/share/doc/sports/changelog.gz"};
  for (const auto& e : fs::recursive_directory_iterator(tree.dir())) {
    if (!e.is_directory()) expected.insert(fs::relative(e.path(), tree.dir()).string());
  }

  std::set<std::string> held;
  for (const std::string& row : lines(dpkg({"-c"}).out)) {
    // "-rwxr-xr-x root/root     88224 2027-01-03 06:52 ./usr/bin/ARCHPICK"
    std::istringstream in(row);
    std::string mode, owner, size, date, time, path;
    in >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << row;
    if (mode[0] == 'd') continue;
    path = path.substr(2);
    held.insert(path);
    bool program = path.rfind("usr/bin/", 0) == 0;
    EXPECT_EQ(mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << row;
  }
  EXPECT_EQ(held, expected);
}

TEST_F(Package, DependsOnTheRunTimeLibrariesAndAdduserAlone) {
  std::set<std::string> names;
  std::istringstream in(field("Depends"));
  for (std::string dep; std::getline(in, dep, ',');) {
    std::istringstream words(dep);
    std::string name;
    words >> name;
    names.insert(name);
  }
  // The C library, the C++ runtime and libgcc (its unwinder) that dpkg-shlibdeps finds in the
  // programs, and adduser for the postinst.
  for (const std::string& name : names) {
    EXPECT_TRUE(name == "libc6" || name == "libstdc++6" || name == "libgcc-s1" || name == "adduser")
        << name;
  }
  EXPECT_TRUE(names.count("libc6") && names.count("libstdc++6") && names.count("adduser"));
  for (const char* none : {"Pre-Depends", "Recommends", "Suggests"}) EXPECT_EQ(field(none), "");
  EXPECT_EQ(control("conffiles"), "/etc/logrotate.d/sports\n");
}

TEST_F(Package, MakesTheAccountAndStartsOrRemovesNothing) {
  std::string postinst = control("postinst");
  std::string postrm = control("postrm");
  EXPECT_TRUE(contains(postinst, "adduser --system --group --quiet --home /srv/sports "
                                 "--no-create-home sports"))
      << postinst;
  for (const std::string& script : {postinst, postrm}) {
    std::string commands;  // the script without its comments
    for (const std::string& row : lines(script)) {
      if (row.find_first_not_of(' ') != std::string::npos && row[row.find_first_not_of(' ')] != '#') {
        commands += row + "\n";
      }
    }
    for (const char* never : {"enable", "start", "restart", "deb-systemd-invoke", "deluser",
                              "delgroup", "userdel", "rm ", "/srv/sports/"}) {
      EXPECT_FALSE(contains(commands, never)) << never << " in\n" << script;
    }
  }
  EXPECT_EQ(control("preinst"), "");
  EXPECT_EQ(control("prerm"), "");
}

TEST_F(Package, LintianFindsNoErrorAndTheReadmeExplainsEveryWarning) {
  std::string lintian = onpath("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is not installed (scripts/install-deps installs it)";
  e2e::Result r = run(out->dir(), lintian, {deb});
  std::string readme = slurp(TEST_SOURCE_DIR "/README.md");
  for (const std::string& row : lines(r.out)) {
    EXPECT_NE(row.rfind("E: ", 0), 0u) << row;
    if (row.rfind("W: ", 0) == 0) {
      // "W: sports: tag-name [where]"
      std::istringstream in(row);
      std::string severity, package, tag;
      in >> severity >> package >> tag;
      EXPECT_TRUE(contains(readme, "`" + tag + "`")) << "no reason in the README for " << row;
    }
  }
  EXPECT_EQ(r.code, 0) << r.out << r.err;  // it fails on errors only
}

}  // namespace
