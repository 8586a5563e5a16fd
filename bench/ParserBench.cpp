// Throughput of the properties parser on the synthetic database: from the file stream as the
// loader reads it, from memory, and the bare character reads of the file stream for scale.
#include <benchmark/benchmark.h>
#include <kqtypes/KQ_TFile.h>
#include <kqtypes/KQ_TURL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PropertiesParser.h"
#include "SyntheticDatabase.h"
#include "TextMap.h"

namespace {

using localization::detail::ParseProperties;
using localization::detail::TextMap;

KQ_TURL BenchUrl() { return KQ_TURL::LocalToURL(KQ_TString(bench::BenchPropertiesPath().c_str())); }

int64_t BenchFileSize() {
  return static_cast<int64_t>(bench::ReadFileBytes(bench::BenchPropertiesPath()).size());
}

// Opens the file and parses it into an empty map, as loading one properties file does.
void BM_ParseProperties(benchmark::State& state) {
  const KQ_TURL url = BenchUrl();
  const int64_t bytes = BenchFileSize();
  size_t entries = 0;
  for (auto _ : state) {
    KQ_TFile file(url, KQ_TFile::ReadOnly);
    TextMap map;
    ParseProperties(file.Stream(), map);
    entries = map.Size();
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ParseProperties)->Unit(benchmark::kMillisecond);

// The same parse with an observer that does nothing, as a check of a database runs it: the cost of
// counting lines and columns and of the calls.
void BM_ParsePropertiesObserved(benchmark::State& state) {
  const KQ_TURL url = BenchUrl();
  const int64_t bytes = BenchFileSize();
  localization::detail::PropertiesObserver observer;
  for (auto _ : state) {
    KQ_TFile file(url, KQ_TFile::ReadOnly);
    TextMap map;
    ParseProperties(file.Stream(), map, observer);
    benchmark::DoNotOptimize(map.Size());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParsePropertiesObserved)->Unit(benchmark::kMillisecond);

// The same text from a memory stream, without the file's reads.
void BM_ParsePropertiesFromMemory(benchmark::State& state) {
  const std::string text = bench::ReadFileBytes(bench::BenchPropertiesPath());
  for (auto _ : state) {
    state.PauseTiming();
    KQ_TMemoryStream stream(text);
    TextMap map;
    state.ResumeTiming();
    ParseProperties(stream, map);
    benchmark::DoNotOptimize(map.Size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParsePropertiesFromMemory)->Unit(benchmark::kMillisecond);

// Only the map's part of a parse: every entry of the file set into an empty map, in key order.
void BM_SetEntriesIntoTextMap(benchmark::State& state) {
  std::vector<std::pair<KQ_TString, KQ_TString>> entries;
  {
    KQ_TFile file(BenchUrl(), KQ_TFile::ReadOnly);
    TextMap map;
    ParseProperties(file.Stream(), map);
    map.ForEachInOrder(
        [&](const KQ_TString& key, const KQ_TString& text) { entries.emplace_back(key, text); });
  }
  for (auto _ : state) {
    TextMap map;
    for (const auto& [key, text] : entries) map.Set(key, text);
    benchmark::DoNotOptimize(map.Size());
  }
  state.SetBytesProcessed(state.iterations() * BenchFileSize());
}
BENCHMARK(BM_SetEntriesIntoTextMap)->Unit(benchmark::kMillisecond);

// Every character of the file read through the file stream and nothing else: what one ReadChar
// per character costs on its own.
void BM_ReadFileCharacters(benchmark::State& state) {
  const KQ_TURL url = BenchUrl();
  const int64_t bytes = BenchFileSize();
  for (auto _ : state) {
    KQ_TFile file(url, KQ_TFile::ReadOnly);
    KQ_TCharStream& stream = file.Stream();
    unsigned sum = 0;
    try {
      for (;;) sum += static_cast<unsigned char>(stream.ReadChar());
    } catch (const KQ_EStreamEndReached&) {
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadFileCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
