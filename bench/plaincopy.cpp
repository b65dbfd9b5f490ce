// plaincopy.cpp: the baseline for the PAGEPACK benchmark.
//
// Copies one file to another in blocks of 64 KiB, the size of PAGEPACK's buffers, with plain reads
// and writes: the least work that reading the same input and writing a packet of its size can
// cost. Exit code 0 when the copy is whole, 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plaincopy infile outfile\n");
    return 1;
  }
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  static char buf[65536];
  for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) {
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w <= 0) return 1;
      done += w;
    }
  }
  return close(out) == 0 && close(in) == 0 ? 0 : 1;
}
