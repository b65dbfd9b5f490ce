// rowcycle.cpp: ROWCYCLE, the line rotator for the site's batch files.
//
// Each run copies the next line of a source text file into a destination file of its own and
// keeps, in a small track file, the byte offset where the following run continues and how many
// times the reading has wrapped from the end of the source back to its top. A batch file that runs
// it on a schedule hands out the lines of a file one after another, over and over. The tool keeps
// no other state, and it answers through its exit code: 0 after every run that delivered a line,
// 2 for wrong arguments and for every failure, among them three files of which two are one.
//
// The track file holds two decimal numbers, each on a line of its own ending in CR LF: the
// position and the wrap count. The source is read byte for byte; a line ends at a carriage return
// or a line feed, and any run of those separates two lines, so blank lines are passed over. The
// destination gets the characters of the line alone, with no line end.
//
// The banner, the help screen and the messages are what sites and their batch files see: they
// are kept exactly, spellings ("form", "begining") and line ends included.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace rowcycle {

// The most characters of one line that are stored and delivered; the rest of a longer line is
// read past and dropped.
constexpr int MAXLINE = 500;

// The largest value either number of the track file can hold.
constexpr int64_t MAXVALUE = INT32_MAX;

// Where the reading stands, as the track file keeps it between runs.
struct Track {
  int32_t pos = 0;        // byte offset in the source where the next run starts reading
  int32_t wrapcount = 0;  // times the reading has wrapped from the end of the source to its top
};

// The line just read: its first MAXLINE characters at most.
struct Line {
  char buffer[MAXLINE];
  int16_t len = 0;  // characters stored in buffer
};

// Console lines: the banner and the help screen end with LF CR, every message with CR LF.
const char* const BANNER = "ROWCYCLE 1.0  Line rotator\n\r";

// readnumber(track): reads one line of the track file and returns its number: leading blanks
// skipped, then decimal digits up to the first character that is not one. A line without digits,
// or no line at all, gives 0; a number too large for 32 bits gives the largest 32-bit value.
// Reads past the line end, so the next call reads the next line. Cannot fail.
int32_t readnumber(platform::File& track) {
  int c = track.getc();
  while (c == ' ' || c == '\t') c = track.getc();
  int64_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + (c - '0');
    if (value > MAXVALUE) value = MAXVALUE;
    c = track.getc();
  }
  while (c != '\n' && c != EOF) c = track.getc();
  return static_cast<int32_t>(value);
}

// readtrack(path): the position and wrap count kept in the track file; both 0 when the file
// cannot be opened or is empty, and either 0 when its line is missing or holds no number. Cannot
// fail.
Track readtrack(const std::string& path) {
  Track t;
  platform::File track;
  if (!track.open(path, platform::File::Read, true)) return t;
  t.pos = readnumber(track);
  t.wrapcount = readnumber(track);
  return t;
}

// skipto(source, pos): reads past the first pos bytes of the source. Returns false when the source
// ends before that; the reading then stands at its end.
bool skipto(platform::File& source, int64_t pos) {
  char chunk[65536];
  while (pos > 0) {
    size_t want = pos < static_cast<int64_t>(sizeof chunk) ? static_cast<size_t>(pos) : sizeof chunk;
    size_t got = source.read(chunk, want);
    if (got == 0) return false;
    pos -= static_cast<int64_t>(got);
  }
  return true;
}

// readline(source, t, line): reads the line that starts at t.pos and the line end after it, and
// moves t.pos past both: every byte taken counts, the CR or LF that ends the line included, the
// first byte of the next line does not. When the end of the source ends the line or comes right
// after its line end, the reading wraps: t.pos goes back to 0 and t.wrapcount grows by 1. A
// position that would no longer fit the track file counts as the end of the source. Cannot fail;
// a read error counts as the end of the source.
void readline(platform::File& source, Track& t, Line& line) {
  int64_t pos = t.pos;
  bool ended = !skipto(source, pos);
  line.len = 0;
  while (!ended) {
    int c = source.getc();
    if (c == EOF) {
      ended = true;
      break;
    }
    ++pos;
    if (c == '\r' || c == '\n') break;
    if (line.len < MAXLINE) line.buffer[line.len++] = static_cast<char>(c);
  }
  while (!ended) {
    int c = source.getc();
    if (c == EOF) {
      ended = true;
    } else if (c == '\r' || c == '\n') {
      ++pos;
    } else {
      break;  // the first byte of the next line: the next run starts there
    }
  }
  if (ended || pos > MAXVALUE) {
    t.pos = 0;
    if (t.wrapcount < MAXVALUE) ++t.wrapcount;
  } else {
    t.pos = static_cast<int32_t>(pos);
  }
}

