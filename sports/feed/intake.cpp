// intake.cpp: taking story files from the feed directory into the story buffer.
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
// file go (then a file of that name is a new story) or the run ends.
//
// A symbolic link whose target is not a file yet is no story now, but its target can become one
// without any change to the feed directory, so no watch would tell: such names are kept apart and
// looked at again every LINKCHECKMS, and at every full search. Names are quoted on the
// console and in ERRORS.LOG with escapename: the receiver, not we, chose them.
//
// The progress messages and the error lines are kept exactly as sites know them.
#include "sports/feed/intake.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dirsearch.h"
#include "platform/dirwatch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/table.h"
#include "sports/feed/dispatch.h"

namespace sports {

char* inbuffer = nullptr;

namespace {

const char* const STORYMASK = "*.TSN";
constexpr int64_t LINKCHECKMS = 1000;  // how often links to no file yet are looked at again
constexpr int64_t RETRYMS = 1000;      // how often a story left for later is tried again

// The order of the names: DOS showed every name in upper case and the first story was the least
// of those names, byte by byte. Names that differ in case only (DOS could not have both) follow
// each other in plain byte order.
struct DosOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      auto x = static_cast<unsigned char>(platform::asciiupper(a[i]));
      auto y = static_cast<unsigned char>(platform::asciiupper(b[i]));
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
  std::set<std::string> links;                  // links to no regular file yet
  int64_t linkcheck = 0;                        // elapsedms() when links was last looked at
};

Intake intake;

// storypath(name): the path of a file in the feed directory.
std::string storypath(const std::string& name) { return platform::joinpath(intake.path, name); }

// search(): fills the list of waiting names from a full search of the directory.
void search() {
  intake.waiting.clear();
  platform::DirSearch found(intake.path, STORYMASK, platform::DirSearch::NamesOnly);
  platform::FindEntry e;
  while (found.next(e)) {
    if (intake.setaside.count(e.name) == 0) intake.waiting.insert(std::move(e.name));
  }
  intake.links = std::set<std::string>(found.links().begin(), found.links().end());
  intake.linkcheck = platform::elapsedms();
  // A name that is gone is forgotten; should it come back unopenable it is logged again.
  for (auto it = intake.unopened.begin(); it != intake.unopened.end();) {
    it = intake.waiting.count(*it) ? std::next(it) : intake.unopened.erase(it);
  }
}

// checklinks(): every LINKCHECKMS, moves the links whose targets have become files into the list
// of waiting names.
void checklinks() {
  if (intake.links.empty()) return;
  int64_t now = platform::elapsedms();
  if (now - intake.linkcheck < LINKCHECKMS) return;
  intake.linkcheck = now;
  for (auto it = intake.links.begin(); it != intake.links.end();) {
    if (!platform::isfile(storypath(*it))) {
      ++it;
      continue;
    }
    if (intake.setaside.count(*it) == 0) intake.waiting.insert(*it);
    it = intake.links.erase(it);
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
    intake.links.erase(c.name);
    if (!c.found) {
      // Gone: a file that comes under this name later is a new story, taken and reported anew.
      intake.waiting.erase(c.name);
      intake.unopened.erase(c.name);
      intake.setaside.erase(c.name);
      if (c.link) intake.links.insert(c.name);
    } else if (intake.setaside.count(c.name) == 0) {
      intake.waiting.insert(c.name);
    }
  }
  checklinks();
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
        // Taken away between the search and now, or a link whose target went: should the link
        // still be there, its target may come back.
        intake.links.insert(*it);
        it = intake.waiting.erase(it);
      } else {
        error("Could not open %s! Left for a later turn.", platform::escapename(file).c_str());
        intake.unopened.insert(*it);
        ++it;
      }
      continue;
    }

    // A story the receiver is still writing is left for a later turn: taken now, half of it
    // would be processed and deleted. The files behind it are taken meanwhile.
    if (f.beingwritten()) {
      ++it;
      continue;
    }

    // The first message waits until the file is open, so a file that cannot be opened, tried
    // again on every turn, does not fill the console. The messages go out in two writes, one
    // before the read and one when the file is gone, so the console shows at once what is being
    // done without a write for every step.
    platform::cputs("opening  " + platform::escapename(file) + "....reading...");
    size_t got = f.read(buffer, bufferlen - 1);
    buffer[got] = '\0';
    f.close();
    if (!platform::removefile(file) && exists(file)) {
      error("Could not delete %s! Set aside until restart.", platform::escapename(file).c_str());
      intake.setaside.insert(*it);
    }
    intake.unopened.erase(*it);
    intake.waiting.erase(it);
    platform::cputs("closing...deleting...done.\r\n");
    return 1;
  }
  // The logs are held open only through a run of stories.
  platform::closeappends();
  return 0;
}

bool allocinbuffer() {
  inbuffer = static_cast<char*>(std::calloc(INBUFFERSIZE, 1));
  return inbuffer != nullptr;
}

void freeinbuffer() {
  std::free(inbuffer);
  inbuffer = nullptr;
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
  std::string dir = platform::joinpath(path, "DONE");
  platform::cprintf("Creating %s....\r\n", dir.c_str());
  return platform::makedir(dir);
}

int64_t intakewait(int& fd) {
  fd = -1;
  if (!intake.started) return 0;
  int64_t ms = -1;
  auto sooner = [&ms](int64_t due) { ms = ms < 0 ? due : std::min(ms, due); };
  if (intake.watch->watching()) {
    fd = intake.watch->fd();
  } else {
    sooner(RETRYMS);  // unwatched, only a search finds what came
  }
  // After a turn without a story every name still waiting was left for later.
  if (!intake.waiting.empty()) sooner(RETRYMS);
  if (!intake.links.empty()) {
    sooner(std::max<int64_t>(0, intake.linkcheck + LINKCHECKMS - platform::elapsedms()));
  }
  return ms;
}

void intakereset() { intake = Intake{}; }

}  // namespace sports
