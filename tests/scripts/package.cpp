// package.cpp: scripts/package and the Debian package it builds.
//
// The package is built once, in SetUpTestSuite, from a clean build of its own (the script's), and
// each test below checks one side of it with dpkg-deb: that it holds the install tree of this
// build (tests/e2e/install_test.cpp checks that tree) and Debian's copyright and changelog, with
// root's ownership and the README compressed; its control fields, the version and the run-time
// dependencies alone; its maintainer scripts, which make the account, start nothing, and stop
// the sites on removal; and, where lintian is installed, that lintian finds no error and the
// README gives a reason for every warning. Two more builds, from a copy of the tree elsewhere
// without its git history, show the package reproducible: with the commit's date as
// SOURCE_DATE_EPOCH the same package byte for byte, the banner showing that date; with no
// commit date, a banner of the day of the build. It is one CTest test of its own
// (tests/CMakeLists.txt); what the scripts do under a running service manager is the test of
// tests/scripts/servicemanager.sh.
#include <gtest/gtest.h>

#include <ctime>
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
  // The README is documentation of more than 4 KB: Debian ships it compressed.
  ASSERT_EQ(expected.erase("usr/share/doc/sports/README.md"), 1u);
  expected.insert("usr/share/doc/sports/README.md.gz");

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

// commands(script): the lines of a script that are not comments nor the text of a here
// document (a message), trimmed.
std::vector<std::string> commands(const std::string& script) {
  std::vector<std::string> rows;
  std::string heredoc;  // the word that ends the here document being skipped
  for (const std::string& row : lines(script)) {
    if (!heredoc.empty()) {
      if (row == heredoc) heredoc.clear();
      continue;
    }
    size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos || row[first] == '#') continue;
    rows.push_back(row.substr(first));
    size_t here = row.find("<<");
    if (here != std::string::npos) heredoc = row.substr(here + 2);
  }
  return rows;
}

