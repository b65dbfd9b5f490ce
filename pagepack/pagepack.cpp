// pagepack.cpp: PAGEPACK, the paging packet builder.
//
// PAGEPACK builds one paging-protocol packet from a text file and writes it to a file of its own:
// SOH, the header given on the command line, STX, the optional block, the message data, ETB, ETX
// and a CRC-16 over all of that. The message data is the input file made safe for the link: a
// control character goes out as SUB and the character plus 64, a byte of 127 or more is dropped.
// The CRC follows as two raw bytes, low byte first, or with -T ("transparent") as four hexadecimal
// characters. The input is streamed a byte at a time, so a file of any length makes a packet
// without being held in memory. The site's batch files run the tool and test its exit code.
//
// Console lines end with CR LF and go to standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/files.h"

namespace pagepack {

// The protocol's control characters.
constexpr unsigned char SOH = 1;
constexpr unsigned char STX = 2;
constexpr unsigned char ETX = 3;
constexpr unsigned char ETB = 23;
constexpr unsigned char SUB = 26;

uint16_t table[256];   // CRC-16 of every byte value, filled by initcrc16()
uint16_t crc16 = 0;    // the running CRC of the packet being written
bool transflag = false;  // -T: the CRC goes out as four hexadecimal characters
bool debugflag = false;  // -D: every CRC step is shown on the console

// initcrc16(): fills `table` for the reflected polynomial 0xA001 (CRC-16/ARC). Cannot fail.
void initcrc16() {
  for (unsigned i = 0; i < 256; i++) {
    unsigned v = i;
    for (int bit = 0; bit < 8; bit++) {
      v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
    }
    table[i] = static_cast<uint16_t>(v);
  }
}

// crc(c, crc16): the CRC `crc16` with the byte c folded in. With -D the step is shown; a byte of
// 128 or more is shown sign-extended to 16 bits, as the tool always showed it (128 is "ff80").
uint16_t crc(unsigned char c, uint16_t crc16) {
  uint16_t after = static_cast<uint16_t>(table[(crc16 ^ c) & 0xFF] ^ (crc16 >> 8));
  if (debugflag) {
    unsigned shown = c >= 128 ? (c | 0xFF00u) : c;
    platform::cprintf("before=%x adding=%x after=%x\r\n", static_cast<unsigned>(crc16), shown,
                      static_cast<unsigned>(after));
  }
  return after;
}

// crcput(c, out, crc16): writes the byte c to `out` and returns `crc16` with c folded in. A write
// error is remembered by `out` and reported when it is closed.
uint16_t crcput(unsigned char c, platform::File& out, uint16_t crc16) {
  out.write(&c, 1);
  return crc(c, crc16);
}

// crcputs(s, out, crc16): crcput() for each character of s in turn; returns the new CRC.
uint16_t crcputs(const std::string& s, platform::File& out, uint16_t crc16) {
  for (char ch : s) crc16 = crcput(static_cast<unsigned char>(ch), out, crc16);
  return crc16;
}

// crcputdata(c, out, crc16): writes one byte of the message data in its link-safe form and returns
// the new CRC. Printable bytes go as they are; a control character goes as SUB and the character
// plus 64 (CR is SUB "M", LF is SUB "J"); a byte of 127 or more is dropped with a console notice.
uint16_t crcputdata(unsigned char c, platform::File& out, uint16_t crc16) {
  if (c >= 32 && c <= 126) return crcput(c, out, crc16);
  if (c < 32) {
    crc16 = crcput(SUB, out, crc16);
    return crcput(static_cast<unsigned char>(c + 64), out, crc16);
  }
  platform::cprintf("Unknown char : %X\r\n", static_cast<unsigned>(c));
  return crc16;
}

// dohelp(): shows the help screen. Cannot fail.
void dohelp() {
  platform::cputs(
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
      "           i... is the 10 digit ID code, left justified, speace padded\r\n");
}

}  // namespace pagepack

// main(): PAGEPACK [-?] [-T] [-D] infile outfile header [block]
//
// Exit codes: 0 the packet is written; 1 help shown or an unknown switch; 2 the input file cannot
// be opened or read; 3 too few arguments, or the output file cannot be created (the input file
// itself included) or written.
int main(int argc, char** argv) {
  using namespace pagepack;

  platform::cputs("PAGEPACK version 1.1\r\n");

  // Switches are the leading arguments that begin with "-", told apart by their second character
  // alone; the first argument that does not begin with "-" ends them.
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    char c = argv[i][1];
    if (std::strcmp(argv[i], "--help") == 0) c = '?';  // the Linux way of asking for the same
    switch (c) {
      case '?':
        dohelp();
        return 1;
      case 't':
      case 'T':
        transflag = true;
        platform::cputs("Using TRANSPARENT CRC calculations.\r\n");
        break;
      case 'd':
      case 'D':
        debugflag = true;
        platform::cputs("CRC debug on.\r\n");
        break;
      default:
        // A bare "-" has no character to show.
        if (c != '\0') {
          platform::cprintf("Unknown switch:%c\r\n", c);
        } else {
          platform::cputs("Unknown switch:\r\n");
        }
        platform::cputs("Try PAGEPACK -? for help\r\n");
        return 1;
    }
  }
  // infile outfile header [block]; anything after the block is ignored.
  if (argc - i < 3) {
    dohelp();
    return 3;
  }
  const std::string infile = argv[i];
  const std::string outfile = argv[i + 1];
  const std::string header = argv[i + 2];
  const bool hasblock = argc - i >= 4;
  const std::string block = hasblock ? argv[i + 3] : "";

  // The input is opened first, so a missing one leaves an existing output file as it was. The
  // layer refuses a directory, as DOS did.
  platform::File in;
  if (!in.open(infile, platform::File::Read, false)) {
    platform::cprintf("Could not open infile : %s\r\n", infile.c_str());
    return 2;
  }
  // Creating the output over the input itself would empty the input before it is read: the
  // message would be lost and an empty packet sent in its place.
  platform::File out;
  if (platform::samefile(infile, outfile) || !out.open(outfile, platform::File::Write, false)) {
    platform::cprintf("Could not open outfile : %s\r\n", outfile.c_str());
    return 3;
  }

  initcrc16();
  crc16 = 0;
  crc16 = crcput(SOH, out, crc16);
  crc16 = crcputs(header, out, crc16);
  crc16 = crcput(STX, out, crc16);
  if (hasblock) crc16 = crcputs(block, out, crc16);
  for (int c; (c = in.getc()) != EOF;) {
    crc16 = crcputdata(static_cast<unsigned char>(c), out, crc16);
  }
  // A read error ends the data as the end of the file would. The packet is left without its end
  // and CRC, so neither the batch file nor the receiver takes it for a whole one.
  if (in.failed()) {
    platform::cprintf("Could not read infile : %s\r\n", infile.c_str());
    return 2;
  }
  crc16 = crcput(ETB, out, crc16);
  crc16 = crcput(ETX, out, crc16);

  // The CRC itself is not folded into the CRC.
  unsigned char lo = static_cast<unsigned char>(crc16 & 0xFF);
  unsigned char hi = static_cast<unsigned char>(crc16 >> 8);
  if (transflag) {
    out.printf("%02X%02X", static_cast<unsigned>(lo), static_cast<unsigned>(hi));
  } else {
    out.write(&lo, 1);
    out.write(&hi, 1);
  }

  in.close();
  // A packet cut short by a full disk must not pass for a good one, or the batch file sends it.
  if (!out.close()) {
    platform::cprintf("Could not write outfile : %s\r\n", outfile.c_str());
    return 3;
  }
  return 0;
}
