// Writes the benchmarks' synthetic database to a file, so that programs outside this build (the
// Java comparison under bench/java/) read exactly the same entries. Arguments: the file's path,
// and optionally the number of entries (100,000 when not given), for bench/peak_memory.sh.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "SyntheticDatabase.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FILE [ENTRIES]\n", argv[0]);
    return 2;
  }
  size_t entries = 100000;
  if (argc == 3) {
    char* end = nullptr;
    const unsigned long long count = std::strtoull(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || count == 0) {
      std::fprintf(stderr, "%s: ENTRIES must be a positive number, not \"%s\"\n", argv[0], argv[2]);
      return 2;
    }
    entries = static_cast<size_t>(count);
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << bench::GenerateProperties(entries);
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
