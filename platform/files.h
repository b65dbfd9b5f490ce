// files.h: File, the appends and the atomic replacement of a file.
//
// An open file in DOS text or binary mode, the appends that keep a log open between entries, and
// the replacement of a whole file that never leaves it half written. Names are resolved without
// regard to case as paths.h describes. Every open keeps two rules for every program: a symbolic
// link is followed only when its owner is root or its target's (followlinks in paths.h), and a
// file without any write bit is read-only for every user, root included; a file either rule
// refuses cannot be opened (EACCES). Nothing above this layer calls the operating system's file
// functions directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// writeall(fd, buf, n): writes all n bytes to a file descriptor, carrying on after interruptions
// and short writes. Returns false when a write fails (errno tells why).
bool writeall(int fd, const void* buf, size_t n);

// nofilesizesignal(): from now on a write past the process's file size limit (RLIMIT_FSIZE: a
// shell's `ulimit -f`, a unit's LimitFSIZE=) fails with EFBIG after a short write up to it, as a
// write to a full disk fails, instead of the kernel's SIGXFSZ ending the program with a file cut
// short, a mark half kept or a table lost. Every program calls it before it writes anything; the
// batch files and the shell that `sports` starts get the signal's default back. Cannot fail.
void nofilesizesignal();

// replacefile(path, data, n): replaces the file at path with n bytes as a Replacement does: whole,
// or the old contents left as they were. Returns true on success; on failure the old file is
// untouched, no temporary file is left, and errno tells why.
bool replacefile(const std::string& path, const void* data, size_t n);

class File;

// A file replaced whole, its new contents written in pieces: begin() makes a temporary file beside
// it, write() adds to it, and commit() flushes it to disk and renames it over the file. Until the
// commit the old contents stay as they were, and a Replacement that goes without one (or whose
// write or commit failed) removes its temporary file. The rules of every open hold here too:
//   - a name that is a symbolic link is never replaced itself: the file at the end of its links
//     is, when the link rule lets them be followed (else begin() fails with EACCES), so the link
//     stays and leads to the new contents;
//   - what is no regular file (a device such as /dev/null, a FIFO, one of the program's own
//     descriptors behind /dev/stdout) cannot be renamed over without being lost: it is written
//     into as it stands, through File, and commit() closes it;
//   - a file without any write bit is read-only for every user, root included: begin() fails
//     with EACCES and the file stays as it was.
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // begin(path): starts the new contents of path (its name resolved without regard to case),
  // with the old file's permissions or those a new file gets under the umask. False (errno set)
  // when the temporary file cannot be made, or path cannot be written as above.
  bool begin(const std::string& path);
  // write(data, n): adds n bytes. False when they could not be written, or an earlier write failed.
  bool write(const void* data, size_t n);
  // commit(): puts the new contents in place. True on success; on failure the old file is
  // untouched and the temporary one removed (errno tells why).
  bool commit();
  // abandon(): removes the temporary file; the old file stays as it was. Safe to call twice.
  void abandon();

 private:
  int fd_ = -1;
  bool failed_ = false;
  std::string target_, dir_, tmp_;
  std::unique_ptr<File> through_;  // what is written into as it stands, when it is no regular file
};

// discardfile(path): removes a file that could not be written whole (a full disk), its name
// resolved without regard to case, so that nothing sends it on cut short. Only a name that leads
// to a regular file goes (a link goes itself, its target stays); a device, a FIFO, one of the
// program's own descriptors and a link the link rule does not follow are left as they stand.
// True when the name was removed.
bool discardfile(const std::string& path);

// removeleftovers(path): deletes the temporary files that a replacement of `path` left behind
// when it was stopped before its rename (a SIGKILL, a power loss): the regular files of its
// directory named "." + the name + "." + six characters, the name without regard to case. The
// name may be a DOS mask ("B_NEWS.*"), for the leftovers of a whole series of pages. Returns the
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

// appendmore(path, data, n, text): appends n bytes, as appendfile would, to the file that the
// last appendfile of path wrote and still holds open, without looking at the path again: the rest
// of an entry written in pieces goes where its first piece went, whole in one file even when the
// file was renamed (a log rotated) between the pieces. As appendfile(path, data, n, text) when no
// file of path is held (none written yet, or closed since). Returns as appendfile does.
Appended appendmore(const std::string& path, const void* data, size_t n, bool text);

// closeappends(): closes the files appendfile keeps open. Called whenever the program goes idle
// and before any other program runs, so nothing outside sees them held open for long.
void closeappends();

