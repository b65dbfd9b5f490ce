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
// A file that cannot be opened, or whose read fails, stays in the list and is tried again on every
// turn, but the files behind it are taken meanwhile. A file that was read but cannot be deleted
// was processed once; its name is set aside so the story is not processed again and again, until
// the watch sees the file go (then a file of that name is a new story) or the run ends.
//
// The path of the feed directory can come to name another directory (a link to it swapped, a
// parent moved and made again) while the one watched stays as it was: the watch looks at what the
// path names whenever it has been quiet for a while and at each beep, and moves to the new
// directory with a full search.
//
// A feed directory that cannot be read for a while (its mode taken away) still brings news of the
// stories that come, but none of them can be looked at: they are not gone. The list is then stale,
// and every turn searches again until a search can read the whole directory, which puts them in
// their places: the turn after takes what a fresh search would pick.
//
// A symbolic link whose target is not a file yet is no story now, but its target can become one
// without any change to the feed directory, so no watch would tell: such names are kept apart and
// looked at again every LINKCHECKMS, and at every full search. Names are quoted on the
// console and in ERRORS.LOG with escapename: the receiver, not we, chose them.
//
// The progress messages and the error lines are kept exactly as sites know them.
#include "sports/feed/intake.h"

#include <algorithm>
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
#include "sports/core/tablecheck.h"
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
  std::set<std::string> unread;                 // opened, but the read failed; logged once
  std::set<std::string> links;                  // links to no regular file yet
  int64_t linkcheck = 0;                        // elapsedms() when links was last looked at
  // The list may lack names that a search would find now: the last search could not read the
  // whole directory, or news came of a name that could not be looked at (the directory may not be
  // read for now). Every turn searches again until a search reads it all.
  bool stale = false;
};

Intake intake;

// storypath(name): the path of a file in the feed directory.
std::string storypath(const std::string& name) { return platform::joinpath(intake.path, name); }

// search(): fills the list of waiting names from a full search of the directory. A search that
// could not read the whole directory adds what it found, forgets nothing, and leaves the list
// stale, to be searched again at the next turn.
void search() {
  std::set<std::string, DosOrder> names;
  platform::DirSearch found(intake.path, STORYMASK, platform::DirSearch::NamesOnly);
  platform::FindEntry e;
  while (found.next(e)) {
    if (intake.setaside.count(e.name) == 0) names.insert(std::move(e.name));
  }
  intake.stale = found.failed();
  if (intake.stale) {
    intake.waiting.insert(names.begin(), names.end());
    intake.links.insert(found.links().begin(), found.links().end());
    return;
  }
  intake.waiting = std::move(names);
  intake.links = std::set<std::string>(found.links().begin(), found.links().end());
  intake.linkcheck = platform::elapsedms();
  // A name that is gone is forgotten; should it come back unopenable it is logged again.
  for (std::set<std::string>* logged : {&intake.unopened, &intake.unread}) {
    for (auto it = logged->begin(); it != logged->end();) {
      it = intake.waiting.count(*it) ? std::next(it) : logged->erase(it);
    }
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
    if (c.unknown) {
      // Not gone: it came, but cannot be looked at for now. The search that can read the
      // directory again finds it, in its place among the others.
      intake.stale = true;
      continue;
    }
    intake.links.erase(c.name);
    if (!c.found) {
      // Gone: a file that comes under this name later is a new story, taken and reported anew.
      intake.waiting.erase(c.name);
      intake.unopened.erase(c.name);
      intake.unread.erase(c.name);
      intake.setaside.erase(c.name);
      if (c.link) intake.links.insert(c.name);
    } else if (intake.setaside.count(c.name) == 0) {
      intake.waiting.insert(c.name);
    }
  }
  if (intake.stale) {
    search();
  } else {
    checklinks();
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
      } else if (exists(file)) {
        error("Could not open %s! Left for a later turn.", platform::escapename(file).c_str());
        intake.unopened.insert(*it);
        ++it;
      } else if (platform::unexaminable(file)) {
        // The directory may not be searched for now: whether the file is still there, the next
        // search that can read it tells.
        intake.stale = true;
        ++it;
      } else {
        // Taken away between the search and now, or a link whose target went: should the link
        // still be there, its target may come back.
        intake.links.insert(*it);
        it = intake.waiting.erase(it);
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
    //
    // A story whose read fails (an I/O error) is not whole: it is left in the directory, as one
    // that cannot be opened is, for a later turn, and the files behind it are taken meanwhile.
    // Only the first failure is said; a file that failed before shows on the console only once it
    // has been read.
    const bool retry = intake.unread.count(*it) != 0;
    const std::string opening = "opening  " + platform::escapename(file) + "....reading...";
    if (!retry) platform::cputs(opening);
    size_t got = f.read(buffer, bufferlen - 1);
    buffer[got] = '\0';
    const bool whole = !f.failed();
    f.close();
    if (!whole) {
      if (!retry) {
        platform::cputs("failed...closing...left for a later turn.\r\n");
        error("Could not read %s! Left for a later turn.", platform::escapename(file).c_str());
        intake.unread.insert(*it);
      }
      ++it;
      continue;
    }
    if (retry) platform::cputs(opening);
    if (!platform::removefile(file) && exists(file)) {
      error("Could not delete %s! Set aside until restart.", platform::escapename(file).c_str());
      intake.setaside.insert(*it);
    }
    intake.unopened.erase(*it);
    intake.unread.erase(*it);
    intake.waiting.erase(it);
    platform::cputs("closing...deleting...done.\r\n");
    return 1;
  }
  // The logs are held open only through a run of stories.
  platform::closeappends();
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
  std::string dir = platform::joinpath(path, "DONE");
  platform::cprintf("Creating %s....\r\n", dir.c_str());
  if (platform::makedir(dir)) return true;
  // DONE there already is the usual case. A feed directory that is not there (or is no directory)
  // is said: the intake looks for it every second and takes its stories once it is made.
  if (!platform::isdirectory(path.empty() ? "/" : path)) {
    const std::string name = platform::escapename(path);
    platform::cprintf("No feed directory %s! Its stories are taken once it is there.\r\n",
                      name.c_str());
    error("No feed directory %s! Its stories are taken once it is there.", name.c_str());
  }
  return false;
}

int64_t intakewait(int& fd) {
  fd = -1;
  if (!intake.started) return 0;
  int64_t ms = -1;
  auto sooner = [&ms](int64_t due) { ms = ms < 0 ? due : std::min(ms, due); };
  if (intake.watch->watching()) {
    fd = intake.watch->fd();
    sooner(intake.watch->untillook());  // a quiet watch looks at what the path names now
  } else {
    sooner(RETRYMS);  // unwatched, only a search finds what came
  }
  // After a turn without a story every name still waiting was left for later.
  if (!intake.waiting.empty() || intake.stale) sooner(RETRYMS);
  if (!intake.links.empty()) {
    sooner(std::max<int64_t>(0, intake.linkcheck + LINKCHECKMS - platform::elapsedms()));
  }
  return ms;
}

void checkfeedpath() {
  if (intake.watch) intake.watch->lookagain();
}

void intakereset() { intake = Intake{}; }

}  // namespace sports