// The scripts make the account and tell systemd of the units; the prerm stops the running sites
// when the package is removed, a purge forgets their enablement links, and an upgrade restarts
// those that run. Nothing is ever enabled or started, and no account or site file is removed.
TEST_F(Package, ScriptsMakeTheAccountStartNothingAndStopTheSitesOnRemoval) {
  std::string postinst = control("postinst");
  std::string prerm = control("prerm");
  std::string postrm = control("postrm");
  EXPECT_TRUE(contains(postinst, "adduser --system --group --quiet --home /srv/sports "
                                 "--no-create-home sports"))
      << postinst;
  // Every call of the service manager, by script: a unit is stopped or restarted the way
  // Debian's helpers do it (deb-systemd-invoke, which asks policy-rc.d first).
  const std::vector<std::pair<std::string, std::vector<std::string>>> calls = {
      {postinst,
       {"systemctl --system daemon-reload >/dev/null || true",
        "deb-systemd-invoke try-restart sports.service 'sports@*.service' >/dev/null || true"}},
      {prerm, {"deb-systemd-invoke stop sports.service 'sports@*.service' >/dev/null || true"}},
      {postrm, {"systemctl --system daemon-reload >/dev/null || true"}}};
  for (const auto& [script, allowed] : calls) {
    std::vector<std::string> made;
    for (const std::string& row : commands(script)) {
      if (row.rfind("systemctl", 0) == 0 || row.rfind("deb-systemd", 0) == 0) made.push_back(row);
      for (const char* never : {"enable", "deluser", "delgroup", "userdel", "groupdel", "rm -r",
                                "/srv/sports/"}) {
        EXPECT_FALSE(contains(row, never)) << never << " in\n" << script;
      }
    }
    EXPECT_EQ(made, allowed) << script;
  }
  // The stop is for a removal only, the restart for an upgrade only.
  EXPECT_TRUE(contains(prerm, "if [ \"$1\" = remove ]")) << prerm;
  EXPECT_TRUE(contains(postinst, "if [ \"$1\" = configure ] && [ -n \"$2\" ]; then\n"
                                 "    deb-systemd-invoke try-restart"))
      << postinst;
  // The one file a script removes: a link of /etc/systemd/system to one of the package's units.
  for (const std::string& row : commands(postrm)) {
    if (row.rfind("rm ", 0) == 0) {
      EXPECT_EQ(row, "rm -f \"$link\" ;;") << postrm;
    }
  }
  EXPECT_EQ(control("preinst"), "");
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

// elsewhere(): the tree copied to another place, without its git history and without what
// builds left in it: the same commit, with no commit date to be had. Made once; removed at exit.
const std::string& elsewhere() {
  static Scratch tree;
  static bool copied = false;
  if (!copied) {
    for (const auto& e : fs::directory_iterator(TEST_SOURCE_DIR)) {
      std::string name = e.path().filename().string();
      if (name == ".git" || name.rfind("build", 0) == 0 || name == "demo-run") continue;
      fs::copy(e.path(), fs::path(tree.dir()) / name, fs::copy_options::recursive);
    }
    copied = true;
  }
  return tree.dir();
}

// packageelsewhere(out, epoch): scripts/package of the copy into out, with SOURCE_DATE_EPOCH
// set to epoch, or unset when epoch is ""; the path of the package, "" when the build failed.
std::string packageelsewhere(const Scratch& out, const std::string& epoch) {
  std::vector<std::string> args = {"-u", "SOURCE_DATE_EPOCH"};
  if (!epoch.empty()) args.push_back("SOURCE_DATE_EPOCH=" + epoch);
  args.insert(args.end(), {"JOBS=4", elsewhere() + "/scripts/package", out.dir()});
  e2e::Result r = run(out.dir(), "/usr/bin/env", args);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  return r.code == 0 && !lines(r.out).empty() ? lines(r.out).back() : "";
}

// banner(deb): the build date and time that the banner of the package's sports shows
// ("Jan  3 2027 at 09:09:10"), "" when there is none.
std::string banner(const std::string& deb) {
  Scratch x;
  run(x.dir(), onpath("dpkg-deb"), {"-x", deb, x.dir()});
  std::string program = slurp(x.path("usr/bin/sports"));
  size_t at = program.find("Compiled ");
  if (at == std::string::npos) return "";
  at += 9;
  return program.substr(at, program.find('\n', at) - at);
}

// compiled(t, utc): the time t as the compiler's __DATE__ " at " __TIME__ show it, in UTC (as
// under SOURCE_DATE_EPOCH) or in local time.
std::string compiled(time_t t, bool utc) {
  struct tm parts;
  if (utc) {
    gmtime_r(&t, &parts);
  } else {
    localtime_r(&t, &parts);
  }
  char text[64];
  std::strftime(text, sizeof text, "%b %e %Y at %H:%M:%S", &parts);
  return text;
}

// Two builds of one commit, in two places, give the same package byte for byte, and its banner
// shows the commit's date: the suite's package, built in the tree with the date taken from git,
// and one built in the copy with that date given.
TEST_F(Package, TheSameCommitBuildsTheSamePackage) {
  std::vector<std::string> date =
      lines(run(out->dir(), "/bin/sh",
                {"-c", "git -C '" TEST_SOURCE_DIR "' log -1 --format=%ct 2>/dev/null"})
                .out);
  if (date.empty()) GTEST_SKIP() << "the tree is not a git checkout: there is no commit date";
  Scratch again;
  std::string second = packageelsewhere(again, date[0]);
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(slurp(deb) == slurp(second)) << "the packages differ: diffoscope " << deb << " "
                                           << second;
  EXPECT_EQ(banner(deb), compiled(std::stol(date[0]), true));
}

// A tree with no commit date (a copy, an unpacked archive) builds a banner of the day and time
// of the build, as a build by hand does.
TEST_F(Package, NoCommitDateKeepsTheTimeOfTheBuild) {
  time_t before = std::time(nullptr);
  Scratch again;
  std::string built = packageelsewhere(again, "");
  time_t after = std::time(nullptr);
  ASSERT_FALSE(built.empty());
  std::string shown = banner(built);
  bool between = false;
  for (time_t t = before; t <= after; ++t) between = between || shown == compiled(t, false);
  EXPECT_TRUE(between) << shown << " is not between " << compiled(before, false) << " and "
                       << compiled(after, false);
}

}  // namespace
