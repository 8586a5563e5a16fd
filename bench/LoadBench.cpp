// Loading and lookup: AddDatabase of the synthetic database for en_US and fr_FR, Translate for
// random and hot keys, the memory that a loaded entry takes, and the memory that a small
// database takes per locale.
#include <benchmark/benchmark.h>
#include <localization/Loc.h>
#include <malloc.h>
#include <unicode/locid.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SyntheticDatabase.h"
#include "TempDir.h"

namespace {

void SetLocale(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(name), status);
}

// A directory holding bench.properties (the benchmark's database) and bench_fr_FR.properties
// with the same keys; removed at exit.
class DatabaseDirectory {
 public:
  static const std::string& Path() {
    static const DatabaseDirectory directory;
    return directory.mPath;
  }

 private:
  DatabaseDirectory() {
    bench::WriteTempFile(mPath, "bench.properties",
                         bench::ReadFileBytes(bench::BenchPropertiesPath()));
    std::string french;
    for (const KQ_TString& key : bench::BenchKeys()) {
      french +=
          std::string(key.CharData()) + "=Texte en fran\\u00e7ais pour " + key.CharData() + "\n";
    }
    bench::WriteTempFile(mPath, "bench_fr_FR.properties", french);
  }

  loctest::TempDir mDirectory;
  const std::string mPath = mDirectory.Path();
};

// A service set up to read the benchmark's directory, never loaded.
const Loc& Pristine() {
  static const Loc pristine = [] {
    Loc loc(Loc::Instance());
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(DatabaseDirectory::Path().c_str()));
    loc.SetContextProperties(properties);
    return loc;
  }();
  return pristine;
}

void BM_AddDatabase(benchmark::State& state, const char* locale) {
  SetLocale(locale);
  std::streambuf* err = std::cerr.rdbuf(nullptr);  // "applications" is absent: silence its line
  for (auto _ : state) {
    state.PauseTiming();
    auto loc = std::make_unique<Loc>(Pristine());
    state.ResumeTiming();
    loc->AddDatabase("bench");
    benchmark::DoNotOptimize(loc.get());
    state.PauseTiming();
    loc.reset();
    state.ResumeTiming();
  }
  std::cerr.rdbuf(err);
  SetLocale("en_US");
}
BENCHMARK_CAPTURE(BM_AddDatabase, en_US, "en_US")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AddDatabase, fr_FR, "fr_FR")->Unit(benchmark::kMillisecond);

const Loc& Loaded() {
  static const Loc loaded = [] {
    SetLocale("en_US");
    Loc loc(Pristine());
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    loc.AddDatabase("bench");
    std::cerr.rdbuf(err);
    return loc;
  }();
  return loaded;
}

