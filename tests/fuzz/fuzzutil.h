// fuzzutil.h: what the fuzz targets share.
//
// A check that stops the process where a fuzzer sees it as a crash (the build's NDEBUG would turn
// assert() off), a scratch directory of the process's own that is removed at exit, a whole file
// written from the input, and the console's output sent away. Every function here either does
// its job or ends the process with a message: a fuzz target that cannot set itself up has
// nothing to test.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/clock.h"

// FUZZ_CHECK(cond): aborts with the file, line and condition when cond is false.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);      \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace fuzz {

// failsetup(what): the end of a target that cannot set itself up.
[[noreturn]] inline void failsetup(const char* what) {
  std::perror(what);
  std::abort();
}

// scratchdir(): a fresh directory under $TMPDIR (else /tmp), made on the first call and removed
// with everything in it when the process exits normally.
inline const std::string& scratchdir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                       "/sportsfuzz.XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) failsetup("mkdtemp");
    return tmpl;
  }();
  static const bool registered = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchdir(), ec);
    });
    return true;
  }();
  (void)registered;
  return dir;
}

// writefile(path, data, size): the file holds exactly these bytes afterwards.
inline void writefile(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) failsetup(path.c_str());
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) failsetup(path.c_str());
    done += static_cast<size_t>(n);
  }
  close(fd);
}

// quietconsole(): points standard output, where the console writes, at /dev/null. The fuzzer's
// own reports go to the standard error output and are kept.
inline void quietconsole() {
  int fd = open("/dev/null", O_WRONLY);
  if (fd < 0 || dup2(fd, 1) < 0) failsetup("/dev/null");
  close(fd);
}

// enterscratch(clock): what every target that runs the program's code needs first: its scratch
// directory as the working directory, the console quiet, the layer's test clock standing at clock
// (seconds since 1970). Ends the target when the directory cannot be entered.
inline void enterscratch(int64_t clock) {
  if (chdir(scratchdir().c_str()) != 0) failsetup("chdir");
  quietconsole();
  platform::settestclock(clock);
}

}  // namespace fuzz
