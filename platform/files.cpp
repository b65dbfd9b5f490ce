// files.cpp: File, the appends and the atomic replacement of a file.
//
// File is a descriptor opened never to wait and a buffer of its own, made only when a call needs
// one, through which it reads and writes by the fault seam's calls. The appends keep a few logs
// open between entries and look at the path again before each one. A replaced file is written
// beside the old one under a hidden name and renamed over it. Every file is opened through
// openchecked, which keeps the layer's rules on links and on files without a write bit.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dirsearch.h"
#include "platform/faults.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

void nofilesizesignal() {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGXFSZ, &ign, nullptr);
}

bool writeall(int fd, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t w = faultwrite(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// ---- Opening under the layer's rules ----

namespace {

// openown(target, flags): a descriptor for the program's own descriptor target.ownfd, opened
// with flags through its link, or else duplicated. -1 on failure, errno set.
int openown(const LinkTarget& target, int flags) {
  struct stat st;
  if (fstat(target.ownfd, &st) != 0) return -1;
  if (!S_ISSOCK(st.st_mode)) {
    int fd = faultopen(target.path.c_str(), flags);
    if (fd >= 0 || (errno != EACCES && errno != EPERM)) return fd;
  }
  return fcntl(target.ownfd, F_DUPFD_CLOEXEC, 0);
}

// openchecked(path, flags, mode): ::open(path, flags, mode) under the two rules the layer keeps
// for every program. A symbolic link is followed only as followlinks allows (else EACCES); a file
// without any write bit is not opened for writing, whoever runs the program (EACCES), unless this
// very call creates it. The name is opened as it stands: callers resolve it first. -1 on failure,
// errno set.
//
// Nothing is truncated or created before both rules are checked: the file is opened without
// O_TRUNC and cut once it has passed, and a link's target is opened by its own path with
// O_NOFOLLOW, after its chain was checked, and checked again by its identity, so a link swapped
// between the look and the open is refused rather than followed. A chain that ends at one of the
// program's own descriptors (followlinks' ownfd: a pipe, socket or terminal it holds) opens that
// descriptor: a pipe or a terminal afresh through its link, so the new descriptor has the flags
// asked for, and a socket, which cannot be opened so, or a pipe or terminal that another user
// made, as a duplicate.
int openchecked(const std::string& path, int flags, mode_t mode) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  const int plain = (flags & ~(O_TRUNC | O_CREAT | O_EXCL)) | O_NOFOLLOW;
  for (int tries = 0; tries < 4; ++tries) {
    std::string p = path;
    LinkTarget target;
    int fd = faultopen(p.c_str(), plain);
    if (fd < 0 && errno == ELOOP) {
      target = followlinks(path);
      if (!target.link) continue;  // the link went between the open and the look
      if (!target.follow) {
        errno = EACCES;
        return -1;
      }
      p = target.path;
      if (target.ownfd >= 0) {
        fd = openown(target, plain & ~O_NOFOLLOW);
      } else {
        fd = faultopen(p.c_str(), plain);
      }
    }
    bool created = false;
    if (fd < 0 && errno == ENOENT && (flags & O_CREAT)) {
      fd = faultopen(p.c_str(), plain | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile by someone else: look again
      created = fd >= 0;
    }
    if (fd < 0) {
      if (errno == ELOOP && target.link) continue;  // the target became a link meanwhile
      return -1;
    }
    struct stat st;
    int refused = 0;
    if (fstat(fd, &st) != 0) {
      refused = errno;
    } else if (target.link && !created &&
               (!target.exists || static_cast<uint64_t>(st.st_dev) != target.dev ||
                static_cast<uint64_t>(st.st_ino) != target.ino)) {
      refused = EAGAIN;  // not the file whose chain was checked: look again
    } else if (writes && !created && (st.st_mode & 0222) == 0) {
      refused = EACCES;  // read-only, for root too, as DOS refused a read-only file
    } else if ((flags & O_TRUNC) && !created && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
      refused = errno;
    }
    if (refused == EAGAIN) {
      ::close(fd);
      continue;
    }
    if (refused) {
      ::close(fd);
      errno = refused;
      return -1;
    }
    return fd;
  }
  errno = EAGAIN;  // the name kept changing under the look: a file that cannot be opened now
  return -1;
}

}  // namespace

// ---- Atomic replacement ----

Replacement::~Replacement() { abandon(); }

bool Replacement::begin(const std::string& path) {
  abandon();
  failed_ = false;
  const std::string name = resolvename(path);
  // The links are followed by the rule to the file they lead to, which is what gets replaced.
  LinkTarget end = followlinks(name);
  if (!end.follow) {
    errno = EACCES;
    return false;
  }
  struct stat st;
  const bool exists = end.exists && stat(end.path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (end.ownfd >= 0 || (exists && !S_ISREG(st.st_mode))) {
    through_ = std::make_unique<File>();
    if (through_->open(name, File::Write, false)) return true;
    int saved = errno;
    through_.reset();
    errno = saved;
    return false;
  }
  if (exists && (st.st_mode & 0222) == 0) {
    errno = EACCES;  // read-only, for root too, as every open keeps it
    return false;
  }
  target_ = end.path;
  std::string base;
  splitpath(target_, dir_, base);
  if (base.empty()) return false;
  // A hidden name keeps the half-written file out of every directory search.
  std::string tmpl = joinpath(dir_, "." + base + ".XXXXXX");
  std::vector<char> tmp(tmpl.begin(), tmpl.end());
  tmp.push_back('\0');
  int fd = faultmkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  tmp_ = tmp.data();
  // The new file takes the old one's permissions, or those a newly created file would get.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fd_ = fd;
  if (fchmod(fd_, mode) != 0) {
    abandon();
    return false;
  }
  return true;
}

bool Replacement::write(const void* data, size_t n) {
  if (through_) {
    if (!failed_ && !through_->write(data, n)) failed_ = true;
    return !failed_;
  }
  if (fd_ < 0 || failed_) return false;
  if (!writeall(fd_, data, n)) failed_ = true;
  return !failed_;
}

bool Replacement::commit() {
  if (through_) {
    bool ok = through_->close() && !failed_;
    through_.reset();
    return ok;
  }
  if (fd_ < 0) return false;
  bool ok = !failed_ && fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok) ok = faultrename(tmp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    faultunlink(tmp_.c_str());
    tmp_.clear();
    errno = saved;
    return false;
  }
  tmp_.clear();
  // Make the rename itself durable; the data is safe either way, so a failure here is ignored.
  int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void Replacement::abandon() {
  int saved = errno;
  through_.reset();  // what went into it is gone already; nothing to take back
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tmp_.empty()) faultunlink(tmp_.c_str());
  tmp_.clear();
  errno = saved;
}

bool replacefile(const std::string& path, const void* data, size_t n) {
  Replacement r;
  return r.begin(path) && r.write(data, n) && r.commit();
}

bool discardfile(const std::string& path) {
  std::string p = resolvename(path);
  LinkTarget end = followlinks(p);
  struct stat st;
  return end.follow && end.exists && end.ownfd < 0 && stat(end.path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && faultunlink(p.c_str()) == 0;
}

int removeleftovers(const std::string& path) {
  std::string dir, name;
  splitpath(path, dir, name);
  if (name.empty()) return 0;
  const size_t tail = 7;  // "." and mkostemp's six characters
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return 0;
  std::vector<std::string> doomed;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() < tail + 2 || n[0] != '.' || n[n.size() - tail] != '.' ||
        !wildmatch(name, n.substr(1, n.size() - tail - 1))) {
      continue;
    }
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      doomed.push_back(joinpath(dir, n));
    }
  }
  closedir(d);
  int count = 0;
  for (const std::string& p : doomed) count += faultunlink(p.c_str()) == 0;
  return count;
}