// Lookups in a random order fixed before timing, over all keys or a hot set of the first ones.
// With kFromText the key is passed as a host usually does, as 8-bit text (laid out one after
// another, as string literals are) made into the KQ_TString argument at each call; otherwise as
// KQ_TString objects made beforehand.
template <bool kFromText>
void BM_Translate(benchmark::State& state) {
  SetLocale("en_US");
  const Loc& loc = Loaded();
  std::vector<KQ_TString> keys = bench::BenchKeys();
  std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
  if (state.range(0) > 0 && static_cast<size_t>(state.range(0)) < keys.size()) {
    keys.resize(static_cast<size_t>(state.range(0)));
  }
  std::string texts;
  std::vector<uint32_t> offsets;
  for (const KQ_TString& key : keys) {
    offsets.push_back(static_cast<uint32_t>(texts.size()));
    texts += key.CharData();
    texts.push_back('\0');
  }
  std::vector<uint32_t> order(1 << 20);
  std::mt19937 random(2);
  for (auto& i : order) i = static_cast<uint32_t>(random() % keys.size());
  size_t next = 0;
  for (auto _ : state) {
    uint32_t i = order[next++ & (order.size() - 1)];
    if constexpr (kFromText) {
      KQ_TString text = loc.Translate(texts.data() + offsets[i]);
      benchmark::DoNotOptimize(text);
    } else {
      KQ_TString text = loc.Translate(keys[i]);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_Translate, false)->Arg(0)->ArgName("all_keys");
BENCHMARK_TEMPLATE(BM_Translate, false)->Arg(1000)->ArgName("hot_keys");
BENCHMARK_TEMPLATE(BM_Translate, true)->Arg(0)->ArgName("all_keys");
BENCHMARK_TEMPLATE(BM_Translate, true)->Arg(1000)->ArgName("hot_keys");

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Resident memory per loaded entry: the growth of the process when one more copy of the loaded
// service exists, divided by its entries.
void BM_MemoryPerEntry(benchmark::State& state) {
  SetLocale("en_US");
  const Loc& loaded = Loaded();
  size_t entries = bench::BenchKeys().size();
  double bytesPerEntry = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    long before = ResidentKiB();
    Loc loc(Pristine());
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    state.ResumeTiming();
    loc.AddDatabase("bench");
    state.PauseTiming();
    std::cerr.rdbuf(err);
    malloc_trim(0);  // count what the loaded texts hold, not freed heap kept by the allocator
    long after = ResidentKiB();
    bytesPerEntry = static_cast<double>(after - before) * 1024.0 / static_cast<double>(entries);
    benchmark::DoNotOptimize(loaded);
    state.ResumeTiming();
  }
  state.counters["bytes_per_entry"] = bytesPerEntry;
}
BENCHMARK(BM_MemoryPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

// A small database (under 1 KiB of text, with "applications" beside it): the files of a host
// that visits many locales, none of which has files of its own. Removed at exit.
class SmallDatabaseDirectory {
 public:
  static const std::string& Path() {
    static const SmallDatabaseDirectory directory;
    return directory.mPath;
  }

 private:
  SmallDatabaseDirectory() {
    char pattern[] = "/tmp/loc-bench-small-XXXXXX";
    mPath = mkdtemp(pattern);
    bench::WriteTempFile(mPath, "applications.properties",
                         "app.name=Sample application\n"
                         "app.version=Version {0}\n"
                         "app.quit=Quit\n");
    bench::WriteTempFile(mPath, "small.properties",
                         "file.open=Open a file\n"
                         "file.save=Save\n"
                         "file.saved=Saved on {0,date} at {0,time}\n"
                         "file.count={0,plural,one{# file} other{# files}}\n"
                         "help.about=About this application\n");
  }
  ~SmallDatabaseDirectory() { std::system(("rm -rf '" + mPath + "'").c_str()); }

  std::string mPath;
};

// Resident memory per locale of the small database: the growth of the process when one service
// loads it for each of 200 locales, divided by the locales.
void BM_MemoryPerLocale(benchmark::State& state) {
  std::vector<std::string> locales;
  int32_t available = 0;
  const icu::Locale* all = icu::Locale::getAvailableLocales(available);
  for (int32_t i = 0; i < available && locales.size() < 200; ++i) {
    locales.emplace_back(all[i].getName());
  }
  Loc pristine(Loc::Instance());
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(SmallDatabaseDirectory::Path().c_str()));
  pristine.SetContextProperties(properties);
  // ICU keeps every locale made the default; that is ICU's memory, not the tables', so it is
  // taken before the measure.
  for (const std::string& locale : locales) SetLocale(locale.c_str());
  double bytesPerLocale = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto loc = std::make_unique<Loc>(pristine);
    malloc_trim(0);
    long before = ResidentKiB();
    state.ResumeTiming();
    for (const std::string& locale : locales) {
      SetLocale(locale.c_str());
      loc->AddDatabase("small");
    }
    state.PauseTiming();
    malloc_trim(0);
    long after = ResidentKiB();
    bytesPerLocale =
        static_cast<double>(after - before) * 1024.0 / static_cast<double>(locales.size());
    benchmark::DoNotOptimize(loc.get());
    loc.reset();
    state.ResumeTiming();
  }
  SetLocale("en_US");
  state.counters["locales"] = static_cast<double>(locales.size());
  state.counters["bytes_per_locale"] = bytesPerLocale;
}
BENCHMARK(BM_MemoryPerLocale)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
