// paths_test.cpp: tests of names and paths.
//
// Paths split into directory and name, names found without case, directories made and tested,
// one file seen under two names.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

TEST(Splitpath, Table) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"A.TSN", ".", "A.TSN"}, {"feed/A.TSN", "feed", "A.TSN"}, {"/A.TSN", "/", "A.TSN"},
      {"a/b/c", "a/b", "c"},   {"a//c", "a", "c"},              {"feed/", "feed", ""},
      {"", ".", ""},
  };
  for (const auto& c : cases) {
    std::string dir, name;
    splitpath(c.path, dir, name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(Resolvename, FindsNamesWithoutCase) {
  Scratch t;
  t.write("WIZARD.ALL", "odds");
  t.write("sub/Teams.Dat", "teams");
  t.write("x", "lower");
  t.write("X", "upper");
  InDir in(t.dir());

  EXPECT_EQ(resolvename("WIZARD.ALL"), "WIZARD.ALL");
  EXPECT_EQ(resolvename("wizard.all"), "WIZARD.ALL");
  EXPECT_EQ(resolvename("sub/TEAMS.DAT"), "sub/Teams.Dat");
  EXPECT_EQ(resolvename(t.dir() + "/sub/teams.dat"), t.dir() + "/sub/Teams.Dat");
  EXPECT_EQ(resolvename("x"), "x");  // the exact name wins
  EXPECT_EQ(resolvename("X"), "X");
  EXPECT_EQ(resolvename("new.out"), "new.out");
  EXPECT_EQ(resolvename("nodir/a.b"), "nodir/a.b");
  // The whole name must match: a longer one that begins with the name asked for is no match.
  EXPECT_EQ(resolvename("sub/teams"), "sub/teams");
  EXPECT_EQ(resolvename("sub/Teams.Dat.old"), "sub/Teams.Dat.old");

  File f;
  ASSERT_TRUE(f.open("Wizard.All", File::Read, false));
  char buf[8] = {};
  EXPECT_EQ(f.read(buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf), "odds");
  f.close();

  ASSERT_TRUE(f.open("wizard.all", File::Write, false));  // writes the existing file
  f.puts("new");
  ASSERT_TRUE(f.close());
  EXPECT_EQ(t.read("WIZARD.ALL"), "new");
  EXPECT_FALSE(t.exists("wizard.all"));

  EXPECT_TRUE(fileexists("wizard.all"));
  EXPECT_FALSE(fileexists("SUB/teams.dat"));  // only the last name goes without case
  EXPECT_TRUE(fileexists("sub/TEAMS.DAT"));
  EXPECT_TRUE(fileexists("sub"));
  EXPECT_FALSE(fileexists("new.out"));
  EXPECT_FALSE(fileexists("sub/teams"));
  ASSERT_EQ(symlink("gone", t.path("dangling").c_str()), 0);
  EXPECT_FALSE(fileexists("dangling"));  // a link counts by what it points to

  EXPECT_TRUE(removefile("wizard.ALL"));
  EXPECT_FALSE(t.exists("WIZARD.ALL"));
  EXPECT_FALSE(removefile("wizard.all"));
  EXPECT_FALSE(fileexists("wizard.all"));
}

TEST(Directories, MakeAndTest) {
  Scratch t;
  EXPECT_TRUE(makedir(t.path("DONE")));
  EXPECT_FALSE(makedir(t.path("DONE")));
  EXPECT_TRUE(isdirectory(t.path("DONE")));
  t.write("f", "");
  EXPECT_FALSE(isdirectory(t.path("f")));
  EXPECT_FALSE(isdirectory(t.path("missing")));
}

TEST(Samefile, SeesOneFileUnderTwoNames) {
  Scratch t;
  t.write("A.TXT", "a");
  t.write("B.TXT", "a");
  ASSERT_EQ(link(t.path("A.TXT").c_str(), t.path("HARD.TXT").c_str()), 0);
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.path("a.txt")));  // the name without case
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.path("HARD.TXT")));
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.dir() + "/./A.TXT"));
  EXPECT_FALSE(samefile(t.path("A.TXT"), t.path("B.TXT")));  // same bytes, another file
  EXPECT_FALSE(samefile(t.path("A.TXT"), t.path("MISSING")));
  // samepath also sees one file to be in two names that are not there yet.
  EXPECT_TRUE(samepath(t.path("A.TXT"), t.path("HARD.TXT")));
  EXPECT_TRUE(samepath(t.path("NEW"), t.dir() + "/./NEW"));
  EXPECT_FALSE(samepath(t.path("NEW"), t.path("new")));  // created as given, these are two
  EXPECT_FALSE(samepath(t.path("A.TXT"), t.path("MISSING")));
}
