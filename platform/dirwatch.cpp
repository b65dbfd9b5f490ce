// dirwatch.cpp: news of a directory's entries between two searches.
//
// The kernel queues a record for every entry created in, moved into, deleted from or moved out of
// the watched directory, in the call that makes the change, so whatever happened before a poll is
// in the queue when the poll reads it. A poll sorts the records by name, keeps the last word on
// each, and decides for the names that came whether a search would return them now with the same
// test DirSearch makes. A queue that overflowed, or a directory that is no longer the one the path
// names, ends in "search afresh": the caller's list is rebuilt and nothing is lost.
//
// The kernel says when the watched directory itself is moved or removed, but not when the path
// comes to name another one while the watched directory stays where it was (a link swapped, a
// parent moved): that is found by comparing the identity of the directory behind the path, taken
// when the watch was set, with the one it names now.
#include "platform/dirwatch.h"

#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/dirsearch.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr uint32_t ENTRYNEWS = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
constexpr uint32_t SELFNEWS = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t LOSTSELF = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
// A file closed after writing is no news for the list, but it wakes a caller waiting on the
// watch: a story that was left while its writer held it open can be taken now.
constexpr uint32_t CLOSENEWS = IN_CLOSE_WRITE;

// lookat(dir, name): what a DirSearch would make of the entry now, as a DirChange: found (a
// regular file, symbolic links followed), a link to no file, or not to be looked at at all. The
// caller has checked the name.
DirChange lookat(const std::string& dir, std::string name) {
  DirChange c;
  std::string path = joinpath(dir, name);
  c.name = std::move(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    c.found = true;
  } else if (lstat(path.c_str(), &st) == 0) {
    c.link = S_ISLNK(st.st_mode);
  } else {
    c.unknown = errno != ENOENT && errno != ENOTDIR;
  }
  return c;
}

}  // namespace

bool unexaminable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0) return false;
  return errno != ENOENT && errno != ENOTDIR;
}

DirWatch::DirWatch(const std::string& dir, const std::string& mask)
    : dir_(dir.empty() ? "/" : dir), mask_(mask) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  arm();
}

DirWatch::~DirWatch() {
  if (fd_ >= 0) close(fd_);
}

bool DirWatch::arm() {
  if (fd_ < 0) return false;
  constexpr uint32_t NEWS = ENTRYNEWS | SELFNEWS | CLOSENEWS | IN_ONLYDIR;
  quietsince_ = elapsedms();
  lookdue_ = false;
  // The identity is taken before and after the watch is set: when the two agree, the watch is on
  // that directory. A path that changed in between is tried again; should it never hold still,
  // the identity stays unknown and the first look moves the watch to whatever the path names then.
  for (int tries = 0; tries < 3; ++tries) {
    struct stat before, after;
    bool known = stat(dir_.c_str(), &before) == 0;
    wd_ = inotify_add_watch(fd_, dir_.c_str(), NEWS);
    if (wd_ < 0) break;
    known = known && stat(dir_.c_str(), &after) == 0 && before.st_dev == after.st_dev &&
            before.st_ino == after.st_ino;
    if (known) {
      dev_ = after.st_dev;
      ino_ = after.st_ino;
      return true;
    }
    inotify_rm_watch(fd_, wd_);
    wd_ = -1;
  }
  dev_ = ino_ = 0;
  if (wd_ < 0) wd_ = inotify_add_watch(fd_, dir_.c_str(), NEWS);
  return wd_ >= 0;
}

bool DirWatch::pathmoved() {
  struct stat st;
  // A path that cannot be looked at for now (a parent that may not be searched) is given the
  // benefit of the doubt; one that names nothing has moved.
  if (stat(dir_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISDIR(st.st_mode) || static_cast<uint64_t>(st.st_dev) != dev_ ||
         static_cast<uint64_t>(st.st_ino) != ino_;
}

int64_t DirWatch::untillook() const {
  if (wd_ < 0) return -1;
  if (lookdue_) return 0;
  int64_t left = quietsince_ + QUIETMS - elapsedms();
  return left > 0 ? left : 0;
}

bool DirWatch::poll(std::vector<DirChange>& changes) {
  if (fd_ < 0) return false;
  if (wd_ < 0) {
    arm();
    return false;  // nothing was watched until now
  }

  // The last word on each name: true if it came, false if it went.
  std::vector<std::pair<std::string, bool>> news;
  std::unordered_map<std::string, size_t> at;
  bool overflowed = false, lostself = false, failed = false;

  alignas(inotify_event) char buf[8192];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) failed = true;
    if (n <= 0) break;
    // A read that left room for the longest event took every event queued at that moment; one
    // that comes later is news for the next poll, as it would be had it come a moment later.
    bool all = static_cast<size_t>(n) <= sizeof buf - sizeof(inotify_event) - NAME_MAX - 1;
    size_t off = 0;
    while (off + sizeof(inotify_event) <= static_cast<size_t>(n)) {
      inotify_event ev;
      std::memcpy(&ev, buf + off, sizeof ev);
      const char* rawname = buf + off + sizeof ev;
      off += sizeof ev + ev.len;
      if (ev.mask & IN_Q_OVERFLOW) {
        overflowed = true;
        continue;
      }
      if (ev.wd != wd_) continue;  // left over from a watch since given up
      if (ev.mask & LOSTSELF) {
        lostself = true;
        continue;
      }
      if (ev.len == 0 || !(ev.mask & ENTRYNEWS)) continue;
      std::string name(rawname, strnlen(rawname, ev.len));
      if (name.empty() || name[0] == '.' || !wildmatch(mask_, name)) continue;
      bool came = (ev.mask & (IN_CREATE | IN_MOVED_TO)) && !(ev.mask & IN_ISDIR);
      auto [it, fresh] = at.try_emplace(name, news.size());
      if (fresh) {
        news.emplace_back(std::move(name), came);
      } else {
        news[it->second].second = came;
      }
    }
    if (all) break;
  }

  if (failed || lostself) {
    // The path may name another directory now, or none: watch whatever it names from here on.
    if (lostself) inotify_rm_watch(fd_, wd_);
    wd_ = -1;
    arm();
    return false;
  }
  if (overflowed) return false;

  // News is a sign that the path still names the watched directory; a while without any, or a
  // look asked for, and the path is looked at.
  int64_t now = elapsedms();
  if (lookdue_ || (news.empty() && now - quietsince_ >= QUIETMS)) {
    lookdue_ = false;
    quietsince_ = now;
    if (pathmoved()) {
      // What came from the old directory is no news of the new one: a search tells it all.
      inotify_rm_watch(fd_, wd_);
      wd_ = -1;
      arm();
      return false;
    }
  } else if (!news.empty()) {
    quietsince_ = now;
  }

  // A name that came but cannot be looked at (the directory may not be searched for now) is not
  // gone: the caller learns that it cannot tell yet.
  for (auto& [name, came] : news) {
    changes.push_back(came ? lookat(dir_, std::move(name)) : DirChange{std::move(name)});
  }
  return true;
}

}  // namespace platform
