// intake.cpp: taking story files from the feed directory.
//
// Every turn takes the story file whose name sorts first among those in the feed directory at
// that moment, one file a turn, in name order. The feed may hold thousands of files after an
// outage, so the directory is not searched on every turn: one search fills a list of the waiting
// names in order, and a watch on the directory then reports each story file that comes or goes,
// so the list is at every turn what a full search would find, a late file with a low name
// included. Where the directory cannot be watched, or the watch loses track, it is searched afresh
// that turn. The name at the head of the list is taken only if it still opens as a file.
//
// A file that cannot be opened stays in the list and is tried again on every turn, but the files
// behind it are taken meanwhile. A file that was read but cannot be deleted was processed once;
// its name is set aside so the story is not processed again and again, until the watch sees the
// file go (then a file of that name is a new story) or the run ends. Names are quoted on the
// console and in ERRORS.LOG with escapename: the receiver, not we, chose them.
#include "sports/feed/intake.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dirwatch.h"
#include "platform/files.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/table.h"
#include "sports/feed/process.h"

namespace sports {

namespace {

const char* const STORYMASK = "*.TSN";

// The order of the names: DOS showed every name in upper case and the first story was the least
// of those names, byte by byte. Names that differ in case only (DOS could not have both) follow
// each other in plain byte order.
struct DosOrder {
  static unsigned char upper(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char x = upper(a[i]), y = upper(b[i]);
      if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  }
};

// What the intake knows of its feed directory, one instance.
struct Intake {
  bool started = false;
  std::string path;                             // the feed directory all this belongs to
  std::unique_ptr<platform::DirWatch> watch;    // news of the directory since the last search
  std::set<std::string, DosOrder> waiting;      // story files in the directory, first one first
  std::set<std::string> setaside;               // read but not deleted: not taken again this run
  std::set<std::string> unopened;               // could not be opened; logged once
};

Intake intake;

// storypath(name): the path of a file in the feed directory.
std::string storypath(const std::string& name) { return intake.path + "/" + name; }

// search(): fills the list of waiting names from a full search of the directory.
void search() {
  intake.waiting.clear();
  platform::DirSearch found(intake.path, STORYMASK);
  platform::FindEntry e;
  while (found.next(e)) {
    if (intake.setaside.count(e.name) == 0) intake.waiting.insert(std::move(e.name));
  }
  // A name that is gone is forgotten; should it come back unopenable it is logged again.
  for (auto it = intake.unopened.begin(); it != intake.unopened.end();) {
    it = intake.waiting.count(*it) ? std::next(it) : intake.unopened.erase(it);
  }
}

// refresh(path): brings the list of waiting names up to the state of the directory now. A new
// feed directory starts afresh: a watch first, then the search, so nothing falls between them.
void refresh(const std::string& path) {
  if (!intake.started || intake.path != path) {
    intakereset();
    intake.started = true;
    intake.path = path;
    intake.watch = std::make_unique<platform::DirWatch>(path, STORYMASK);
    search();
    return;
  }
  std::vector<platform::DirChange> changes;
  if (!intake.watch->poll(changes)) {
    search();
    return;
  }
  for (const platform::DirChange& c : changes) {
    if (!c.found) {
      // Gone: a file that comes under this name later is a new story, taken and reported anew.
      intake.waiting.erase(c.name);
      intake.unopened.erase(c.name);
      intake.setaside.erase(c.name);
    } else if (intake.setaside.count(c.name) == 0) {
      intake.waiting.insert(c.name);
    }
  }
}

// exists(file): true if the file is still in the directory.
bool exists(const std::string& file) {
  unsigned attrib = 0;
  return platform::fileattrib(file, attrib);
}

}  // namespace

int findOldestFile(const std::string& path, char* buffer, size_t bufferlen) {
  if (buffer == nullptr || bufferlen == 0) return 0;
  refresh(path);

  for (auto it = intake.waiting.begin(); it != intake.waiting.end();) {
    const std::string file = storypath(*it);
    platform::File f;
    if (!f.open(file, platform::File::Read, false)) {
      if (intake.unopened.count(*it)) {
        ++it;
      } else if (!exists(file)) {
        it = intake.waiting.erase(it);  // taken away between the search and now
      } else {
        error("Could not open %s! Left for a later turn.", platform::escapename(file).c_str());
        intake.unopened.insert(*it);
        ++it;
      }
      continue;
    }

    // The first message waits until the file is open, so a file that cannot be opened, tried
    // again on every turn, does not fill the console; the rest follow the steps as they happen.
    platform::cprintf("opening  %s....", platform::escapename(file).c_str());
    platform::cputs("reading...");
    size_t got = f.read(buffer, bufferlen - 1);
    buffer[got] = '\0';
    platform::cputs("closing...");
    f.close();
    platform::cputs("deleting...");
    if (!platform::removefile(file) && exists(file)) {
      error("Could not delete %s! Set aside until restart.", platform::escapename(file).c_str());
      intake.setaside.insert(*it);
    }
    intake.unopened.erase(*it);
    intake.waiting.erase(it);
    platform::cputs("done.\r\n");
    return 1;
  }
  return 0;
}

bool readmore(const std::string& path) {
  if (inbuffer == nullptr) return false;
  if (findOldestFile(path, inbuffer, INBUFFERSIZE - 1) != 1) return false;
  checkcookie("before process");
  process(inbuffer);
  checkcookie("after process");
  return true;
}

bool createProcessedDir(const std::string& path) {
  std::string dir = path + "/DONE";
  platform::cprintf("Creating %s....\r\n", dir.c_str());
  return platform::makedir(dir);
}

void intakereset() { intake = Intake{}; }

}  // namespace sports
