// manpages_test.cpp: the manual page of every program.
//
// The build fills in the templates of man/ and gzips them. Each page must lint clean with mandoc
// (no message at any level, style included) and render with man, carry the sections a reader
// looks for, show the version of the build, and list under EXIT STATUS every exit code that the
// program's help screen or the README gives, and the one its help itself ends with.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

using testsupport::contains;
using testsupport::onpath;
using testsupport::slurp;

const std::string MANDIR = std::string(TEST_BIN_DIR) + "/../man";

struct Page {
  const char* program;
  const char* file;            // the configured page in the build's man directory
  std::set<int> readmecodes;   // the exit codes the README gives
};

const std::vector<Page> PAGES = {
    {"sports", "sports.8", {0, 1, 2, 3, 4}},     {"PAGEPACK", "PAGEPACK.1", {0, 1, 2, 3}},
    {"ROWCYCLE", "ROWCYCLE.1", {0, 2}},       {"ARCHPICK", "ARCHPICK.1", {0, 1, 2, 3}},
    {"CLOCKHIT", "CLOCKHIT.1", {0, 1}},       {"TICKGATE", "TICKGATE.1", {0, 1}},
    {"WEEKPICK", "WEEKPICK.1", {0, 1, 2}},    {"PAGEVIEW", "PAGEVIEW.1", {0, 1, 2, 3}},
    {"sportsctl", "sportsctl.1", {0, 1, 2, 3}},
};

// section(page, name): the roff source of one section of the page, from its .SH line to the next;
// "" when the page has no such section.
std::string section(const std::string& page, const std::string& name) {
  std::string head = "\n.SH " + name + "\n";
  size_t at = page.find(head);
  if (at == std::string::npos) return "";
  size_t end = page.find("\n.SH ", at + head.size());
  return page.substr(at + head.size(), end == std::string::npos ? std::string::npos
                                                                 : end - at - head.size());
}

// listedcodes(page): the exit codes that the page's EXIT STATUS lists, each as the tag of a
// paragraph (".TP" and then ".B n").
std::set<int> listedcodes(const std::string& page) {
  std::set<int> codes;
  std::string status = section(page, "EXIT STATUS");
  std::regex tag("\\.TP\n\\.B ([0-9]+)\n");
  for (std::sregex_iterator it(status.begin(), status.end(), tag), end; it != end; ++it) {
    codes.insert(std::stoi((*it)[1]));
  }
  return codes;
}

// helpcodes(help): the exit codes a help screen names: "2 = Bad args", "0 if no trigger",
// "0 otherwise", "errorlevel=1".
std::set<int> helpcodes(const std::string& help) {
  std::set<int> codes;
  std::regex named("(?:^|[^0-9])([0-9]) (?:=|if|otherwise)|errorlevel=([0-9])");
  for (std::sregex_iterator it(help.begin(), help.end(), named), end; it != end; ++it) {
    codes.insert(std::stoi((*it)[1].matched ? (*it)[1].str() : (*it)[2].str()));
  }
  return codes;
}

TEST(ManPages, EveryPageListsEveryExitCodeOfItsHelpScreenAndTheReadme) {
  testsupport::Scratch s;
  for (const Page& p : PAGES) {
    SCOPED_TRACE(p.file);
    std::string page = slurp(MANDIR + "/" + p.file);
    ASSERT_FALSE(page.empty()) << "not built: " << MANDIR << "/" << p.file;
    e2e::Result help = e2e::runin(s, p.program, {"--help"});
    std::set<int> expected = p.readmecodes;
    std::set<int> named = helpcodes(help.out);
    expected.insert(named.begin(), named.end());
    expected.insert(help.code);
    std::set<int> listed = listedcodes(page);
    for (int code : expected) EXPECT_TRUE(listed.count(code)) << "exit code " << code;
  }
}

TEST(ManPages, EveryPageHasItsSectionsAndTheVersion) {
  for (const Page& p : PAGES) {
    SCOPED_TRACE(p.file);
    std::string page = slurp(MANDIR + "/" + p.file);
    EXPECT_TRUE(contains(page, "\"sports " SPORTS_VERSION "\"")) << "the version on the .TH line";
    EXPECT_TRUE(contains(section(page, "NAME"), std::string(p.program) + " \\- "));
    for (const char* name : {"SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "ENVIRONMENT",
                             "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(section(page, name), "") << name;
    }
    EXPECT_NE(section(page, "OPTIONS") + section(page, "ARGUMENTS"), "");
    EXPECT_TRUE(contains(section(page, "SYNOPSIS"), "\\-\\-version")) << "--version";
    if (std::string(p.program) == "sports") {
      EXPECT_NE(section(page, "CONSOLE KEYS"), "");
    }
    std::string env = section(page, "ENVIRONMENT");
    EXPECT_TRUE(contains(env, "NOTIFY_SOCKET")) << env;
    EXPECT_TRUE(contains(env, "TZ")) << env;
    EXPECT_FALSE(std::regex_search(page, std::regex("@[A-Z_]+@"))) << "a template field left";
  }
}

TEST(ManPages, EveryPageLintsCleanWithMandoc) {
  std::string mandoc = onpath("mandoc");
  if (mandoc.empty()) {
    GTEST_SKIP() << "mandoc is not installed (scripts/install-deps installs it)";
  }
  testsupport::Scratch s;
  for (const Page& p : PAGES) {
    SCOPED_TRACE(p.file);
    // -T lint reports every level, style included.
    e2e::Result r = e2e::runin(s, mandoc, {"-T", "lint", MANDIR + "/" + p.file});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
  }
}

TEST(ManPages, EveryInstalledPageRendersWithMan) {
  std::string man = onpath("man");
  if (man.empty()) GTEST_SKIP() << "man is not installed";
  testsupport::Scratch s;
  for (const Page& p : PAGES) {
    SCOPED_TRACE(p.file);
    e2e::Run run;
    run.program = man;
    // The gzipped page, as it is installed; --warnings shows what groff has to say about it.
    run.args = {"--warnings", "-E", "UTF-8", "-l", MANDIR + "/" + p.file + ".gz"};
    run.dir = s.dir();
    run.env = {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"LC_ALL", "C.UTF-8"}};
    e2e::Result r = e2e::run(run);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(contains(r.out, "EXIT STATUS")) << r.out;
    EXPECT_TRUE(contains(r.out, "sports " SPORTS_VERSION)) << r.out;
  }
}

}  // namespace
