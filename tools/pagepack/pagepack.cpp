// pagepack.cpp: PAGEPACK, the paging packet builder.
//
// PAGEPACK builds one paging-protocol packet from a text file and writes it to a file of its own:
// SOH, the header given on the command line, STX, the optional block, the message data, ETB, ETX
// and a CRC-16 over all of that. The message data is the input file made safe for the link: a
// control character goes out as SUB and the character plus 64, a byte of 127 or more is dropped.
// The CRC follows as two raw bytes, low byte first, or with -T ("transparent") as four hexadecimal
// characters. The input is streamed in blocks, so a file of any length makes a packet without
// being held in memory, and the packet and the console lines go out through buffers of their own:
// a file of random bytes, half of them dropped with a notice each, makes millions of console
// lines, which would otherwise cost a system call apiece. Both buffers are flushed on every way
// out of the program, so an error exit loses no line and no byte. The site's batch files run the
// tool and test its exit code.
//
// Console lines end with CR LF and go to standard output. Their texts, help screen included, are
// what sites see and are kept exactly, spellings and all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace pagepack {
namespace {

// The protocol's control characters.
constexpr unsigned char SOH = 1;
constexpr unsigned char STX = 2;
constexpr unsigned char ETX = 3;
constexpr unsigned char ETB = 23;
constexpr unsigned char SUB = 26;

constexpr size_t BUFFERSIZE = 65536;  // bytes gathered before a write, for each buffer

uint16_t table[256];   // CRC-16 of every byte value, filled by initcrc16()
uint16_t crc16 = 0;    // the running CRC of the packet being written
bool transflag = false;  // -T: the CRC goes out as four hexadecimal characters
bool debugflag = false;  // -D: every CRC step is shown on the console

// The console lines not yet written to standard output: consoleused bytes of consolebytes.
char consolebytes[BUFFERSIZE];
size_t consoleused = 0;

unsigned char inbytes[BUFFERSIZE];  // the block of the input being turned into message data

// What the command line asks for.
struct Request {
  std::string infile;
  std::string outfile;
  std::string header;
  std::string block;
  bool hasblock = false;
};

// The packet's bytes not yet written to the output file.
class PacketBuffer {
 public:
  explicit PacketBuffer(platform::File& out) : out_(out) {}
  PacketBuffer(const PacketBuffer&) = delete;
  PacketBuffer& operator=(const PacketBuffer&) = delete;
  ~PacketBuffer() { flush(); }

  // put(c): appends the byte c. A write error is remembered by the file and reported when it is
  // closed.
  void put(unsigned char c) {
    if (used_ == BUFFERSIZE) flush();
    bytes_[used_++] = c;
  }
  // flush(): writes what is gathered; an error is left to the file, as for put().
  void flush() {
    if (used_ > 0) out_.write(bytes_, used_);
    used_ = 0;
  }

