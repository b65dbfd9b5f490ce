// scratch.h: scratch directories and whole-file reads and writes for the tests.
//
// A Scratch is a fresh directory under the system's temporary directory, removed with all it
// holds when the test ends, even where a test took away its permissions; an InDir makes a
// directory the current one for its lifetime. Unit tests of code that works in the current
// directory hold a Scratch and, behind it, an InDir of it; whole-program tests run the programs
// in a Scratch (tests/support/harness.h). slurp() and spit() read and write one whole file, byte for
// byte, by any path.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// slurp(path): the whole file; "" when it does not exist or cannot be read.
inline std::string slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// spit(path, bytes): the file holds exactly these bytes; its directory must exist.
inline void spit(const fs::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class Scratch {
 public:
  // Makes the directory; throws std::runtime_error when it cannot.
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "sports-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = buf.data();
  }
  // Gives back the owner's rights on everything below first, so that read-only or unreadable
  // entries a test left behind do not keep the tree from going.
  ~Scratch() {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_symlink()) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Writes a file byte for byte, making its directory when needed.
  void write(const std::string& name, const std::string& bytes) const {
    fs::path p = path(name);
    fs::create_directories(p.parent_path());
    spit(p, bytes);
  }
  // The whole file; "" when it does not exist.
  std::string read(const std::string& name) const { return slurp(path(name)); }
  // True when the name is there, a dangling symbolic link included.
  bool exists(const std::string& name) const {
    struct stat st;
    return lstat(path(name).c_str(), &st) == 0;
  }
  // The names in a directory, hidden ones included, sorted.
  std::vector<std::string> list(const std::string& sub = ".") const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path(sub), ec)) {
      names.push_back(e.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string dir_;
};

// Makes `dir` the current directory until destroyed, then goes back to the one before.
class InDir {
 public:
  explicit InDir(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
  }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;

 private:
  fs::path old_;
};

}  // namespace testsupport
