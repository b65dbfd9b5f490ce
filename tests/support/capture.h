// capture.h: catching what a piece of code writes to standard output or standard error.
//
// The console layer writes with write(1) and the rest of the code with stdio, so the capture
// points file descriptor 1 itself at an unnamed temporary file for the length of one call and
// reads back every byte that reached it, by either way.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace testsupport {

// capturestdout(fn): everything fn writes to standard output, by stdio, iostreams or file
// descriptor 1, byte for byte. stdio's bytes land when it flushes them (at the latest when fn
// returns), so where fn mixes the two ways without flushing, the order is stdio's, not fn's.
// Standard output is put back afterwards, even when fn throws. A capture that cannot be set up
// fails the calling test and returns "".
inline std::string capturefd(int target, const std::function<void()>& fn);
inline std::string capturestdout(const std::function<void()>& fn) { return capturefd(1, fn); }

// capturestderr(fn): the same for standard error, file descriptor 2.
inline std::string capturestderr(const std::function<void()>& fn) { return capturefd(2, fn); }

// capturefd(target, fn): the same for file descriptor target (1 or 2).
inline std::string capturefd(int target, const std::function<void()>& fn) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / "sports-test-out-XXXXXX").string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file for the captured output";
    return "";
  }
  unlink(name.data());
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  int saved = dup(target);
  if (saved < 0 || dup2(fd, target) < 0) {
    ADD_FAILURE() << "standard output cannot be redirected";
    if (saved >= 0) close(saved);
    close(fd);
    return "";
  }
  // Puts standard output back when the call ends, however it ends.
  struct Restore {
    int saved, target;
    ~Restore() {
      std::cout.flush();
      std::fflush(stdout);
      std::fflush(stderr);
      dup2(saved, target);
      close(saved);
    }
  };
  try {
    Restore restore{saved, target};
    fn();
  } catch (...) {
    close(fd);
    throw;
  }
  std::string out;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

}  // namespace testsupport