// ---- Files ----

File::~File() { close(); }

// A File moved from holds no file afterwards, as one closed does.
File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    text_ = other.text_;
    fifo_ = other.fifo_;
    failed_ = other.failed_;
    failure_ = other.failure_;
    ended_ = other.ended_;
    leased_ = other.leased_;
    size_ = other.size_;
    offset_ = other.offset_;
    buf_ = std::move(other.buf_);
    rpos_ = other.rpos_;
    rend_ = other.rend_;
    wlen_ = other.wlen_;
    other.reset();
  }
  return *this;
}

bool File::open(const std::string& path, Mode mode, bool text) {
  close();
  text_ = text;
  int flags = O_RDONLY;
  switch (mode) {
    case Read: flags = O_RDONLY; break;
    case Write: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case Append: flags = O_WRONLY | O_CREAT | O_APPEND; break;
    case ReadWrite: flags = O_RDWR; break;
  }
  // O_NONBLOCK makes the open itself return at once: a FIFO opened for writing without a reader
  // fails with ENXIO instead of waiting for one, and one opened for reading is refused below.
  // A file that is read must exist, so the exact name is tried first and looked for without
  // regard to case only when it is not there; a file that may be created is resolved first.
  flags |= O_NONBLOCK | O_CLOEXEC;
  int fd = -1;
  if (mode == Read || mode == ReadWrite) {
    fd = openchecked(path, flags, 0);
    if (fd < 0 && errno == ENOENT) {
      std::string resolved = resolvename(path);
      if (resolved != path) fd = openchecked(resolved, flags, 0);
    }
  } else {
    fd = openchecked(resolvename(path), flags, 0666);
  }
  if (fd < 0) return false;
  struct stat st;
  int refused = 0;
  if (fstat(fd, &st) != 0) {
    refused = errno;
  } else if (S_ISDIR(st.st_mode)) {
    refused = EISDIR;  // Linux lets a directory be opened for reading; DOS did not
  } else if (mode != Write && mode != Append && !S_ISREG(st.st_mode)) {
    // A FIFO, socket or device read from could hold the program up without end (a FIFO with no
    // writer, /dev/zero, a terminal): only regular files are read.
    refused = ENXIO;
  }
  // A FIFO written to stays non-blocking: with a reader that has stopped reading, a blocking
  // write would wait for it without end once the pipe is full. put() waits a while instead. A
  // regular file keeps the flag too, which changes nothing for it; a device loses it.
  fifo_ = !refused && S_ISFIFO(st.st_mode);
  bool device = !refused && !fifo_ && !S_ISREG(st.st_mode);
  int fl = device ? fcntl(fd, F_GETFL) : 0;
  if (device && (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)) refused = errno;
  if (refused) {
    ::close(fd);
    errno = refused;
    return false;
  }
  fd_ = fd;
  size_ = st.st_size;
  return true;
}

