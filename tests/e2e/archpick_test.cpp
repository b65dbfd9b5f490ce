// archpick_test.cpp: ARCHPICK run whole over groups of files, its copies compared byte for byte.
//
// Each test writes a group of files into a scratch directory and runs the built tool there run
// after run: which file each run matched, what it copied where, and what it left of the files'
// delivered marks and permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

const std::string BANNER = "ARCHPICK 1.0  Archive-bit file picker\n\r";

// archpick(s, args): one run of ARCHPICK in s.
e2e::Result archpick(const e2e::Scratch& s, const std::vector<std::string>& args) {
  return e2e::runin(s, "ARCHPICK", args);
}

// matched(name): the whole console output of a run that delivered name.
std::string matched(const std::string& name) { return BANNER + "Matched " + name + "\n\r"; }

const std::string RESET = "Resetting to top...\n\r";

// Three runs deliver the files in order; the fourth resets and delivers the first again, the fifth
// the second. Hidden files are never candidates, a read-only one is and stays read-only.
TEST(Archpick, FiveRunsCycleThroughTheGroup) {
  e2e::Scratch s;
  s.write("ALPHA.TXT", "first\r\n");
  s.write("BRAVO.TXT", "second\r\n");
  s.write("CHARLIE.TXT", "third\r\n");
  s.write(".AARDVARK.TXT", "hidden\r\n");
  s.write("OTHER.DAT", "not in the mask\r\n");
  ASSERT_EQ(chmod(s.path("BRAVO.TXT").c_str(), 0444), 0);

  struct Expect {
    std::string out;
    std::string copy;
  };
  const std::vector<Expect> runs = {
      {matched("ALPHA.TXT"), "first\r\n"},
      {matched("BRAVO.TXT"), "second\r\n"},
      {matched("CHARLIE.TXT"), "third\r\n"},
      {BANNER + RESET + "Matched ALPHA.TXT\n\r", "first\r\n"},
      {matched("BRAVO.TXT"), "second\r\n"},
  };
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    e2e::Result r = archpick(s, {"*.txt", "OUT.DAT"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, runs[i].out);
    EXPECT_EQ(s.read("OUT.DAT"), runs[i].copy);
  }
  struct stat st;
  ASSERT_EQ(stat(s.path("BRAVO.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(s.read("BRAVO.TXT"), "second\r\n");
  EXPECT_EQ(s.read(".AARDVARK.TXT"), "hidden\r\n");
}

// A file written again is due again and takes its place in the order of the pending files.
TEST(Archpick, RewrittenFileIsDueAgain) {
  e2e::Scratch s;
  s.write("A.TXT", "a1");
  s.write("B.TXT", "b1");
  s.write("C.TXT", "c1");
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("A.TXT"));
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("B.TXT"));
  s.write("A.TXT", "a2 rewritten");
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("A.TXT"));
  EXPECT_EQ(s.read("OUT"), "a2 rewritten");
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("C.TXT"));
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, BANNER + RESET + "Matched A.TXT\n\r");
}

// Names sort by their bytes, so capitals come before small letters.
TEST(Archpick, ByteOrderOfNames) {
  e2e::Scratch s;
  s.write("b.pag", "b");
  s.write("A.PAG", "A");
  s.write("Z.PAG", "Z");
  s.write("a.pag", "a");
  std::string order;
  for (int i = 0; i < 4; ++i) {
    e2e::Result r = archpick(s, {"*.PAG", "OUT"});
    EXPECT_EQ(r.code, 0);
    order += s.read("OUT");
  }
  EXPECT_EQ(order, "AZab");
}

// The copy is byte for byte, replaces an existing file, and goes into a directory under the
// file's own name.
TEST(Archpick, CopiesByteForByte) {
  e2e::Scratch s;
  const std::string bytes = std::string("line\r\nlf\ncr\r\x1a", 13) + std::string(1, '\0') + "\xff";
  s.write("BOX01.OUT", bytes);
  s.write("BOX02.OUT", "two");
  s.write("DEST.TXT", "a longer file that was there before");
  s.write("SENT/keep", "");

  EXPECT_EQ(archpick(s, {"BOX*.OUT", "DEST.TXT"}).code, 0);
  EXPECT_EQ(s.read("DEST.TXT"), bytes);

  EXPECT_EQ(archpick(s, {"BOX*.OUT", "SENT"}).code, 0);
  EXPECT_EQ(s.read("SENT/BOX02.OUT"), "two");
  EXPECT_EQ(s.list("SENT"), (std::vector<std::string>{"BOX02.OUT", "keep"}));
}

// A copy that fails is said and answered with 3, and the file stays due: the next run sends it.
TEST(Archpick, FailedCopyLeavesTheFileDue) {
  e2e::Scratch s;
  s.write("A.TXT", "a");
  s.write("B.TXT", "b");
  std::vector<std::string> dests = {"NODIR/OUT"};
  if (access("/dev/full", W_OK) == 0) dests.push_back("/dev/full");  // a full disk
  for (const std::string& dest : dests) {
    e2e::Result r = archpick(s, {"*.TXT", dest});
    EXPECT_EQ(r.code, 3) << dest;
    EXPECT_EQ(r.out, matched("A.TXT") + "Could not copy A.TXT to " + dest + "\n\r");
  }
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("A.TXT"));
  EXPECT_EQ(s.read("OUT"), "a");
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("B.TXT"));
}

