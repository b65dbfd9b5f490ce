// paths.cpp: names and paths.
//
// A name is tried as it stands first: the look for it without regard to case reads the whole
// directory, so it is made only when the exact name is not there.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/faults.h"
#include "platform/text.h"

namespace platform {

std::string joinpath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == "/") return "/" + name;
  return dir + "/" + name;
}

void splitpath(const std::string& path, std::string& dir, std::string& name) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
    return;
  }
  name = path.substr(slash + 1);
  size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;  // "a//b" has the directory "a"
  dir = end == 0 ? "/" : path.substr(0, end);
}

std::string resolvename(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return path;
  std::string dir, name;
  splitpath(path, dir, name);
  if (name.empty()) return path;
  DIR* d = opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (struct dirent* e = readdir(d)) {
    if (equalnocase(name, e->d_name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  if (found.empty()) return path;
  return path.substr(0, path.size() - name.size()) + found;
}

// The exact name first; the name is looked for without regard to case only when it is not there.
bool removefile(const std::string& path) {
  if (faultunlink(path.c_str()) == 0) return true;
  if (errno != ENOENT) return false;
  std::string resolved = resolvename(path);
  return resolved != path && faultunlink(resolved.c_str()) == 0;
}

bool makedir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool fileexists(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return true;
  std::string p = resolvename(path);
  return p != path && stat(p.c_str(), &st) == 0;
}

bool isdirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isfile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool samefile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(resolvename(a).c_str(), &sa) == 0 && stat(resolvename(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool samepath(const std::string& a, const std::string& b) {
  if (samefile(a, b)) return true;
  std::string ra = resolvename(a), rb = resolvename(b);
  struct stat st;
  if (lstat(ra.c_str(), &st) == 0 || lstat(rb.c_str(), &st) == 0) return false;
  std::string da, na, db, nb;
  splitpath(ra, da, na);
  splitpath(rb, db, nb);
  if (na != nb) return false;
  char* ca = realpath(da.c_str(), nullptr);
  char* cb = realpath(db.c_str(), nullptr);
  bool same = ca && cb && std::strcmp(ca, cb) == 0;
  std::free(ca);
  std::free(cb);
  return same;
}

namespace {

// readlinktext(path, text): the text of a symbolic link. False when it cannot be read.
bool readlinktext(const std::string& path, std::string& text) {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      text.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);  // it may have been cut: read it again with more room
  }
}

}  // namespace

// The chain is walked one link at a time with lstat and readlink, each link's owner noted; the
// owner of the file at its end then decides for all of them. A relative link is read from the
// directory the link stands in.
LinkTarget followlinks(const std::string& path) {
  LinkTarget t;
  t.path = path;
  std::vector<uid_t> owners;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(t.path.c_str(), &st) != 0) {
      // Nothing there (yet): made through the chain, the file would belong to this user.
      t.follow = errno == ENOENT;
      if (t.follow) {
        for (uid_t owner : owners) t.follow = t.follow && (owner == 0 || owner == geteuid());
      }
      return t;
    }
    if (!S_ISLNK(st.st_mode)) {
      t.exists = true;
      t.dev = static_cast<uint64_t>(st.st_dev);
      t.ino = static_cast<uint64_t>(st.st_ino);
      for (uid_t owner : owners) t.follow = t.follow && (owner == 0 || owner == st.st_uid);
      return t;
    }
    t.link = true;
    std::string text;
    if (hops == MAXLINKS || !readlinktext(t.path, text) || text.empty()) {
      t.follow = false;
      return t;
    }
    owners.push_back(st.st_uid);
    if (text[0] == '/') {
      t.path = text;
    } else {
      std::string dir, name;
      splitpath(t.path, dir, name);
      t.path = joinpath(dir, text);
    }
  }
}

bool linkrefused(const std::string& path) {
  LinkTarget t = followlinks(resolvename(path));
  return t.link && !t.follow;
}

}  // namespace platform