bool File::beingwritten() {
  if (fd_ < 0) return false;
  // A writer that opens the file while the lease is held breaks it, and the kernel signals the
  // holder: SIGIO by default, which would end the program. SIGURG is ignored unless handled, and
  // nothing here handles it. The lease is held until the file is closed, so what is read cannot
  // change meanwhile; a writer that opens the file then waits for that close, a moment later.
  if (fcntl(fd_, F_SETSIG, SIGURG) != 0) return false;
  if (fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
    leased_ = true;
    return false;
  }
  return errno == EAGAIN;
}

bool File::failed() const { return fd_ >= 0 && failed_; }

bool File::fail(int err) {
  if (!failed_) failure_ = err != 0 ? err : EIO;
  failed_ = true;
  return false;
}

char* File::buffer() {
  if (!buf_) buf_ = std::make_unique<char[]>(BUFFERSIZE);
  return buf_.get();
}

size_t File::readfd(char* p, size_t n) {
  // Under a lease no one can write the file, so its size is its end: no read is needed to find it.
  if (failed_ || ended_ || (leased_ && offset_ >= size_)) return 0;
  for (;;) {
    ssize_t r = faultread(fd_, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      fail(errno);
      return 0;
    }
    if (r == 0) ended_ = true;
    offset_ += r;
    return static_cast<size_t>(r);
  }
}

bool File::fill() {
  char* b = buffer();
  size_t left = rend_ - rpos_;
  if (left > 0 && rpos_ > 0) std::memmove(b, b + rpos_, left);
  rpos_ = 0;
  rend_ = left;
  size_t got = left < BUFFERSIZE ? readfd(b + left, BUFFERSIZE - left) : 0;
  rend_ += got;
  return got > 0;
}

