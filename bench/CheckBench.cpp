// The cost of loc check: the 100,000-entry synthetic database and one complete translation of it,
// read from their directory, checked and counted, as the command does before it writes.
#include <benchmark/benchmark.h>

#include <string>

#include "Checks.h"
#include "SyntheticDatabase.h"
#include "TempDir.h"

namespace {

void BM_CheckDatabase(benchmark::State& state) {
  // The translation has the same keys (they follow the entry's index) and other words.
  const std::string base = bench::GenerateProperties(100000, 1);
  const std::string translation = bench::GenerateProperties(100000, 2);
  const loctest::TempDir directory(
      {{"synthetic.properties", base}, {"synthetic_fr.properties", translation}});
  loc_tool::CheckReport report;
  for (auto _ : state) {
    report = loc_tool::CheckFiles(loc_tool::ReadDatabaseFiles(directory.Path()),
                                  loc_tool::CheckOptions());
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(base.size() + translation.size()));
  state.counters["diagnostics"] = static_cast<double>(report.diagnostics.size());
  state.counters["translated"] =
      report.coverage.empty() ? 0.0 : static_cast<double>(report.coverage[0].translated);
}
BENCHMARK(BM_CheckDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
