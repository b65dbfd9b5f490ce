// files.h: DOS file services on Linux.
//
// Directory search with DOS wildcard masks, names without regard to case, the attribute bits the
// programs read (read-only, hidden, archive), the archive mark kept in an extended attribute,
// text-mode and binary files, and the atomic replacement of a file. Nothing above this layer calls
// the operating system's file functions directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Attribute bits of a directory entry, with their DOS values.
constexpr unsigned FA_RDONLY = 0x01;  // the owner may not write the file
constexpr unsigned FA_HIDDEN = 0x02;  // the name begins with "."
constexpr unsigned FA_ARCH = 0x20;    // written since its archive mark was set (see below)

// One entry found by a directory search.
struct FindEntry {
  std::string name;     // the name as it stands in the directory, any length
  unsigned attrib = 0;  // FA_ bits
  int64_t size = 0;     // bytes
  int64_t mtime = 0;    // last written, seconds since 1 January 1970
};

// wildmatch(mask, name): 1 if the DOS mask ("*", "?" and plain characters) matches the whole
// name without regard to ASCII case, else 0. "*.*" matches every name, with or without a dot.
bool wildmatch(const std::string& mask, const std::string& name);

// A directory search (find first / find next) over one directory for one mask. Only regular
// files that are not hidden are returned: no directories, no names beginning with ".", no
// sockets, devices or FIFOs. Entries come in directory order. A directory that cannot be read
// yields no entries.
class DirSearch {
 public:
  // What an entry tells besides its name.
  enum Detail {
    Full,       // attributes, size and modification time
    NamesOnly,  // the name alone (attrib, size and mtime are 0): a plain file costs no system call
  };
  // dir: the directory to search ("" is the root, "." the current one); mask as for wildmatch.
  DirSearch(const std::string& dir, const std::string& mask, Detail detail = Full);
  // pathmask: a directory and a mask in one, as "dir/*.TSN"; a mask without "/" searches ".".
  explicit DirSearch(const std::string& pathmask);
  ~DirSearch();
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  // Fills `out` with the next matching entry and returns true; false when there are no more.
  bool next(FindEntry& out);

  // links(): the names of the mask passed over so far because they are symbolic links to no
  // regular file (dangling, or to a directory or FIFO). Their targets can become files without
  // any change to this directory, so a caller that keeps a list may want to look at them again.
  const std::vector<std::string>& links() const { return links_; }

 private:
  void open(const std::string& dir, const std::string& mask);
  void* dir_ = nullptr;  // DIR*
  Detail detail_ = Full;
  std::string dirname_;
  std::string mask_;
  std::vector<std::string> links_;
};

// joinpath(dir, name): the path of name in dir: dir + "/" + name, and "/" + name for the root
// ("" or "/"). Cannot fail.
std::string joinpath(const std::string& dir, const std::string& name);

// writeall(fd, buf, n): writes all n bytes to a file descriptor, carrying on after interruptions
// and short writes. Returns false when a write fails (errno tells why).
bool writeall(int fd, const void* buf, size_t n);

// splitpath(path, dir, name): the directory part ("." when there is none, "/" for the root) and
// the last name of a path.
void splitpath(const std::string& path, std::string& dir, std::string& name);

// resolvename(path): the path to use for an existing file named without regard to case. Returns
// `path` itself when it exists, else the path with its last name replaced by the one entry of the
// directory that matches it without regard to ASCII case, else `path` unchanged (a file that does
// not exist is created under the exact name given). When several entries match, the first in
// directory order is taken.
std::string resolvename(const std::string& path);

// fileattrib(path, attrib): the FA_ bits of a file, true on success; false if it does not exist.
bool fileattrib(const std::string& path, unsigned& attrib);

// setarchive(path, on): sets (on) or clears (off) the archive bit. Clearing writes the delivered
// mark, the file's modification time in nanoseconds and its size, into the extended attribute
// `user.archive.delivered`; setting removes the mark. A file is "archive set" unless its mark
// matches its current modification time and size, so writing a file sets the bit by itself.
// Returns true on success; false when the file is missing or the mark may not be written (errno
// tells why). nomarks, when given, is set to whether the failure is that the file's file system
// holds no marks at all (it refuses user extended attributes).
bool setarchive(const std::string& path, bool on, bool* nomarks = nullptr);

// removefile(path): deletes a file, its name resolved without regard to case. True on success.
bool removefile(const std::string& path);

// makedir(path): makes a directory. True on success; false if it exists already or cannot be made.
bool makedir(const std::string& path);

// fileexists(path): true if path, its name resolved without regard to case, names an existing
// file or directory (a symbolic link counts by what it points to). One stat in the usual case.
bool fileexists(const std::string& path);

// isdirectory(path): true if path names a directory.
bool isdirectory(const std::string& path);

// isfile(path): true if path names a regular file, symbolic links followed: what a directory
// search would return.
bool isfile(const std::string& path);

// samefile(a, b): true if both paths, their names resolved without regard to case, name one and
// the same existing file (hard links included); false otherwise or when either is missing.
bool samefile(const std::string& a, const std::string& b);

// samepath(a, b): true if writing one path would write the file the other names: the same
// existing file (as samefile), or, when neither exists yet, the same name in the same directory.
bool samepath(const std::string& a, const std::string& b);

