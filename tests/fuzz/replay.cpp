// replay.cpp: runs a fuzz target over saved inputs, without a fuzzer.
//
// Built with g++ in place of libFuzzer's own entry point, so every saved input of a target, its
// seed corpus above all, is a regression test in the normal and in the sanitizer build. Each
// argument is a file or a directory whose regular files are taken in name order. A target that
// finds a fault aborts, and so ends the run with a failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// inputs(arg, out): appends the file arg, or the regular files of the directory arg in name order.
// Returns false when arg is neither. The paths are made absolute, since a target may change its
// working directory.
bool inputs(const std::string& name, std::vector<fs::path>& out) {
  std::error_code ec;
  fs::path arg = fs::absolute(name, ec);
  if (ec) return false;
  if (fs::is_regular_file(arg, ec)) {
    out.push_back(arg);
    return true;
  }
  if (!fs::is_directory(arg, ec)) return false;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(arg, ec)) {
    if (e.is_regular_file(ec)) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  out.insert(out.end(), files.begin(), files.end());
  return true;
}

// runone(file): the target on the file's bytes. Returns false when it cannot be read. The bytes
// are handed over in a block of exactly their size, so a read past the end is the sanitizer's.
bool runone(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
  return true;
}

}  // namespace

// main: exit code 0 when every input ran; 1 when an argument is missing or unreadable, or when
// there was no input at all (an empty corpus tests nothing and is a mistake of the build).
int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    if (!inputs(argv[i], files)) {
      std::fprintf(stderr, "replay: no such file or directory: %s\n", argv[i]);
      return 1;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  for (const fs::path& f : files) {
    if (!runone(f)) {
      std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "replay: %zu inputs, all passed\n", files.size());
  return 0;
}
