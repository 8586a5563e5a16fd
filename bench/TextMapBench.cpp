// The key/text map against a flood of keys made to collide: a properties file of keys that all
// had one hash under the map's former unseeded hash, parsed and then searched, beside a file of
// ordinary keys of the same length, which differ from them in one byte.
#include <benchmark/benchmark.h>
#include <kqtypes/KQ_TFile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FormerHashFlood.h"
#include "PropertiesParser.h"
#include "TextMap.h"

namespace {

using localization::detail::ParseProperties;
using localization::detail::TextMap;

constexpr size_t kEntries = 100000;

// A properties file of kEntries keys of 48 characters and short texts: keys that all had one
// hash under the map's former hash, or, not `colliding`, the same keys but one byte.
std::string KeyFile(bool colliding) {
  std::string text;
  size_t i = 0;
  for (const std::string& key : loctest::FormerHashFloodKeys(kEntries, colliding)) {
    text += key + "=Text of entry " + std::to_string(i++) + "\n";
  }
  return text;
}

// The map that a parse of the file gives.
TextMap Parsed(const std::string& file) {
  KQ_TMemoryStream stream(file);
  TextMap map;
  ParseProperties(stream, map);
  return map;
}

void BM_ParseProperties(benchmark::State& state, bool colliding) {
  const std::string file = KeyFile(colliding);
  size_t entries = 0;
  for (auto _ : state) {
    entries = Parsed(file).Size();
    benchmark::DoNotOptimize(entries);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK_CAPTURE(BM_ParseProperties, colliding_keys, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseProperties, ordinary_keys, false)->Unit(benchmark::kMillisecond);

// Finds of ordinary keys set after the file's keys, whose slots may lie among theirs.
void BM_FindAfterKeys(benchmark::State& state, bool colliding) {
  TextMap map = Parsed(KeyFile(colliding));
  std::vector<KQ_TString> keys;
  for (int i = 0; i < 1000; ++i) {
    keys.emplace_back(("module" + std::to_string(i % 7) + ".key" + std::to_string(i)).c_str());
    map.Set(keys.back(), "text");
  }
  size_t next = 0;
  KQ_TString text;
  for (auto _ : state) {
    bool found = map.Find(keys[next++ % keys.size()], text);
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_FindAfterKeys, colliding_keys, true);
BENCHMARK_CAPTURE(BM_FindAfterKeys, ordinary_keys, false);

}  // namespace
