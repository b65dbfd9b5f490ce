// archpick.cpp: ARCHPICK, the archive-bit file picker for the site's batch files.
//
// Among the files that match a wildcard mask, each run picks the one whose name comes first in
// byte order among those not yet delivered, marks it as delivered and copies it to a destination.
// A file counts as not yet delivered while its archive bit is set. The platform layer keeps that
// bit as a mark in the file's extended attribute `user.archive.delivered`, which records the
// file's modification time and size when it was delivered: writing the file again makes it due
// again by itself. When every match has been delivered, the run marks them all as due again
// ("Resetting to top...") and starts over with the first. The answer is the exit code: 0 when a
// file was copied, 1 for wrong arguments or when nothing matches, 2 when the mark cannot be
// written (a file system without user extended attributes, another user's file), since every run
// would otherwise deliver the same file again, and 3 when the copy failed: the file then stays
// due, so the next run sends it again.
//
// The banner, the help screen and the messages are what sites and their batch files see: they
// are kept exactly, spellings and line ends included.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace archpick {

// A file of the search, as it was found.
struct Candidate {
  std::string name;  // the name as it stands in the directory
  std::string path;  // where it is: the mask's directory and the name
};

// Every console line, banner, help and messages alike, ends with LF CR.
const char* const BANNER = "ARCHPICK 1.0  Archive-bit file picker\n\r";

// Set once a mark could not be written and the console said so, so that it is said only once.
bool marksaid = false;

// comesbefore(a, b): true if name a sorts before name b, comparing bytes as unsigned values; a
// name that is the start of a longer one comes first. Cannot fail.
bool comesbefore(const std::string& a, const std::string& b) { return a.compare(b) < 0; }

// setmark(c, on): sets (on) or clears the candidate's archive bit; its other attributes stay.
// Returns false when the mark could not be written. The first such failure is said on the console
// and sets marksaid; later ones are not reported.
bool setmark(const Candidate& c, bool on) {
  bool holdsnone = false;
  if (platform::setarchive(c.path, on, &holdsnone)) return true;
  int why = errno;
  if (!marksaid) {
    marksaid = true;
    if (holdsnone) {
      platform::cprintf(
          "Cannot keep the archive mark of %s: its file system does not allow user extended "
          "attributes\n\r",
          platform::escapename(c.name).c_str());
    } else {
      platform::cprintf("Cannot keep the archive mark of %s: %s\n\r",
                        platform::escapename(c.name).c_str(), std::strerror(why));
    }
  }
  return false;
}

// pick(dir, mask, onlydue, reset, chosen, found): walks a search of the mask in dir and chooses
// the match whose name comes first: among those with the archive bit set when onlydue, among all
// of them otherwise. With reset, every match gets its archive bit set on the way. Returns the
// number of matches; found tells whether chosen was filled. Cannot fail: a directory that cannot
// be read has no matches.
int pick(const std::string& dir, const std::string& mask, bool onlydue, bool reset,
         Candidate& chosen, bool& found) {
  platform::DirSearch search(dir, mask);
  platform::FindEntry e;
  int matches = 0;
  found = false;
  while (search.next(e)) {
    ++matches;
    Candidate c{e.name, platform::joinpath(dir, e.name)};
    if (reset) platform::setarchive(c.path, true);  // a file that keeps its mark is not picked
    if (onlydue && !(e.attrib & platform::FA_ARCH)) continue;
    if (!found || comesbefore(c.name, chosen.name)) {
      chosen = std::move(c);
      found = true;
    }
  }
  return matches;
}

// What became of a copy.
enum class Copy { Done, Itself, Failed };

// copyfile(from, dest, name): copies one file the way the DOS copy command does: the whole file,
// byte for byte, into the directory dest under its own name when dest names a directory, else to
// the file dest, which it replaces. A copy onto the file itself is refused, as DOS refused it, and
// answers Itself: the file is where it was to go already, and rewriting it would make it due again
// at once. The source is read whole before the destination is opened. Returns Failed when the
// source cannot be read or the destination cannot be created or fully written.
Copy copyfile(const std::string& from, const std::string& dest, const std::string& name) {
  std::string target = platform::resolvename(dest);
  if (platform::isdirectory(target)) target = platform::joinpath(target, name);
  if (platform::samefile(from, target)) return Copy::Itself;

  platform::File in;
  if (!in.open(from, platform::File::Read, false)) return Copy::Failed;
  std::string data;
  try {
    char chunk[65536];
    while (size_t n = in.read(chunk, sizeof chunk)) data.append(chunk, n);
  } catch (const std::bad_alloc&) {
    return Copy::Failed;
  }
  if (in.failed()) return Copy::Failed;
  in.close();

  platform::File out;
  if (!out.open(target, platform::File::Write, false)) return Copy::Failed;
  bool ok = out.write(data.data(), data.size());
  return out.close() && ok ? Copy::Done : Copy::Failed;
}

// The help screen, shown for any other number of arguments than two and for "--help".
const char* const USAGE =
    "Usage:  ARCHPICK filemask dest\n\r"
    "Where:  filemask tells what files to match (*.BAK, BOX01.*)\n\r"
    "        dest is the destination filename\n\r"
    "Action: ARCHPICK alphabeticaly searches through all files matching\n\r"
    "        the mask that have the ARCHIVE bit set and copies the first\n\r"
    "        file it finds. If no matches are found, it clears the ARCHIVE\n\r"
    "        bit on all matching files, then copies the first matching file.\n\r"
    "        If there are no matching files, nothing is copied.\n\r"
    "Return: 1 = Bad args or No match found\n\r"
    "        0 = File found\n\r";

// run(argc, argv): one run of the tool, ARCHPICK filemask dest. Returns the exit code: 0 when a
// file was copied and marked delivered, 1 for the help screen and when no file matches, 2 when
// the pick cannot be marked as delivered (nothing is copied then), 3 when the copy failed (the
// file is left due). A batch file's IF ERRORLEVEL 1 takes each of 1, 2 and 3 as "nothing sent".
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(BANNER);
  if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
    platform::cputs(USAGE);
    return 1;
  }
  std::string dir, mask;
  platform::splitpath(argv[1], dir, mask);
  const std::string dest = argv[2];

  Candidate chosen;
  bool found = false;
  if (pick(dir, mask, true, false, chosen, found) == 0) {
    platform::cputs("No matches found!\n\r");
    return 1;
  }
  if (!found) {
    platform::cputs("Resetting to top...\n\r");
    // The files may have gone between the two searches; then there is nothing to deliver.
    if (pick(dir, mask, false, true, chosen, found) == 0) {
      platform::cputs("No files found!\n\r");
      return 1;
    }
  }
  platform::cprintf("Matched %s\n\r", platform::escapename(chosen.name).c_str());

  // Marked before the copy, so a file whose mark cannot be kept is never sent, and the mark taken
  // back when the copy fails, so the file stays due.
  if (!setmark(chosen, false)) return 2;
  if (copyfile(chosen.path, dest, chosen.name) == Copy::Failed) {
    platform::cprintf("Could not copy %s to %s\n\r", platform::escapename(chosen.name).c_str(),
                      platform::escapename(dest).c_str());
    setmark(chosen, true);
    return 3;
  }
  return 0;
}

}  // namespace archpick

int main(int argc, char** argv) { platform::openstandardfds(); return archpick::run(argc, argv); }
