// dirsearch.cpp: the directory search and the archive mark.
//
// The directory search is on the hot path of feed intake (a directory may hold thousands of story
// files), so it decides on the name and the entry type readdir reports before it asks the file
// system anything more, and stats only the entries that match (a search for names alone not even
// those, unless readdir cannot tell a file from a link). Symbolic links are followed: DOS had
// none, and a link to a regular file is taken as that file, a link to anything else (or a
// dangling one) is skipped. The archive mark is the file's modification time and size as they
// were when the mark was set, kept in an extended attribute.
#include "platform/dirsearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

namespace {

// The extended attribute that holds the delivered mark.
constexpr const char* ARCHIVEATTR = "user.archive.delivered";

// globmatch(mask, name): the plain wildcard match, "*" any run of characters, "?" exactly one.
// Linear backtracking on the last "*", so no mask can make it slow.
bool globmatch(const char* m, size_t mn, const char* s, size_t sn) {
  size_t mi = 0, si = 0;
  size_t star = std::string::npos, starsi = 0;
  while (si < sn) {
    if (mi < mn && m[mi] == '*') {
      star = mi++;
      starsi = si;
    } else if (mi < mn && (m[mi] == '?' || asciilower(m[mi]) == asciilower(s[si]))) {
      ++mi;
      ++si;
    } else if (star != std::string::npos) {
      mi = star + 1;
      si = ++starsi;
    } else {
      return false;
    }
  }
  while (mi < mn && m[mi] == '*') ++mi;
  return mi == mn;
}

// mtimens(st): the modification time in nanoseconds.
int64_t mtimens(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// markfor(st): the text of the delivered mark for a file in this state.
std::string markfor(const struct stat& st) {
  return std::to_string(mtimens(st)) + " " + std::to_string(static_cast<int64_t>(st.st_size));
}

// archiveset(path, st): true unless the file carries a mark matching its modification time and
// size. A file whose attribute cannot be read counts as not yet delivered.
bool archiveset(const std::string& path, const struct stat& st) {
  char buf[64];
  ssize_t n = getxattr(path.c_str(), ARCHIVEATTR, buf, sizeof buf);
  if (n <= 0) return true;
  return std::string(buf, static_cast<size_t>(n)) != markfor(st);
}

unsigned attribof(const std::string& path, const std::string& name, const struct stat& st) {
  unsigned a = 0;
  if (!(st.st_mode & S_IWUSR)) a |= FA_RDONLY;
  if (!name.empty() && name[0] == '.') a |= FA_HIDDEN;
  if (archiveset(path, st)) a |= FA_ARCH;
  return a;
}

// withwriteaccess(path, st, op): runs op(); when it is refused because the owner's write bit is
// off (user attributes need write access), lends that bit for the one call. The mode change
// touches only the change time, never the modification time the mark records.
template <typename Op>
bool withwriteaccess(const std::string& path, const struct stat& st, Op op) {
  if (op() == 0) return true;
  if ((errno != EACCES && errno != EPERM) || (st.st_mode & S_IWUSR) || st.st_uid != geteuid()) {
    return false;
  }
  mode_t mode = st.st_mode & 07777;
  if (chmod(path.c_str(), mode | S_IWUSR) != 0) return false;
  int rc = op();
  int saved = errno;
  if (chmod(path.c_str(), mode) != 0 && rc == 0) return false;
  errno = saved;
  return rc == 0;
}

}  // namespace

bool wildmatch(const std::string& mask, const std::string& name) {
  if (globmatch(mask.data(), mask.size(), name.data(), name.size())) return true;
  // DOS lets "NAME.*" match a name with no extension at all, which also makes "*.*" match all.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos) {
    return globmatch(mask.data(), mask.size() - 2, name.data(), name.size());
  }
  return false;
}

DirSearch::DirSearch(const std::string& dir, const std::string& mask, Detail detail)
    : detail_(detail) {
  open(dir, mask);
}

DirSearch::DirSearch(const std::string& pathmask) {
  std::string dir, mask;
  splitpath(pathmask, dir, mask);
  open(dir, mask);
}

DirSearch::~DirSearch() {
  if (dir_) closedir(static_cast<DIR*>(dir_));
}

void DirSearch::open(const std::string& dir, const std::string& mask) {
  dirname_ = dir.empty() ? "/" : dir;
  mask_ = mask;
  dir_ = opendir(dirname_.c_str());
  failed_ = dir_ == nullptr;
}

bool DirSearch::next(FindEntry& out) {
  if (!dir_) return false;
  DIR* d = static_cast<DIR*>(dir_);
  for (;;) {
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      if (errno != 0) failed_ = true;
      return false;
    }
    const char* name = e->d_name;
    if (name[0] == '.') continue;  // hidden, and "." and ".."
    unsigned char type = e->d_type;
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
    std::string n(name);
    if (!wildmatch(mask_, n)) continue;
    if (type == DT_REG && detail_ == NamesOnly) {
      out = FindEntry{};
      out.name = std::move(n);
      return true;
    }
    struct stat st;
    bool found = fstatat(dirfd(d), name, &st, 0) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
      int why = found ? 0 : errno;
      bool link = type == DT_LNK || (type == DT_UNKNOWN &&
                                     fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                     S_ISLNK(st.st_mode));
      if (link) {
        links_.push_back(std::move(n));
      } else if (why != 0 && why != ENOENT) {
        failed_ = true;  // there, but not to be looked at: the directory may not be searched
      }
      continue;
    }
    out = FindEntry{};
    if (detail_ == Full) {
      out.attrib = attribof(joinpath(dirname_, n), n, st);
      out.size = st.st_size;
      out.mtime = st.st_mtime;
    }
    out.name = std::move(n);
    return true;
  }
}

bool fileattrib(const std::string& path, unsigned& attrib) {
  std::string p = resolvename(path);
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return false;
  std::string dir, name;
  splitpath(p, dir, name);
  attrib = attribof(p, name, st);
  return true;
}

bool setarchive(const std::string& path, bool on, bool* nomarks) {
  if (nomarks) *nomarks = false;
  std::string p = resolvename(path);
  if (linkrefused(p)) {
    errno = EACCES;
    return false;
  }
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return false;
  std::string mark = markfor(st);
  bool ok = withwriteaccess(p, st, [&] {
    if (!on) return setxattr(p.c_str(), ARCHIVEATTR, mark.data(), mark.size(), 0);
    int rc = removexattr(p.c_str(), ARCHIVEATTR);
    if (rc != 0 && errno == ENODATA) rc = 0;  // no mark: the bit is set already
    return rc;
  });
  if (!ok && nomarks) *nomarks = errno == ENOTSUP || errno == EOPNOTSUPP;
  return ok;
}

}  // namespace platform
