// plainrows.cpp: the baseline for the odds reader benchmark.
//
// Reads the file named on the command line line by line, in pieces of at most 199 characters as
// the odds reader does, and does nothing else with them: the least that reading the same file
// can cost. bench/run counts the instructions of readrows alone with callgrind.
#include <cstdio>

// readrows(f): the number of pieces read. Kept out of line so that callgrind can count it alone.
__attribute__((noinline)) long readrows(std::FILE* f) {
  char buf[201];
  long rows = 0;
  while (std::fgets(buf, 200, f) != nullptr) ++rows;
  return rows;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* f = std::fopen(argv[1], "r");
  if (f == nullptr) return 1;
  std::printf("%ld rows\n", readrows(f));
  std::fclose(f);
  return 0;
}