size_t File::available() {
  if (rpos_ == rend_ && (!toread() || !fill())) return 0;
  return rend_ - rpos_;
}

bool File::towrite() {
  if (rpos_ == rend_) return true;
  // Only a ReadWrite file has read ahead when it is written: the descriptor goes back to where
  // the reading stopped, so the bytes written land there, as with a stream.
  off_t back = static_cast<off_t>(rend_ - rpos_);
  rpos_ = rend_ = 0;
  ended_ = false;
  offset_ -= back;
  if (lseek(fd_, -back, SEEK_CUR) < 0) return fail(errno);
  return true;
}

bool File::toread() { return wlen_ == 0 || flush(); }

int File::getc() {
  if (fd_ < 0 || available() == 0) return EOF;
  unsigned char c = static_cast<unsigned char>(buf_[rpos_++]);
  // A CR is looked past for its LF; a lone CR stays as it is.
  if (text_ && c == '\r' && available() > 0 && buf_[rpos_] == '\n') {
    ++rpos_;
    return '\n';
  }
  return c;
}

size_t File::read(void* buf, size_t n) {
  if (fd_ < 0 || n == 0) return 0;
  char* p = static_cast<char*>(buf);
  size_t got = 0;
  if (!text_) {
    // What the buffer holds first; then a large read goes straight to the descriptor, a small one
    // through the buffer.
    while (got < n) {
      size_t have = rend_ - rpos_;
      if (have == 0 && n - got >= RAWREAD && toread()) {
        while (got < n) {
          size_t r = readfd(p + got, n - got);
          if (r == 0) break;
          got += r;
        }
        break;
      }
      have = available();
      if (have == 0) break;
      size_t take = std::min(have, n - got);
      std::memcpy(p + got, buf_.get() + rpos_, take);
      rpos_ += take;
      got += take;
    }
    return got;
  }
  while (got < n) {
    size_t have = available();
    if (have == 0) break;
    const char* from = buf_.get() + rpos_;
    size_t take = std::min(have, n - got);
    const void* cr = std::memchr(from, '\r', take);
    if (cr == nullptr) {
      std::memcpy(p + got, from, take);
      rpos_ += take;
      got += take;
      continue;
    }
    // The bytes before the CR as they stand, then the CR through getc, which looks past it.
    size_t run = static_cast<size_t>(static_cast<const char*>(cr) - from);
    std::memcpy(p + got, from, run);
    rpos_ += run;
    got += run;
    int c = getc();
    if (c == EOF) break;
    p[got++] = static_cast<char>(c);
  }
  return got;
}

// A line is taken from the buffer a piece at a time rather than byte by byte through getc, with
// getc's result: before the first "\n" of a piece no CR is followed by one, so each CR there
// stays as it is; a CR LF that ends the piece is the line's "\n"; and a CR that ends a piece goes
// through getc itself, which looks past it for its LF.
bool File::gets(char* buf, size_t n) {
  if (n == 0) return false;
  size_t got = 0;
  while (fd_ >= 0 && got + 1 < n) {
    size_t have = available();
    if (have == 0) break;
    const char* from = buf_.get() + rpos_;
    size_t take = std::min(have, n - 1 - got);
    const void* nl = std::memchr(from, '\n', take);
    if (nl != nullptr) take = static_cast<size_t>(static_cast<const char*>(nl) - from) + 1;
    if (text_ && nl == nullptr && from[take - 1] == '\r') --take;
    if (take == 0) {
      int c = getc();
      if (c == EOF) break;
      buf[got++] = static_cast<char>(c);
      if (c == '\n') break;
      continue;
    }
    std::memcpy(buf + got, from, take);
    rpos_ += take;
    got += take;
    if (nl == nullptr) continue;
    if (text_ && take >= 2 && buf[got - 2] == '\r') {
      buf[got - 2] = '\n';
      --got;
    }
    break;
  }
  buf[got] = '\0';
  return got > 0;
}

bool File::flush() {
  if (wlen_ == 0) return !failed_;
  size_t n = wlen_;
  wlen_ = 0;
  if (failed_) return false;
  if (!writeall(fd_, buf_.get(), n)) return fail(errno);
  return true;
}

