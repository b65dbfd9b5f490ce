// rowcycle_test.cpp: ROWCYCLE run whole, its track file, destination and console checked byte for byte.
//
// Each test writes a source and, where it matters, a track file into a scratch directory, runs the
// built tool there again and again, and compares what every run left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

const std::string BANNER = "ROWCYCLE 1.0  Line rotator\n\r";

// rowcycle(s, args): one run of ROWCYCLE in s.
e2e::Result rowcycle(const e2e::Scratch& s, const std::vector<std::string>& args) {
  return e2e::runin(s, "ROWCYCLE", args);
}

// success(len, pos, wrapcount): the whole console output of a run that copied a line.
std::string success(size_t len, long pos, long wrapcount) {
  return BANNER + "Success! len=" + std::to_string(len) + ", pos=" + std::to_string(pos) +
         ", wrapcount=" + std::to_string(wrapcount) + "\r\n";
}

std::string trackbytes(long pos, long wrapcount) {
  return std::to_string(pos) + "\r\n" + std::to_string(wrapcount) + "\r\n";
}

// What one run must deliver and leave in the track file.
struct Step {
  std::string dest;
  long pos;
  long wrapcount;
};

struct Rotation {
  const char* name;
  std::string source;
  std::vector<Step> steps;
};

class RowcycleRotation : public ::testing::TestWithParam<Rotation> {};

