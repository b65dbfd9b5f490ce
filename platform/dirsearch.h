// dirsearch.h: the directory search and the archive mark.
//
// Directory search (find first / find next) with DOS wildcard masks matched without regard to
// case, and the attribute bits the programs read: read-only, hidden, and archive. Linux has no
// archive bit, so the layer keeps a delivered mark in an extended attribute of the file instead.
#pragma once

#include <cstdint>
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

  // failed(): true when the search may have missed files: the directory could not be opened or
  // read, or a matching entry that is no link could not be looked at (a directory that may be
  // read but not searched). An entry that went away meanwhile is no failure.
  bool failed() const { return failed_; }

 private:
  void open(const std::string& dir, const std::string& mask);
  void* dir_ = nullptr;  // DIR*
  Detail detail_ = Full;
  std::string dirname_;
  std::string mask_;
  std::vector<std::string> links_;
  bool failed_ = false;
};

// fileattrib(path, attrib): the FA_ bits of a file, true on success; false if it does not exist.
bool fileattrib(const std::string& path, unsigned& attrib);

// setarchive(path, on): sets (on) or clears (off) the archive bit. Clearing writes the delivered
// mark, the file's modification time in nanoseconds and its size, into the extended attribute
// `user.archive.delivered`; setting removes the mark. A file is "archive set" unless its mark
// matches its current modification time and size, so writing a file sets the bit by itself.
// Returns true on success; false when the file is missing, is a link the layer does not follow
// (EACCES), or the mark may not be written (errno tells why). nomarks, when given, is set to whether the failure is that the file's file system
// holds no marks at all (it refuses user extended attributes).
bool setarchive(const std::string& path, bool on, bool* nomarks = nullptr);

}  // namespace platform
