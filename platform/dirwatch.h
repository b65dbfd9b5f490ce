// dirwatch.h: news of a directory's entries between two searches.
//
// A program that takes the files of a directory one at a time, always the one whose name sorts
// first, would have to search the whole directory on every turn to learn whether a file with a
// lower name has come in meanwhile: with thousands of files waiting that is thousands of entries
// read for every file taken. A DirWatch answers the question instead. After one DirSearch the
// caller keeps its own list of names, and each poll tells it which names of the mask have come or
// gone since, exactly as a new search would see them. The kernel's inotify does the watching;
// where it cannot, the watch says so and the caller searches as before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One name whose entry came, went or changed since the last poll.
struct DirChange {
  std::string name;
  bool found = false;    // a DirSearch with the watch's mask would return the entry now
  bool link = false;     // not found, but a symbolic link: its target may become a file later
  bool unknown = false;  // not found, because the entry could not be looked at (the directory may
                         // not be searched for now): a later search tells
};

// unexaminable(path): true when the entry at path can be looked at neither as a file nor as a
// link, for a reason other than that it is not there (the directory it is in may not be searched
// for now, say): whether a search would return it cannot be told until then. Cannot fail.
bool unexaminable(const std::string& path);

// A watch on one directory for the entries a DirSearch with the same mask returns: regular files
// (links followed) that are not hidden, their names matching the mask without regard to case.
//
// The kernel watches a directory, not a path. When the path comes to name another directory (a
// link to the directory swapped, or a parent moved and made again), nothing happens to the watched
// one, so the watch also looks at the identity (device and inode) of the directory the path names:
// at a poll once QUIETMS have passed without news, and at the first poll after lookagain(). When
// it has changed, the watch moves to the new directory and the poll asks for a fresh search.
class DirWatch {
 public:
  // dir: the directory to watch ("" is the root, "." the current one); mask as for wildmatch. The
  // watch begins at once: a search made after this reports nothing that a poll will miss.
  DirWatch(const std::string& dir, const std::string& mask);
  ~DirWatch();
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;

  // poll(changes): appends one DirChange for every name of the mask that was created, moved in,
  // deleted or moved out since the last poll (or since the watch began), with whether it can be
  // found now, or cannot be told now. Returns true when that is the whole news. Returns false when
  // the watch cannot tell (no watch could be set, the kernel dropped news, the directory itself
  // was moved, removed or replaced, the path names another directory now): the caller must then
  // search the directory afresh, and the watch, set again where it can be, carries on from the
  // moment of this call. Never blocks.
  bool poll(std::vector<DirChange>& changes);

  // lookagain(): the next poll looks at what the path names, news or none. Cannot fail.
  void lookagain() { lookdue_ = true; }
  // untillook(): the milliseconds until a poll without news would look at what the path names (0
  // when it is due); -1 while no directory is watched, when every poll asks for a search anyway.
  int64_t untillook() const;
  static constexpr int64_t QUIETMS = 5000;

  // fd(): a descriptor that is readable while news waits for the next poll (an entry of the
  // directory came or went, or a file in it that was open for writing was closed), for a caller
  // that waits for it; -1 when the kernel gave no watch at all. watching(): true while the kernel
  // watches the directory; while it does not, only a search finds what came. Neither can fail.
  int fd() const { return fd_; }
  bool watching() const { return wd_ >= 0; }

 private:
  bool arm();       // (re)sets the kernel watch on the path; true if it is set
  bool pathmoved();  // the path names another directory than the watched one, or none
  int fd_ = -1;     // the inotify instance
  int wd_ = -1;     // the watch on the directory, -1 while there is none
  uint64_t dev_ = 0, ino_ = 0;  // the watched directory; 0 and 0 when it could not be told
  int64_t quietsince_ = 0;      // elapsedms() of the last news or the last look at the path
  bool lookdue_ = false;
  std::string dir_;
  std::string mask_;
};

}  // namespace platform
