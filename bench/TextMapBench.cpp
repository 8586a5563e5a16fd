// The key/text map against a flood of keys made to collide: a properties file of keys that all
// had one hash under the map's former unseeded hash, parsed and then searched, beside a file of
// ordinary keys of the same length and the same bytes but one.
#include <benchmark/benchmark.h>
#include <kqtypes/KQ_TFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"

namespace {

using localization::detail::ParseProperties;
using localization::detail::TextMap;

constexpr size_t kEntries = 100000;

// Keys of 32 Latin-1 characters: 8 fixed ones, 8 that count, 16 fixed ones. The former hash
// folded a key longer than 16 bytes 16 bytes at a time as the 128-bit product of
// (first word ^ 0xa0761d6478bd642f) and (second word ^ state): a first word equal to that
// constant made the product zero whatever followed, and with the last 16 bytes alike every key
// had the same hash. `colliding` takes that first word; otherwise its last byte differs by one.
std::string KeyFile(bool colliding) {
  const unsigned char head[8] = {0x2f, 0x64, 0xbd, 0x78, 0x64, 0x1d, 0x76,
                                 static_cast<unsigned char>(colliding ? 0xa0 : 0xa1)};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string escapedHead;
  for (unsigned char c : head) {
    if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      escapedHead += escape;
    } else {
      escapedHead += static_cast<char>(c);
    }
  }
  std::string text;
  for (size_t i = 0; i < kEntries; ++i) {
    std::string count(8, '0');
    for (size_t n = i, at = 8; at-- > 0; n /= 62) count[at] = kDigits[n % 62];
    text += escapedHead + count + "_same_last_bytes=Text of entry " + std::to_string(i) + "\n";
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
