// plainloop.cpp: the baseline for the feed intake benchmark.
//
// Lists the directory once, then opens, reads (at most 1999 bytes, as the intake does), closes and
// deletes every *.TSN file in it: the least work that taking the same files can cost.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".TSN") == 0) names.push_back(n);
    }
    closedir(d);
  }
  char buf[2000];
  size_t taken = 0;
  for (const auto& n : names) {
    std::string path = dir + "/" + n;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t r = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (r >= 0 && unlink(path.c_str()) == 0) ++taken;
  }
  std::printf("%zu\n", taken);
  return 0;
}