// Files whose mark this user may not write (another user's) are handled as on a file system
// without marks: said once, nothing copied, answer 2. Run as the user nobody over root's files.
TEST(Archpick, FilesWhoseMarkMayNotBeWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  e2e::Scratch s;
  s.write("A.TXT", "a");
  s.write("B.TXT", "b");
  ASSERT_EQ(chmod(s.dir().c_str(), 0755), 0);
  e2e::Run run;
  run.program = "/usr/bin/setpriv";
  run.args = {"--reuid=65534", "--regid=65534", "--clear-groups", e2e::bin("ARCHPICK"), "*.TXT",
              "/dev/null"};
  run.dir = s.dir();
  for (int i = 0; i < 2; ++i) {
    e2e::Result r = e2e::run(run);
    if (r.code == 127) GTEST_SKIP() << "cannot run as nobody: " << r.err;
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, matched("A.TXT") + "Cannot keep the archive mark of A.TXT: " +
                         std::strerror(EACCES) + "\n\r");
  }
}

// A destination that is the picked file itself (its directory, or its name in another case) is
// refused as DOS refused it: the file is left untouched, stays delivered, and the group moves on.
TEST(Archpick, CopyOntoItselfIsRefused) {
  e2e::Scratch s;
  s.write("A.TXT", "a");
  s.write("B.TXT", "b");
  s.write("IN/C.TXT", "c");
  EXPECT_EQ(archpick(s, {"*.TXT", "."}).out, matched("A.TXT"));
  EXPECT_EQ(archpick(s, {"*.TXT", "b.txt"}).out, matched("B.TXT"));
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, BANNER + RESET + "Matched A.TXT\n\r");
  EXPECT_EQ(s.read("OUT"), "a");
  EXPECT_EQ(s.read("A.TXT"), "a");
  EXPECT_EQ(s.read("B.TXT"), "b");
  EXPECT_EQ(archpick(s, {"IN/*.TXT", "IN"}).out, matched("C.TXT"));
  EXPECT_EQ(archpick(s, {"IN/*.TXT", "IN"}).out, BANNER + RESET + "Matched C.TXT\n\r");
  EXPECT_EQ(s.list("IN"), std::vector<std::string>{"C.TXT"});
}

// A name's bytes that are not printable reach the console escaped.
TEST(Archpick, UnprintableBytesOfANameAreShownEscaped) {
  e2e::Scratch s;
  s.write("A\r\x1b[2J.TXT", "a");
  e2e::Result r = archpick(s, {"*.TXT", "OUT"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, matched("A\\x0D\\x1B[2J.TXT"));
  EXPECT_EQ(s.read("OUT"), "a");
}

// A mask with a directory finds the files there and marks and copies those same files.
TEST(Archpick, MaskWithDirectory) {
  e2e::Scratch s;
  s.write("IN/A.TXT", "in a");
  s.write("IN/B.TXT", "in b");
  s.write("A.TXT", "here a");
  EXPECT_EQ(archpick(s, {"IN/*.TXT", "OUT"}).out, matched("A.TXT"));
  EXPECT_EQ(s.read("OUT"), "in a");
  EXPECT_EQ(archpick(s, {"IN/*.TXT", "OUT"}).out, matched("B.TXT"));
  EXPECT_EQ(s.read("OUT"), "in b");
  // The file of the same name here was neither copied nor marked: it is still the first due.
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("A.TXT"));
  EXPECT_EQ(s.read("OUT"), "here a");
}

// Nothing matches: the answer is 1 and no file's mark changes.
TEST(Archpick, NoMatch) {
  e2e::Scratch s;
  s.write("A.TXT", "a");
  s.write(".HIDDEN.XYZ", "h");
  s.write("DIR.XYZ/x", "");
  for (const char* mask : {"*.XYZ", "NODIR/*.TXT", ""}) {
    SCOPED_TRACE(mask);
    e2e::Result r = archpick(s, {mask, "OUT"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, BANNER + "No matches found!\n\r");
    EXPECT_FALSE(s.exists("OUT"));
  }
  EXPECT_EQ(archpick(s, {"*.TXT", "OUT"}).out, matched("A.TXT"));
}

// On a file system without user extended attributes the mark cannot be kept: the tool says so
// once, copies nothing and answers 2. The run takes place in a private mount namespace over a
// RAM file system, which has no extended attributes; where that cannot be set up, the test is
// skipped.
TEST(Archpick, FileSystemWithoutExtendedAttributes) {
  e2e::Scratch s;
  s.write("mnt/.keep", "");
  const std::string script =
      "mount -t ramfs none mnt 2>/dev/null || exit 77\n"
      "cd mnt && printf a > A.TXT && printf b > B.TXT || exit 76\n"
      "\"$0\" '*.TXT' OUT\n"
      "rc=$?\n"
      "[ -e OUT ] && echo ' copied'\n"
      "exit $((rc + 10))\n";
  e2e::Run run;
  run.program = "/usr/bin/unshare";
  run.args = {"-m", "/bin/sh", "-c", script, e2e::bin("ARCHPICK")};
  run.dir = s.dir();
  e2e::Result r = e2e::run(run);
  if (r.code == 77 || r.code == 127 || r.code == 1) {
    GTEST_SKIP() << "no private mount namespace with ramfs here: " << r.err;
  }
  EXPECT_EQ(r.code, 12) << "ARCHPICK's exit code plus 10";
  EXPECT_EQ(r.out, matched("A.TXT") +
                       "Cannot keep the archive mark of A.TXT: its file system does not allow "
                       "user extended attributes\n\r");
}

}  // namespace
