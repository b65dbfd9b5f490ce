// journal_test.cpp: `sports` writing its console into the service manager's journal.
//
// The service manager connects standard output and error to the journal and names the stream in
// JOURNAL_STREAM ("DEVICE:INODE"). A file stands in for the stream here: the shell names it in
// the variable as the manager names its socket, and the file then holds exactly what the journal
// would be given. The journal keeps a line with a carriage return as binary data, so every line
// goes there as text, error lines at the error priority; anywhere else the bytes stay as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/scratch.h"

namespace {

// The shell that runs the program ("$@") with both outputs on JOURNAL, named in JOURNAL_STREAM
// when NAMED is yes, as the service manager starts a unit's program. The shell stays, holding
// the harness's outputs, so that the harness goes on typing the keys.
const char* const INTOJOURNAL = R"(: > JOURNAL
if [ "$NAMED" = yes ]; then JOURNAL_STREAM=$(stat -c %d:%i JOURNAL); export JOURNAL_STREAM; fi
"$@" >> JOURNAL 2>&1)";

// intojournal(s, named, args, keys): runs `sports` with args in s under the shell above; its
// journal is s's file JOURNAL.
e2e::Result intojournal(const e2e::Scratch& s, bool named, std::vector<std::string> args,
                        std::vector<e2e::Keys> keys = {}) {
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", INTOJOURNAL, "journal", e2e::bin("sports")};
  r.args.insert(r.args.end(), args.begin(), args.end());
  r.env = {{"NAMED", named ? "yes" : "no"}};
  r.dir = s.dir();
  r.input = std::move(keys);
  r.faketime = "@2026-05-14 10:30:00";  // out of the beep windows of /V3600
  return e2e::run(r);
}

// withoutbuild(text): the lines of text (each given back ended by an LF) less those that change
// from build to build and machine to machine (when it was compiled, the free memory).
std::string withoutbuild(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    // Into a file the console's lines begin with the CR of the line end before them.
    size_t from = !line.empty() && line[0] == '\r' ? 1 : 0;
    if (line.compare(from, 9, "Compiled ") == 0 || line.compare(from, 9, "Coreleft=") == 0) {
      continue;
    }
    out += line + "\n";
  }
  return out;
}

const std::string STATUS = "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";

TEST(Journal, TheConsoleGoesIntoTheJournalAsTextLines) {
  e2e::Site site;
  site.s.write("feed/S1.TSN", "BC-XXX;\r");
  e2e::Result r = intojournal(site.s, true, {"/Pfeed", "/V3600"}, {{1500, "Q"}});
  EXPECT_EQ(r.code, 0) << r.err;
  std::string journal = site.s.read("JOURNAL");
  EXPECT_EQ(journal.find('\r'), std::string::npos) << journal;
  // The clock runs: the status line of the turn that took the Q shows the second it came in.
  size_t quit = journal.rfind("\nGoodbye.");
  ASSERT_NE(quit, std::string::npos) << journal;
  const std::string later = journal.substr(quit - 2, 2);
  EXPECT_TRUE(later >= "00" && later <= "05") << later;
  EXPECT_EQ(withoutbuild(journal),
            "SPORTS Pager Service (c) 2026 Pager Co.\n"
            "Using feed for path.\n"
            "Interval set to 3600 seconds.\n"
            "creating PROCESSED directory...\n"
            "Creating feed/DONE....\n"
            "Reading team data\n" +
                STATUS + "10:30:00\n"
                "opening  feed/S1.TSN....reading...closing...deleting...done.\n" +
                STATUS + "10:30:" + later + "\n"
                "Goodbye.\n");
}

// The lines that report an error (a bad switch; the team file that is not there, on standard
// error) are at the error priority.
TEST(Journal, ErrorLinesAreAtTheErrorPriority) {
  e2e::Site site;
  e2e::Result r = intojournal(site.s, true, {"/Vx"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(withoutbuild(site.s.read("JOURNAL")),
            "SPORTS Pager Service (c) 2026 Pager Co.\n"
            "<3>Bad interval:/Vx (seconds from 1 to 32767)\n"
            "<3>Try SPORTS /? for options\n");

  std::remove(site.s.path("TEAMS.DAT").c_str());
  r = intojournal(site.s, true, {"/Pfeed", "/V3600"});
  EXPECT_EQ(r.code, 1);
  std::string journal = site.s.read("JOURNAL");
  EXPECT_EQ(journal.substr(journal.rfind("Reading")),
            "Reading team data\n<3>Could not open TEAMS.DAT for team info.\n");
}

// A stream that is not the one named, or no name at all: the console's bytes as they stand.
TEST(Journal, AnywhereElseTheBytesStay) {
  e2e::Site site;
  e2e::Result r = intojournal(site.s, false, {"/Vx"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(withoutbuild(site.s.read("JOURNAL")),
            "SPORTS Pager Service (c) 2026 Pager Co.\n"
            "\rBad interval:/Vx (seconds from 1 to 32767)\n"
            "\rTry SPORTS /? for options\n"
            "\r\n");
}

}  // namespace
