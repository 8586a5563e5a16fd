// Writes the benchmarks' synthetic database to a file, so that programs outside this build (the
// Java comparison under bench/java/) read exactly the same entries. Argument: the file's path.
#include <cstdio>
#include <fstream>

#include "SyntheticDatabase.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << bench::GenerateProperties();
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