bool File::putfifo(const char* p, size_t n) {
  // A FIFO is written past the buffer, so nothing is left for the close to send. A reader that is
  // slow gets the bytes as it takes them; one that takes none for FIFOWAITMS loses them.
  while (n > 0) {
    ssize_t w = faultwrite(fd_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN) return fail(errno);
    struct pollfd pf = {fd_, POLLOUT, 0};
    int ready = poll(&pf, 1, FIFOWAITMS);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return fail(ready < 0 ? errno : EAGAIN);
  }
  return true;
}

bool File::put(const char* p, size_t n) {
  if (failed_) return false;
  if (fifo_) return putfifo(p, n);
  if (!towrite()) return false;
  if (n > BUFFERSIZE - wlen_) {
    if (!flush()) return false;
    // A large piece goes straight to the descriptor rather than through the buffer.
    if (n >= RAWREAD) return writeall(fd_, p, n) || fail(errno);
  }
  std::memcpy(buffer() + wlen_, p, n);
  wlen_ += n;
  return true;
}

bool File::write(const void* buf, size_t n) {
  if (fd_ < 0) return false;
  const char* p = static_cast<const char*>(buf);
  if (!text_) return put(p, n);
  const char* end = p + n;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    size_t run = nl ? static_cast<size_t>(nl - p) : static_cast<size_t>(end - p);
    if (run && !put(p, run)) return false;
    if (nl && !put("\r\n", 2)) return false;
    p += run + (nl ? 1 : 0);
  }
  return !failed_;
}

bool File::printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  bool ok = true;
  std::string text = vformat(fmt, ap, &ok);
  va_end(ap);
  if (!ok) return fail(EINVAL);
  return write(text.data(), text.size());
}

bool File::close() {
  bool ok = true;
  int err = 0;
  if (fd_ >= 0) {
    flush();
    ok = !failed_;
    err = failure_;
    if (::close(fd_) != 0) {
      if (ok) err = errno;
      ok = false;
    }
  }
  reset();
  if (!ok) errno = err;
  return ok;
}

void File::reset() {
  fd_ = -1;
  fifo_ = false;
  failed_ = false;
  failure_ = 0;
  ended_ = false;
  leased_ = false;
  size_ = 0;
  offset_ = 0;
  buf_.reset();
  rpos_ = rend_ = wlen_ = 0;
}

}  // namespace platform

// ---- Kept-open appends ----

namespace platform {

namespace {

// What a path names, as far as keeping a file open for it goes: the file and its owner and mode.
// Looked at without the file's times: where the file system keeps fine-grained timestamps, a
// look at them makes the next write stamp the file anew, a journal update for every entry.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

constexpr unsigned IDENTITYMASK = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO;

// identify(dirfd, path, flags, id): as fstatat(dirfd, path, flags), into id. False on failure,
// errno set. A file system that cannot tell all of it without the rest gets a plain stat.
bool identify(int dirfd, const char* path, int flags, Identity& id) {
  struct statx sx;
  if (statx(dirfd, path, flags, IDENTITYMASK, &sx) == 0 &&
      (sx.stx_mask & IDENTITYMASK) == IDENTITYMASK) {
    id = Identity{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino, sx.stx_mode, sx.stx_uid,
                  sx.stx_gid};
    return true;
  }
  struct stat st;
  if (fstatat(dirfd, path, &st, flags) != 0) return false;
  id = Identity{st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_gid};
  return true;
}

// One file that appendfile holds open: the path it was asked for and what that path named.
struct Held {
  std::string path;
  int fd = -1;
  Identity id;
};

// A few logs are written story after story; anything beyond this many is closed for the next.
constexpr size_t MAXHELD = 8;
std::vector<Held> held;

// sameas(h, id): the path of h still names the very file h holds, unchanged in owner and mode.
bool sameas(const Held& h, const Identity& id) {
  return S_ISREG(id.mode) && id.dev == h.id.dev && id.ino == h.id.ino && id.mode == h.id.mode &&
         id.uid == h.id.uid && id.gid == h.id.gid;
}

// openappend(path, id): opens path for Append as File::open does, its name resolved without
// regard to case and never waiting; id is what was opened. -1 on failure, errno set.
int openappend(const std::string& path, Identity& id) {
  int fd = openchecked(resolvename(path), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC,
                       0666);
  if (fd < 0) return -1;
  int refused = 0;
  if (!identify(fd, "", AT_EMPTY_PATH, id)) {
    refused = errno;
  } else if (S_ISDIR(id.mode)) {
    refused = EISDIR;
  }
  // A regular file keeps O_NONBLOCK, which changes nothing for it; anything else loses it.
  bool device = !refused && !S_ISREG(id.mode);
  int fl = device ? fcntl(fd, F_GETFL) : 0;
  if (device && (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)) refused = errno;
  if (refused) {
    ::close(fd);
    errno = refused;
    return -1;
  }
  return fd;
}

void release(Held& h) {
  if (h.fd >= 0) ::close(h.fd);
  h.fd = -1;
}

// findheld(path): the file held for path, or held.end().
std::vector<Held>::iterator findheld(const std::string& path) {
  auto it = held.begin();
  while (it != held.end() && it->path != path) ++it;
  return it;
}

// filebytes(data, n, text, header): the bytes as the file gets them, the header (when given)
// before the n bytes, and in text mode every "\n" of both as "\r\n".
std::string filebytes(const char* data, size_t n, bool text, const std::string* header) {
  std::string raw;
  if (header) raw = *header;
  raw.append(data, n);
  if (!text) return raw;
  std::string bytes;
  bytes.reserve(raw.size() + raw.size() / 32);
  const char* p = raw.data();
  for (const char* end = p + raw.size(); p < end;) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    size_t run = nl ? static_cast<size_t>(nl - p) : static_cast<size_t>(end - p);
    bytes.append(p, run);
    if (nl) bytes += "\r\n";
    p += run + (nl ? 1 : 0);
  }
  return bytes;
}

}  // namespace

