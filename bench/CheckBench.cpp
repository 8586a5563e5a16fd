// The cost of loc check: the 100,000-entry synthetic database and one complete translation of it,
// read from their directory, checked and counted, as the command does before it writes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "SyntheticDatabase.h"
#include "TempDir.h"
#include "check/Checks.h"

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

// --jobs: a 20,000-entry database with eight translations, checked on 1 to 8 threads (the files
// are read once, outside the loop). Wall time, for the point of threads is to shorten it.
void BM_CheckLocalesOnJobs(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> named = {
      {"synthetic.properties", bench::GenerateProperties(20000, 1)}};
  for (const char* locale : {"de", "fr", "it", "ja", "nl", "pl", "pt_BR", "ru"}) {
    named.emplace_back(std::string("synthetic_") + locale + ".properties",
                       bench::GenerateProperties(20000, 2));
  }
  const loctest::TempDir directory(named);
  const loc_tool::FileSet files = loc_tool::ReadDatabaseFiles(directory.Path());
  loc_tool::CheckOptions options;
  options.jobs = static_cast<int32_t>(state.range(0));
  int64_t bytes = 0;
  for (const auto& [name, content] : files) bytes += static_cast<int64_t>(content.size());
  for (auto _ : state) {
    loc_tool::CheckReport report = loc_tool::CheckFiles(files, options);
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CheckLocalesOnJobs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
