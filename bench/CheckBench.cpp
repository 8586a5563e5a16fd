// The cost of loc check: the 100,000-entry synthetic database and one complete translation of it,
// read from their directory, checked and counted, as the command does before it writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Checks.h"
#include "SyntheticDatabase.h"

namespace {

void BM_CheckDatabase(benchmark::State& state) {
  std::string directory =
      (std::filesystem::temp_directory_path() / "loc-check-bench-XXXXXX").string();
  if (mkdtemp(directory.data()) == nullptr) {
    state.SkipWithError("cannot create a temporary directory");
    return;
  }
  // The translation has the same keys (they follow the entry's index) and other words.
  const std::string base = bench::GenerateProperties(100000, 1);
  const std::string translation = bench::GenerateProperties(100000, 2);
  bench::WriteTempFile(directory, "synthetic.properties", base);
  bench::WriteTempFile(directory, "synthetic_fr.properties", translation);
  loc_tool::CheckReport report;
  for (auto _ : state) {
    report = loc_tool::CheckFiles(loc_tool::ReadDatabaseFiles(directory), loc_tool::CheckOptions());
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(base.size() + translation.size()));
  state.counters["diagnostics"] = static_cast<double>(report.diagnostics.size());
  state.counters["translated"] =
      report.coverage.empty() ? 0.0 : static_cast<double>(report.coverage[0].translated);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}
BENCHMARK(BM_CheckDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