 private:
  platform::File& out_;
  unsigned char bytes_[BUFFERSIZE];
  size_t used_ = 0;
};

// flushconsole(): writes the console lines gathered so far. Cannot fail: a console that cannot
// be written has nowhere to be reported.
void flushconsole() {
  platform::cputs(std::string(consolebytes, consoleused));
  consoleused = 0;
}

// say(text, n): n bytes of console text, written once the buffer is full or at the exit.
inline void say(const char* text, size_t n) {
  if (n > BUFFERSIZE - consoleused) {
    flushconsole();
    if (n > BUFFERSIZE) {
      platform::cputs(std::string(text, n));
      return;
    }
  }
  std::memcpy(consolebytes + consoleused, text, n);
  consoleused += n;
}

// say(text): say() of a whole string.
void say(const std::string& text) { say(text.data(), text.size()); }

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
inline uint16_t crc(unsigned char c, uint16_t crc16) {
  uint16_t after = static_cast<uint16_t>(table[(crc16 ^ c) & 0xFF] ^ (crc16 >> 8));
  if (debugflag) {
    unsigned shown = c >= 128 ? (c | 0xFF00u) : c;
    char step[64];  // three numbers of at most four hexadecimal digits
    int n = std::snprintf(step, sizeof step, "before=%x adding=%x after=%x\r\n",
                          static_cast<unsigned>(crc16), shown, static_cast<unsigned>(after));
    say(step, static_cast<size_t>(n));
  }
  return after;
}

// crcput(c, out, crc16): writes the byte c to `out` and returns `crc16` with c folded in.
inline uint16_t crcput(unsigned char c, PacketBuffer& out, uint16_t crc16) {
  out.put(c);
  return crc(c, crc16);
}

// crcputs(s, out, crc16): crcput() for each character of s in turn; returns the new CRC.
uint16_t crcputs(const std::string& s, PacketBuffer& out, uint16_t crc16) {
  for (char ch : s) crc16 = crcput(static_cast<unsigned char>(ch), out, crc16);
  return crc16;
}

// unknownchar(c): the console notice of a dropped byte c (127 or more), "Unknown char : %X\r\n"
// written out by hand: a file of random bytes makes millions of them.
inline void unknownchar(unsigned char c) {
  static const char HEX[] = "0123456789ABCDEF";
  char notice[] = "Unknown char : XX\r\n";
  constexpr size_t AT = sizeof "Unknown char : " - 1;
  notice[AT] = HEX[c >> 4];
  notice[AT + 1] = HEX[c & 0xF];
  say(notice, sizeof notice - 1);
}

// crcputdata(c, out, crc16): writes one byte of the message data in its link-safe form and returns
// the new CRC. Printable bytes go as they are; a control character goes as SUB and the character
// plus 64 (CR is SUB "M", LF is SUB "J"); a byte of 127 or more is dropped with a console notice.
inline uint16_t crcputdata(unsigned char c, PacketBuffer& out, uint16_t crc16) {
  if (platform::asciiprint(static_cast<char>(c))) return crcput(c, out, crc16);
  if (c < 32) {
    crc16 = crcput(SUB, out, crc16);
    return crcput(static_cast<unsigned char>(c + 64), out, crc16);
  }
  unknownchar(c);
  return crc16;
}

// dohelp(): shows the help screen. Cannot fail.
void dohelp() {
  say(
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

// readargs(argc, argv, req): reads the switches (setting transflag and debugflag, each with its
// console line) and then the file names, header and block into req. Returns -1 when a packet is
// to be built, else the exit code of a run that ends here: 1 after the help screen (-?) or an
// unknown switch, 3 when fewer than three arguments follow the switches.
int readargs(int argc, char** argv, Request& req) {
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
        say("Using TRANSPARENT CRC calculations.\r\n");
        break;
      case 'd':
      case 'D':
        debugflag = true;
        say("CRC debug on.\r\n");
        break;
      default:
        // A bare "-" has no character to show.
        if (c != '\0') {
          say("Unknown switch:" + std::string(1, c) + "\r\n");
        } else {
          say("Unknown switch:\r\n");
        }
        say("Try PAGEPACK -? for help\r\n");
        return 1;
    }
  }
  // infile outfile header [block]; anything after the block is ignored.
  if (argc - i < 3) {
    dohelp();
    return 3;
  }
  req.infile = argv[i];
  req.outfile = argv[i + 1];
  req.header = argv[i + 2];
  req.hasblock = argc - i >= 4;
  if (req.hasblock) req.block = argv[i + 3];
  return -1;
}

// writepacket(req, in, file): writes the whole packet for req to file, its message data read
// from in. Returns 0 when the input was read to its end, 2 (with its console line) when reading it
// failed: the packet is then left without its end and CRC, so neither the batch file nor the
// receiver takes it for a whole one. Either way every byte made is in the file's hands when it
// returns; write errors are left for file.close() to report.
int writepacket(const Request& req, platform::File& in, platform::File& file) {
  PacketBuffer out(file);
  initcrc16();
  crc16 = 0;
  crc16 = crcput(SOH, out, crc16);
  crc16 = crcputs(req.header, out, crc16);
  crc16 = crcput(STX, out, crc16);
  if (req.hasblock) crc16 = crcputs(req.block, out, crc16);
  for (size_t got; (got = in.read(inbytes, sizeof inbytes)) > 0;) {
    for (size_t k = 0; k < got; ++k) crc16 = crcputdata(inbytes[k], out, crc16);
  }
  // A read error ends the data as the end of the file would.
  if (in.failed()) {
    say("Could not read infile : " + req.infile + "\r\n");
    return 2;
  }
  crc16 = crcput(ETB, out, crc16);
  crc16 = crcput(ETX, out, crc16);

  // The CRC itself is not folded into the CRC.
  unsigned char lo = static_cast<unsigned char>(crc16 & 0xFF);
  unsigned char hi = static_cast<unsigned char>(crc16 >> 8);
  if (transflag) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%02X%02X", static_cast<unsigned>(lo),
                  static_cast<unsigned>(hi));
    for (int k = 0; k < 4; ++k) out.put(static_cast<unsigned char>(hex[k]));
  } else {
    out.put(lo);
    out.put(hi);
  }
  return 0;
}

// makepacket(argc, argv): PAGEPACK [-?] [-T] [-D] infile outfile header [block], all but the
// last flush of the console.
//
// Returns the exit code: 0 the packet is written; 1 help shown or an unknown switch; 2 the input
// file cannot be opened or read; 3 too few arguments, or the output file cannot be created (the
// input file itself included) or written.
int makepacket(int argc, char** argv) {
  say("PAGEPACK version 1.1\r\n");
  Request req;
  int code = readargs(argc, argv, req);
  if (code >= 0) return code;

  // The input is opened first, so a missing one leaves an existing output file as it was. The
  // layer refuses a directory, as DOS did.
  platform::File in;
  if (!in.open(req.infile, platform::File::Read, false)) {
    say("Could not open infile : " + req.infile + "\r\n");
    return 2;
  }
  // Creating the output over the input itself would empty the input before it is read: the
  // message would be lost and an empty packet sent in its place.
  platform::File out;
  if (platform::samefile(req.infile, req.outfile) ||
      !out.open(req.outfile, platform::File::Write, false)) {
    say("Could not open outfile : " + req.outfile + "\r\n");
    return 3;
  }
  code = writepacket(req, in, out);
  if (code != 0) return code;
  in.close();
  // A packet cut short by a full disk must not pass for a good one, or the batch file sends it.
  if (!out.close()) {
    say("Could not write outfile : " + req.outfile + "\r\n");
    return 3;
  }
  return 0;
}

}  // namespace

// run(argc, argv): the whole program: makepacket() and then whatever console lines are left.
// Returns makepacket()'s exit code.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  int code = makepacket(argc, argv);
  flushconsole();
  return code;
}

}  // namespace pagepack

int main(int argc, char** argv) { platform::openstandardfds(); return pagepack::run(argc, argv); }