// replacefile(path, data, n): writes n bytes to a temporary file in the same directory, flushes it
// to disk and renames it over `path`, so the old contents stay whole until the new are complete.
// Returns true on success; on failure the old file is untouched and the temporary one removed.
bool replacefile(const std::string& path, const void* data, size_t n);

// removeleftovers(path): deletes the temporary files that a replacefile of `path` left behind when
// it was stopped before its rename (a SIGKILL, a power loss): the regular files of its directory
// named "." + the name + "." + six characters, the name without regard to case. Returns the
// number deleted.
int removeleftovers(const std::string& path);

// The result of appendfile.
enum class Appended { Written, Unopened, Unwritten };

// appendfile(path, data, n, text, header, existed): appends n bytes to the file at path (its
// name resolved without regard to case), created if missing, with text translation in text mode,
// as an open for Append, one write and a close would; header, when given, goes before the bytes
// (translated as they are) if the file did not exist. The file is kept open between calls, so a
// run of entries costs one look at the path and one write each: before every write the path is
// looked at again, and unless it still names the open file (device and inode) with the same owner
// and mode, that file is closed and the path opened afresh, so a file moved, deleted, replaced or
// made read-only between two entries is treated exactly as by a fresh open. The look leaves the
// file's times alone: where the file system keeps fine-grained times, a look at them would make
// the next write stamp the file anew. Only regular files are kept open; a device or FIFO is
// written through File, opened and closed around each entry. Returns Unopened when the file
// cannot be opened, Unwritten when a write fails (a full disk). existed, when given, is set to
// whether the file was there before the call.
Appended appendfile(const std::string& path, const void* data, size_t n, bool text,
                    const std::string* header = nullptr, bool* existed = nullptr);

// closeappends(): closes the files appendfile keeps open. Called whenever the program goes idle
// and before any other program runs, so nothing outside sees them held open for long.
void closeappends();

// An open file in DOS text or binary mode. Text mode turns each "\n" written into "\r\n" and each
// "\r\n" read back into "\n"; binary mode passes every byte unchanged. Closed when destroyed.
class File {
 public:
  enum Mode { Read, Write, Append, ReadWrite };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens `path` (its name resolved without regard to case). Returns true on success. Write
  // truncates or creates, Append creates or appends, ReadWrite opens an existing file. Opening
  // never waits: a directory is not a file (errno EISDIR), as on DOS; for Read and ReadWrite only
  // a regular file opens, a FIFO, socket or device is refused (ENXIO); for Write and Append a FIFO
  // that no one reads is refused (ENXIO) and a device such as /dev/null opens. Nor does writing
  // wait without end: a write to a FIFO whose reader takes nothing for FIFOWAITMS fails (see
  // failed()), as on a full disk.
  bool open(const std::string& path, Mode mode, bool text);
  static constexpr int FIFOWAITMS = 1000;
  bool isopen() const { return fd_ >= 0; }

  // Reads up to n bytes; returns the count, 0 at the end of the file or on error (see failed()).
  size_t read(void* buf, size_t n);
  // Reads one byte; returns it (0 to 255) or EOF.
  int getc();
  // Reads a line in the manner of fgets: at most n - 1 bytes, up to and including "\n", then a
  // NUL. Returns false at the end of the file with nothing read.
  bool gets(char* buf, size_t n);

  // Writes n bytes (with text translation in text mode); returns false on error.
  bool write(const void* buf, size_t n);
  bool puts(const std::string& s) { return write(s.data(), s.size()); }
  // printf-style output of the system's formats; returns false on error.
  bool printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // beingwritten(): true when a file opened for Read is open for writing elsewhere at this moment
  // (a receiver still writing it), as far as the kernel can tell: it refuses a read lease then.
  // False when it is not, and where the lease cannot be had for other reasons (another user's
  // file, a file system without leases): the file is then taken for whole. A lease it gets is
  // held until the file is closed.
  bool beingwritten();

  // failed(): true when a read or a write on the open file has failed since it was opened. A read
  // error ends read, getc and gets just as the end of the file does; this tells the two apart.
  // False when no file is open.
  bool failed() const;

  // Flushes and closes; returns false when a write or the close failed. Safe to call twice.
  bool close();

 private:
  int fd_ = -1;
  // The stream is made on the first call that needs one: a binary file read in pieces of at least
  // RAWREAD bytes goes straight to the descriptor until then, smaller reads through the stream's
  // buffer.
  static constexpr size_t RAWREAD = 1024;
  std::FILE* fp_ = nullptr;
  const char* how_ = "rb";  // the mode for fdopen
  bool text_ = false;
  bool fifo_ = false;  // written to a FIFO: straight to the descriptor, see put()
  bool failed_ = false;
  bool leased_ = false;  // a read lease is held: no one writes the file until it is closed
  int pending_ = EOF;    // a byte read ahead while looking for "\r\n" in text mode
  int64_t size_ = 0;     // the size when opened
  int64_t offset_ = 0;   // bytes read straight from the descriptor
  // put(p, n): writes n bytes as they stand; false when they did not all get through.
  bool put(const char* p, size_t n);
  // stream(): the stream over the descriptor, made when first needed; null (and failed_ set) when
  // it cannot be made.
  std::FILE* stream();
  // readraw(buf, n): up to n bytes from the descriptor, to the end of the file.
  size_t readraw(void* buf, size_t n);
};

}  // namespace platform