Appended appendfile(const std::string& path, const void* data, size_t n, bool text,
                    const std::string* header, bool* existed) {
  auto it = findheld(path);
  Identity id;
  bool same = it != held.end() && identify(AT_FDCWD, path.c_str(), 0, id) && sameas(*it, id);
  if (existed) *existed = true;
  bool fresh = false;
  if (!same) {
    if (it != held.end()) {
      release(*it);
      held.erase(it);
    }
    std::string resolved = resolvename(path);
    fresh = !identify(AT_FDCWD, resolved.c_str(), 0, id);
    if (existed) *existed = !fresh;
    // A device or a FIFO is written as File writes it, opened and closed around the entry.
    if (!fresh && !S_ISREG(id.mode)) {
      File f;
      if (!f.open(path, File::Append, text)) return Appended::Unopened;
      bool written = f.write(data, n);
      return f.close() && written ? Appended::Written : Appended::Unwritten;
    }
  }

  // The bytes as the file gets them, in one write.
  std::string bytes;
  const char* out = static_cast<const char*>(data);
  size_t size = n;
  if (text || (fresh && header)) {
    bytes = filebytes(out, n, text, fresh ? header : nullptr);
    out = bytes.data();
    size = bytes.size();
  }

  int fd = same ? it->fd : openappend(path, id);
  if (fd < 0) return Appended::Unopened;
  bool keep = same || S_ISREG(id.mode);
  if (!same && keep) {
    if (held.size() >= MAXHELD) {
      release(held.front());
      held.erase(held.begin());
    }
    held.push_back(Held{path, fd, id});
  }
  bool written = writeall(fd, out, size);
  if (!keep) written = ::close(fd) == 0 && written;
  return written ? Appended::Written : Appended::Unwritten;
}

Appended appendmore(const std::string& path, const void* data, size_t n, bool text) {
  auto it = findheld(path);
  if (it == held.end()) return appendfile(path, data, n, text);
  const char* out = static_cast<const char*>(data);
  if (!text) return writeall(it->fd, out, n) ? Appended::Written : Appended::Unwritten;
  std::string bytes = filebytes(out, n, true, nullptr);
  return writeall(it->fd, bytes.data(), bytes.size()) ? Appended::Written : Appended::Unwritten;
}

void closeappends() {
  for (Held& h : held) release(h);
  held.clear();
}

}  // namespace platform
