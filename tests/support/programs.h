// programs.h: finding the system's programs that some tests need beside the built ones.
//
// A test that needs a tool of the machine (mandoc, man, dpkg-deb, lintian) looks it up here and,
// where it is missing, says so and is skipped: scripts/install-deps installs them where it can.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// onpath(name): the path of the executable name in a directory of $PATH (or /usr/bin:/bin when
// PATH is not set), else in /usr/sbin or /sbin, which an ordinary user's PATH may leave out (say,
// logrotate); "" when there is none.
inline std::string onpath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path && *path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace testsupport
