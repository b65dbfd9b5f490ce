// pagepack_test.cpp: whole runs of PAGEPACK in scratch directories.
//
// Each test writes an input file, runs the built tool and compares the packet file byte for byte
// with one put together from the packet's layout (tests/support/packet.h): SOH, header, STX,
// block, the escaped data, ETB, ETX and the CRC, which a plain bitwise CRC-16/ARC written from its
// definition computes, so the tool's table-driven CRC is checked against something it does not
// share.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/packet.h"

namespace {

const std::string BANNER = "PAGEPACK version 1.1\r\n";

const std::string HELP =
    "Usage: PAGEPACK [-?] [-T] infile outfile header [block]\r\n"
    "  -?   Displays this help screen\r\n"
    "  -T   Uses transparent CRC calculation\r\n"
    "  -D   Debug CRC calculation\r\n"
    "\r\n"
    "header has the format ddddiissssnn\r\n"
    "           DDDD is the destination address\r\n"
    "           II   is the inertia\r\n"
    "           SSSS is the source address\r\n"
    "           NN   is the packet serial number\r\n"
    "block  has the format Bfiiiiiiiiii\r\n"
    "           F    is the function ('@' for default)\r\n"
    "           i... is the 10 digit ID code, left justified, speace padded\r\n";

using testsupport::arc;
using testsupport::arcstep;
using testsupport::packet;

// pagepack(s, args): one run of PAGEPACK in s.
e2e::Result pagepack(const e2e::Scratch& s, std::vector<std::string> args) {
  return e2e::runin(s, "PAGEPACK", std::move(args));
}

TEST(PagepackCrc, ReferenceMatchesCheckValue) {
  EXPECT_EQ(arc("123456789"), 0xBB3D);
}

// One packet: the input file, the arguments after it, and the escaped data it must give.
struct PacketCase {
  const char* name;
  std::string input;
  std::string block;   // "" with hasblock false: no block argument at all
  bool hasblock;
  bool transparent;
  std::string data;    // the message data as it must appear in the packet
  std::string notices; // the console lines for dropped bytes
};

TEST(PagepackPacket, Table) {
  const std::string header = "0001A11234N1";
  const std::vector<PacketCase> cases = {
      {"empty, no block, raw", "", "", false, false, "", ""},
      {"empty, block, hex", "", "@0123456789", true, true, "", ""},
      {"empty block argument", "x", "", true, false, "x", ""},
      {"CR LF text, no block, hex", "AB\r\nCD\r\n", "", false, true,
       "AB\x1aM\x1aJ" "CD\x1aM\x1aJ", ""},
      {"CR LF text, block, raw", "Go Yanks\r\n", "@12345    ", true, false,
       "Go Yanks\x1aM\x1aJ", ""},
      {"tab, SUB, NUL, high bytes, raw", std::string("a\tb\x1a\0~\x7f\x80\xffz", 10), "@1", true,
       false, "a\x1aIb\x1aZ\x1a@~z",
       "Unknown char : 7F\r\nUnknown char : 80\r\nUnknown char : FF\r\n"},
      {"tab, SUB, high bytes, hex", "\t\x1a\xc8!", "", false, true, "\x1aI\x1aZ!",
       "Unknown char : C8\r\n"},
  };
  for (const PacketCase& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Scratch s;
    s.write("IN.TXT", c.input);
    std::vector<std::string> args;
    if (c.transparent) args.push_back("-T");
    args.insert(args.end(), {"IN.TXT", "OUT.PKT", header});
    if (c.hasblock) args.push_back(c.block);
    e2e::Result r = pagepack(s, args);
    EXPECT_EQ(r.code, 0);
    std::string expectout = BANNER;
    if (c.transparent) expectout += "Using TRANSPARENT CRC calculations.\r\n";
    EXPECT_EQ(r.out, expectout + c.notices);
    EXPECT_EQ(s.read("OUT.PKT"), packet(header, c.block, c.data, c.transparent));
  }
}

// Every byte value once, so no entry of the translation is missed, and a large input to show the
// data is streamed with no limit of its own.
TEST(PagepackPacket, EveryByteAndLargeInput) {
  std::string all, escaped;
  for (int b = 0; b < 256; b++) {
    all += static_cast<char>(b);
    if (b < 32) {
      escaped += '\x1a';
      escaped += static_cast<char>(b + 64);
    } else if (b < 127) {
      escaped += static_cast<char>(b);
    }
  }
  e2e::Scratch s;
  s.write("IN.TXT", all);
  e2e::Result r = pagepack(s, {"IN.TXT", "OUT.PKT", "H", "B"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("OUT.PKT"), packet("H", "B", escaped, false));

  std::string big, bigescaped;
  for (int i = 0; i < 4000; i++) {
    big += "Line of sports text " + std::to_string(i) + "\r\n";
    bigescaped += "Line of sports text " + std::to_string(i) + "\x1aM\x1aJ";
  }
  s.write("BIG.TXT", big);
  r = pagepack(s, {"-t", "BIG.TXT", "BIG.PKT", "HDR"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("BIG.PKT"), packet("HDR", "", bigescaped, true));
}

// Notices of dropped bytes, many buffers' worth of them, reach the console whole and in order, and
// the packet around them is whole too.
TEST(PagepackPacket, ManyDroppedBytes) {
  std::string in, kept, notices;
  for (int i = 0; i < 8000; i++) {
    unsigned char high = static_cast<unsigned char>(0x80 + i % 128);
    in += static_cast<char>(high);
    in += static_cast<char>('a' + i % 26);
    kept += static_cast<char>('a' + i % 26);
    char notice[32];
    std::snprintf(notice, sizeof notice, "Unknown char : %X\r\n", static_cast<unsigned>(high));
    notices += notice;
  }
  e2e::Scratch s;
  s.write("IN.TXT", in);
  e2e::Result r = pagepack(s, {"IN.TXT", "OUT.PKT", "HDR"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out == BANNER + notices) << r.out.size() << " bytes";
  EXPECT_EQ(s.read("OUT.PKT"), packet("HDR", "", kept, false));
}

// Switches count by their second character in either case; the first ordinary argument ends them,
// so a later "-X" is a header or block; arguments after the block are ignored.
TEST(PagepackArgs, SwitchForms) {
  e2e::Scratch s;
  s.write("IN.TXT", "hi");
  const std::string hex = packet("HDR", "", "hi", true);
  for (const char* sw : {"-T", "-t", "-Tanything", "-transparent"}) {
    SCOPED_TRACE(sw);
    e2e::Result r = pagepack(s, {sw, "IN.TXT", "OUT.PKT", "HDR"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER + "Using TRANSPARENT CRC calculations.\r\n");
    EXPECT_EQ(s.read("OUT.PKT"), hex);
  }
  e2e::Result r = pagepack(s, {"IN.TXT", "OUT.PKT", "-X", "-T", "extra", "more"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, BANNER);
  EXPECT_EQ(s.read("OUT.PKT"), packet("-X", "-T", "hi", false));
}

// The -D trace: one line per byte written, CRC before, byte, CRC after, in lower-case hex without
// leading zeros; a byte of 128 or more (here in the header) shows sign-extended to 16 bits.
TEST(PagepackDebug, TraceShowsEveryFold) {
  e2e::Scratch s;
  s.write("IN.TXT", "A\n");
  const std::string header = "H\x80\xff";
  e2e::Result r = pagepack(s, {"-d", "IN.TXT", "OUT.PKT", header});
  EXPECT_EQ(r.code, 0);
  const std::string written = "\x01" + header + "\x02" "A\x1aJ\x17\x03";
  std::string trace;
  uint16_t crc = 0;
  for (char ch : written) {
    unsigned char b = static_cast<unsigned char>(ch);
    uint16_t after = arcstep(crc, b);
    char line[80];
    std::snprintf(line, sizeof line, "before=%x adding=%x after=%x\r\n", crc,
                  b >= 128 ? b | 0xFF00u : b, after);
    trace += line;
    crc = after;
  }
  EXPECT_EQ(r.out, BANNER + "CRC debug on.\r\n" + trace);
  // The reference's own first steps, as a person works them out: SOH from 0 gives c0c1.
  EXPECT_EQ(r.out.find("before=0 adding=1 after=c0c1\r\n"), BANNER.size() + 15);
  EXPECT_NE(r.out.find(" adding=ff80 "), std::string::npos);
  EXPECT_NE(r.out.find(" adding=ffff "), std::string::npos);
  EXPECT_EQ(s.read("OUT.PKT"), packet(header, "", "A\x1aJ", false));
}

// Every exit code with what brings it about; no failure leaves a packet behind.
TEST(PagepackExit, Codes) {
  struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;
    bool packet;
  };
  const std::vector<ExitCase> cases = {
      {"written", {"IN.TXT", "OUT.PKT", "HDR"}, 0, BANNER, true},
      {"help", {"-?", "IN.TXT", "OUT.PKT", "HDR"}, 1, BANNER + HELP, false},
      {"help after -T", {"-T", "-?"}, 1,
       BANNER + "Using TRANSPARENT CRC calculations.\r\n" + HELP, false},
      {"unknown switch", {"-x", "IN.TXT", "OUT.PKT", "HDR"}, 1,
       BANNER + "Unknown switch:x\r\nTry PAGEPACK -? for help\r\n", false},
      {"unknown long switch", {"-Zed", "IN.TXT", "OUT.PKT", "HDR"}, 1,
       BANNER + "Unknown switch:Z\r\nTry PAGEPACK -? for help\r\n", false},
      {"bare dash", {"-", "IN.TXT", "OUT.PKT", "HDR"}, 1,
       BANNER + "Unknown switch:\r\nTry PAGEPACK -? for help\r\n", false},
      {"missing input", {"NOSUCH.TXT", "OUT.PKT", "HDR"}, 2,
       BANNER + "Could not open infile : NOSUCH.TXT\r\n", false},
      {"input is a directory", {"SUB", "OUT.PKT", "HDR"}, 2,
       BANNER + "Could not open infile : SUB\r\n", false},
      {"no arguments", {}, 3, BANNER + HELP, false},
      {"two arguments", {"-D", "IN.TXT", "OUT.PKT"}, 3, BANNER + "CRC debug on.\r\n" + HELP,
       false},
      {"output cannot be created", {"IN.TXT", "NODIR/OUT.PKT", "HDR"}, 3,
       BANNER + "Could not open outfile : NODIR/OUT.PKT\r\n", false},
      {"output cannot be written", {"IN.TXT", "/dev/full", "HDR"}, 3,
       BANNER + "Could not write outfile : /dev/full\r\n", false},
      {"output is the input", {"IN.TXT", "IN.TXT", "HDR"}, 3,
       BANNER + "Could not open outfile : IN.TXT\r\n", false},
      {"output is the input in other case", {"IN.TXT", "in.txt", "HDR"}, 3,
       BANNER + "Could not open outfile : in.txt\r\n", false},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Scratch s;
    s.write("IN.TXT", "hi");
    s.write("SUB/keep", "");
    e2e::Result r = pagepack(s, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(s.exists("OUT.PKT"), c.packet);
    EXPECT_EQ(s.read("IN.TXT"), "hi");
  }
}

// A read error in the middle of the input is not the end of the message: exit code 2, and the
// packet made so far, without ETB, ETX and CRC, is not put in place: the old packet stays, and
// nothing is left beside it. The process's own memory file fails its first read.
TEST(PagepackExit, ReadErrorIsNotSuccess) {
  e2e::Scratch s;
  s.write("OUT.PKT", "old packet");
  e2e::Result r = pagepack(s, {"/proc/self/mem", "OUT.PKT", "HDR"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, BANNER + "Could not read infile : /proc/self/mem\r\n");
  EXPECT_EQ(s.read("OUT.PKT"), "old packet");
  EXPECT_EQ(s.list(), std::vector<std::string>{"OUT.PKT"});
}

// The packet into a pipe through the program's own standard output: a link to /proc/self/fd/1
// (what /dev/stdout is; a link of the test's own, so that a slip here never replaces the
// machine's /dev/stdout) or /dev/fd/1. The packet follows the banner on standard output, and the
// link stays.
TEST(PagepackExit, TheProgramsOwnStandardOutputTakesThePacket) {
  e2e::Scratch s;
  s.write("IN.TXT", "hi\r\n");
  ASSERT_EQ(symlink("/proc/self/fd/1", s.path("stdout").c_str()), 0);
  for (const std::string& out : {s.path("stdout"), std::string("/dev/fd/1")}) {
    e2e::Result r = pagepack(s, {"IN.TXT", out, "HDR"});
    EXPECT_EQ(r.code, 0) << out;
    EXPECT_EQ(r.out, BANNER + packet("HDR", "", "hi\x1aM\x1aJ", false)) << out;
  }
  EXPECT_EQ(s.list(), (std::vector<std::string>{"IN.TXT", "stdout"}));
}

// The input is opened first: when it is missing, a packet already there stays as it was.
TEST(PagepackExit, MissingInputLeavesOutputAlone) {
  e2e::Scratch s;
  s.write("OUT.PKT", "old packet");
  e2e::Result r = pagepack(s, {"-T", "NOSUCH.TXT", "OUT.PKT", "HDR", "@1"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(s.read("OUT.PKT"), "old packet");

  // And when the input is there, the old packet is replaced whole, not appended to.
  s.write("IN.TXT", "");
  r = pagepack(s, {"IN.TXT", "OUT.PKT", "HDR"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(s.read("OUT.PKT"), packet("HDR", "", "", false));
}

}  // namespace