// writedest(path, line): replaces the destination with the characters of the line, no line end.
// Returns false when the file cannot be created or written.
bool writedest(const std::string& path, const Line& line) {
  platform::File dest;
  if (!dest.open(path, platform::File::Write, true)) return false;
  bool ok = dest.write(line.buffer, static_cast<size_t>(line.len));
  return dest.close() && ok;
}

// writetrack(path, t): rewrites the track file as text, the position and the wrap count each on a
// line of its own. Returns false when the file cannot be created or written.
bool writetrack(const std::string& path, const Track& t) {
  platform::File track;
  if (!track.open(path, platform::File::Write, true)) return false;
  bool ok = track.printf("%ld\n%ld\n", static_cast<long>(t.pos), static_cast<long>(t.wrapcount));
  return track.close() && ok;
}

// The help screen, shown for any other number of arguments than three and for "--help".
const char* const USAGE =
    "Usage:  ROWCYCLE track source dest\n\r"
    "Where:  source is a text file to read a line from\n\r"
    "        track is a file that stores the position of the last read\n\r"
    "        dest is a file to write the line to\n\r"
    "Action: ROWCYCLE Will read the next line form the source text file\n\r"
    "        and write it to the destination file. It uses a tracking\n\r"
    "        file to keep track of where in the file it should start. If the\n\r"
    "        tracking file is missing or empty, it will start reading from\n\r"
    "        the beginig of the source. Wraps to to begining when the end is reached.\n\r"
    "        The tracking file also track how many times it has wrapped around.\n\r"
    "Return: 2 = Bad args or No match found\n\r"
    "        1 = Success, and wrapped\n\r"
    "        0 = Success\n\r";

// run(argc, argv): one run of the tool, ROWCYCLE track source dest. Returns the exit code: 0
// when the line was delivered and the track file rewritten, 2 for the help screen and for every
// failure, each with its message.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(BANNER);
  if (argc != 4 || std::strcmp(argv[1], "--help") == 0) {
    platform::cputs(USAGE);
    return 2;
  }
  const std::string trackpath = argv[1];
  const std::string sourcepath = argv[2];
  const std::string destpath = argv[3];

  // Files that name each other would be destroyed by the run: the source overwritten by the line
  // or by the track numbers, the delivered line by the track numbers. Refused before anything is
  // written, as every other failure is.
  if (platform::samepath(destpath, sourcepath)) {
    platform::cputs("Could not create dest file!\r\n");
    return 2;
  }
  if (platform::samepath(trackpath, sourcepath) || platform::samepath(trackpath, destpath)) {
    platform::cputs("Could not update track file!\r\n");
    return 2;
  }

  Track t = readtrack(trackpath);

  // File::open refuses a directory, as DOS did, and anything else that is no regular file.
  platform::File source;
  if (!source.open(sourcepath, platform::File::Read, false)) {
    platform::cputs("Error opening source\r\n");
    return 2;
  }
  Line line;
  readline(source, t, line);
  source.close();

  if (!writedest(destpath, line)) {
    platform::cputs("Could not create dest file!\r\n");
    return 2;
  }
  if (!writetrack(trackpath, t)) {
    platform::cputs("Could not update track file!\r\n");
    return 2;
  }
  platform::cprintf("Success! len=%d, pos=%ld, wrapcount=%ld\r\n", line.len, static_cast<long>(t.pos),
                    static_cast<long>(t.wrapcount));
  return 0;
}

}  // namespace rowcycle

int main(int argc, char** argv) { platform::openstandardfds(); return rowcycle::run(argc, argv); }