// Run after run from a fresh start: the line, the console line and the track file's bytes.
TEST_P(RowcycleRotation, DeliversEachLineInTurnAndWraps) {
  const Rotation& rot = GetParam();
  e2e::Scratch s;
  s.write("SOURCE.TXT", rot.source);
  s.write("DEST.TXT", "left over from before");
  for (size_t i = 0; i < rot.steps.size(); ++i) {
    const Step& step = rot.steps[i];
    SCOPED_TRACE("run " + std::to_string(i + 1));
    e2e::Result r = rowcycle(s, {"TRACK.DAT", "SOURCE.TXT", "DEST.TXT"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, success(step.dest.size(), step.pos, step.wrapcount));
    EXPECT_EQ(s.read("DEST.TXT"), step.dest);
    EXPECT_EQ(s.read("TRACK.DAT"), trackbytes(step.pos, step.wrapcount));
  }
}

const std::string k600(600, 'L');

INSTANTIATE_TEST_SUITE_P(
    Sources, RowcycleRotation,
    ::testing::Values(
        // CR LF, LF, a blank line, CR CR LF, and a last line with its line end: the run that
        // reads the last line wraps, and the next one starts again at the top.
        Rotation{"MixedLineEnds",
                 "alpha\r\nbeta\n\ngamma\r\r\ndelta\n",
                 {{"alpha", 7, 0},
                  {"beta", 13, 0},
                  {"gamma", 21, 0},
                  {"delta", 0, 1},
                  {"alpha", 7, 1},
                  {"beta", 13, 1}}},
        // Only a blank first line is ever delivered; a last line without a line end comes whole.
        Rotation{"BlankFirstLineAndNoFinalLineEnd",
                 "\r\n\r\nfirst\rsecond",
                 {{"", 4, 0}, {"first", 10, 0}, {"second", 0, 1}, {"", 4, 1}}},
        // A 600-character line is cut to its first 500, and the position moves past all of it.
        Rotation{"LongLine",
                 k600 + "\r\nshort\r\n",
                 {{k600.substr(0, 500), 602, 0}, {"short", 0, 1}, {k600.substr(0, 500), 602, 1}}},
        // An empty source gives an empty destination and a wrap on every run.
        Rotation{"EmptySource", "", {{"", 0, 1}, {"", 0, 2}, {"", 0, 3}}},
        // Bytes that are not line ends pass through as they are.
        Rotation{"OtherBytesKept",
                 std::string("a\tb\x1a\xff", 5) + std::string(1, '\0') + "z\n",
                 {{std::string("a\tb\x1a\xff", 5) + std::string(1, '\0') + "z", 0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The track file as a site may have left it: each line read as a number on its own.
struct TrackCase {
  const char* name;
  std::string track;
  std::string dest;
  long pos;
  long wrapcount;
};

class RowcycleTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(RowcycleTrack, StartsWhereTheTrackFileSays) {
  const TrackCase& c = GetParam();
  e2e::Scratch s;
  s.write("SOURCE.TXT", "abcdef\r\nxyz\r\n");
  s.write("TRACK.DAT", c.track);
  e2e::Result r = rowcycle(s, {"TRACK.DAT", "SOURCE.TXT", "DEST.TXT"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, success(c.dest.size(), c.pos, c.wrapcount));
  EXPECT_EQ(s.read("DEST.TXT"), c.dest);
  EXPECT_EQ(s.read("TRACK.DAT"), trackbytes(c.pos, c.wrapcount));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RowcycleTrack,
    ::testing::Values(
        TrackCase{"Empty", "", "abcdef", 8, 0},
        TrackCase{"InsideALine", "3\r\n7\r\n", "def", 8, 7},
        TrackCase{"LeadingBlanksAndTrailingText", "  \t8 bytes\r\n 12x\r\n", "xyz", 0, 13},
        TrackCase{"LineFeedsOnly", "8\n2\n", "xyz", 0, 3},
        TrackCase{"OneLineOnly", "8\r\n", "xyz", 0, 1},
        TrackCase{"NotNumbers", "-3\r\nabc\r\n", "abcdef", 8, 0},
        TrackCase{"BlankFirstLine", "\r\n8\r\n", "abcdef", 8, 8},
        // Past the end of the source: nothing to read, so the reading wraps at once.
        TrackCase{"PastTheEnd", "500\r\n4\r\n", "", 0, 5},
        // Numbers too large for 32 bits stop at the largest, and so does the count.
        TrackCase{"TooLarge", "99999999999\r\n2147483647\r\n", "", 0, 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rowcycle, MissingTrackFileStartsAtTheTop) {
  e2e::Scratch s;
  s.write("SOURCE.TXT", "one\r\ntwo\r\n");
  e2e::Result r = rowcycle(s, {"TRACK.DAT", "SOURCE.TXT", "DEST.TXT"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("DEST.TXT"), "one");
  EXPECT_EQ(s.read("TRACK.DAT"), trackbytes(5, 0));
}

TEST(Rowcycle, NamesWithoutCase) {
  e2e::Scratch s;
  s.write("SOURCE.TXT", "one\r\ntwo\r\n");
  s.write("TRACK.DAT", "5\r\n0\r\n");
  e2e::Result r = rowcycle(s, {"track.dat", "source.txt", "DEST.TXT"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("DEST.TXT"), "two");
  EXPECT_EQ(s.read("TRACK.DAT"), trackbytes(0, 1));
  EXPECT_FALSE(s.exists("track.dat"));
}

TEST(Rowcycle, SourceThatCannotBeOpened) {
  e2e::Scratch s;
  s.write("TRACK.DAT", "3\r\n1\r\n");
  s.write("SUBDIR/x", "");
  for (const char* source : {"MISSING.TXT", "SUBDIR"}) {
    SCOPED_TRACE(source);
    e2e::Result r = rowcycle(s, {"TRACK.DAT", source, "DEST.TXT"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, BANNER + "Error opening source\r\n");
    EXPECT_FALSE(s.exists("DEST.TXT"));
    EXPECT_EQ(s.read("TRACK.DAT"), "3\r\n1\r\n");
  }
}

// The track file keeps its values, so the next run tries the same line again.
TEST(Rowcycle, DestThatCannotBeCreated) {
  e2e::Scratch s;
  s.write("SOURCE.TXT", "one\r\ntwo\r\n");
  s.write("TRACK.DAT", "5\r\n0\r\n");
  e2e::Result r = rowcycle(s, {"TRACK.DAT", "SOURCE.TXT", "NODIR/DEST.TXT"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, BANNER + "Could not create dest file!\r\n");
  EXPECT_EQ(s.read("TRACK.DAT"), "5\r\n0\r\n");

  r = rowcycle(s, {"TRACK.DAT", "SOURCE.TXT", "DEST.TXT"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("DEST.TXT"), "two");
}

// The destination already holds the line; with nothing remembered, the next run delivers it again.
TEST(Rowcycle, TrackFileThatCannotBeRewritten) {
  e2e::Scratch s;
  s.write("SOURCE.TXT", "one\r\ntwo\r\n");
  e2e::Result r = rowcycle(s, {"NODIR/TRACK.DAT", "SOURCE.TXT", "DEST.TXT"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, BANNER + "Could not update track file!\r\n");
  EXPECT_EQ(s.read("DEST.TXT"), "one");
}

// Two of the three names for one file would destroy it; each such run is refused and leaves every
// file as it was, whatever way the names are spelt.
TEST(Rowcycle, NamesOfOneFileAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"TRACK.DAT", "SOURCE.TXT", "SOURCE.TXT"}, "Could not create dest file!\r\n"},
      {{"TRACK.DAT", "SOURCE.TXT", "./source.txt"}, "Could not create dest file!\r\n"},
      {{"TRACK.DAT", "SOURCE.TXT", "LINK.TXT"}, "Could not create dest file!\r\n"},
      {{"SOURCE.TXT", "SOURCE.TXT", "DEST.TXT"}, "Could not update track file!\r\n"},
      {{"DEST.TXT", "SOURCE.TXT", "DEST.TXT"}, "Could not update track file!\r\n"},
      {{"NEW.TXT", "SOURCE.TXT", "NEW.TXT"}, "Could not update track file!\r\n"},
      {{"NEW.TXT", "SOURCE.TXT", "SUB/../NEW.TXT"}, "Could not update track file!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    e2e::Scratch s;
    s.write("SOURCE.TXT", "one\r\ntwo\r\n");
    s.write("DEST.TXT", "before");
    s.write("SUB/x", "");
    ASSERT_EQ(symlink("SOURCE.TXT", s.path("LINK.TXT").c_str()), 0);
    e2e::Result r = rowcycle(s, c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, BANNER + c.message);
    EXPECT_EQ(s.read("SOURCE.TXT"), "one\r\ntwo\r\n");
    EXPECT_EQ(s.read("DEST.TXT"), "before");
    EXPECT_FALSE(s.exists("NEW.TXT"));
    EXPECT_FALSE(s.exists("TRACK.DAT"));
  }
}

// A track file that is a device or a FIFO is no track file: the run starts at the top instead of
// reading /dev/zero for ever or waiting for a writer.
TEST(Rowcycle, TrackFileThatIsNoFileDoesNotHoldTheRunUp) {
  e2e::Scratch s;
  s.write("SOURCE.TXT", "one\r\ntwo\r\n");
  ASSERT_EQ(mkfifo(s.path("FIFO").c_str(), 0644), 0);
  for (const std::string& track : {std::string("/dev/zero"), s.path("FIFO")}) {
    SCOPED_TRACE(track);
    e2e::Run run;
    run.program = "ROWCYCLE";
    run.args = {track, "SOURCE.TXT", "DEST.TXT"};
    run.dir = s.dir();
    run.timeoutms = 5000;
    e2e::Result r = e2e::run(run);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(s.read("DEST.TXT"), "one");
  }
}

}  // namespace