// An open file in DOS text or binary mode. Text mode turns each "\n" written into "\r\n" and each
// "\r\n" read back into "\n"; binary mode passes every byte unchanged. Reads and writes go through
// the File's own buffer (no C library stream), and every byte reaches the descriptor through the
// fault seam's faultread and faultwrite. Closed when destroyed.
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
  // failed()), as on a full disk. A link the layer does not follow, and for Write, Append and
  // ReadWrite a file without any write bit, are refused (EACCES); a file this open creates is
  // written whatever the umask makes of its mode.
  bool open(const std::string& path, Mode mode, bool text);
  static constexpr int FIFOWAITMS = 1000;
  // The size of the File's buffer: reads from the descriptor and writes to it are made in pieces
  // of this size, except a binary read or write of at least RAWREAD bytes, which goes straight
  // between the caller's bytes and the descriptor.
  static constexpr size_t BUFFERSIZE = 4096;
  static constexpr size_t RAWREAD = 1024;
  bool isopen() const { return fd_ >= 0; }

  // The reads below stop at the end of the file and at a read error alike; failed() tells the
  // two apart, and once a read has failed no later read gives anything. A read that comes back
  // short is no error: the rest is read in the next one.
  //
  // read(buf, n): reads up to n bytes; returns the count, less than n only at the end of the file
  // or on an error (then failed() is true).
  size_t read(void* buf, size_t n);
  // getc(): reads one byte; returns it (0 to 255), or EOF at the end of the file or on an error.
  int getc();
  // gets(buf, n): reads a line in the manner of fgets: at most n - 1 bytes, up to and including
  // "\n", then a NUL. Returns false with nothing read: at the end of the file, or on an error.
  bool gets(char* buf, size_t n);

  // Writes n bytes (with text translation in text mode); returns false when they or an earlier
  // write failed. Bytes the buffer holds reach the file at the latest when it is closed, where an
  // error shows then.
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

  // failed(): true when a read or a write on the open file has failed since it was opened, the
  // one way to tell a read error from the end of the file. False when no file is open.
  bool failed() const;
  // failure(): the errno of the first read or write that failed since the file was opened (EIO,
  // ENOSPC, ...); 0 when none has, or no file is open.
  int failure() const { return fd_ >= 0 ? failure_ : 0; }

  // Writes what the buffer holds and closes; returns false when a read, a write or the close
  // failed, with errno telling why. Safe to call twice.
  bool close();

 private:
  int fd_ = -1;
  bool text_ = false;
  bool fifo_ = false;    // written to a FIFO: straight to the descriptor, see putfifo()
  bool failed_ = false;
  int failure_ = 0;      // the errno of the first failure
  bool ended_ = false;   // a read from the descriptor found the end of the file
  bool leased_ = false;  // a read lease is held: no one writes the file until it is closed
  int64_t size_ = 0;     // the size when opened
  int64_t offset_ = 0;   // bytes read from the descriptor
  // The buffer, made on the first call that needs one. It holds the bytes read and not yet taken,
  // buf_[rpos_, rend_), or the bytes written and not yet sent, buf_[0, wlen_); never both.
  std::unique_ptr<char[]> buf_;
  size_t rpos_ = 0, rend_ = 0;
  size_t wlen_ = 0;

  // reset(): the state of a File that holds no file: no descriptor, nothing buffered, no
  // failure, no lease. Forgets a descriptor without closing it: close() and the moves call it
  // once the file is closed or has gone to another File.
  void reset();
  // fail(err): records a failure (the first one's errno is kept); returns false.
  bool fail(int err);
  // buffer(): the buffer, made when first needed. Cannot fail but as operator new fails.
  char* buffer();
  // readfd(p, n): one read of up to n bytes from the descriptor; 0 at the end of the file (under
  // a lease, at its size, without a read) or on an error, which is recorded.
  size_t readfd(char* p, size_t n);
  // fill(): reads more into the buffer behind the bytes not yet taken, which move to its start.
  // False when nothing more came: the end of the file, or an error.
  bool fill();
  // available(): the bytes in the buffer not yet taken, after a fill when there are none.
  size_t available();
  // towrite(), toread(): a ReadWrite file going from reading to writing gives back to the
  // descriptor the bytes read ahead; one going from writing to reading sends what is buffered.
  bool towrite();
  bool toread();
  // put(p, n): n bytes as they stand into the buffer, sent when it is full; false on an error.
  bool put(const char* p, size_t n);
  // putfifo(p, n): n bytes straight to a FIFO, waiting for room at most FIFOWAITMS at a time.
  bool putfifo(const char* p, size_t n);
  // flush(): sends what the buffer holds; false on an error.
  bool flush();
};

}  // namespace platform
