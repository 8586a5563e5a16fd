// Loading and lookup: AddDatabase of the synthetic database for en_US and fr_FR, Translate and a
// Texts' Find for random and hot keys (also from several threads, with the allocations a lookup
// makes) beside std::unordered_map and ICU's resource bundle, the read of ICU's default locale
// alone, the memory that a loaded entry and an entry of a Texts' snapshot take, and the memory
// that a small database takes per locale.
#include <benchmark/benchmark.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <localization/Texts.h>
#include <malloc.h>
#include <unicode/locid.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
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

// Allocations made by the calling thread, counted by the replaced global operator new below, so
// that a benchmark can report how many a lookup makes.
thread_local size_t tAllocations = 0;

// The keys of one lookup benchmark, shared by its threads: the KQ_TString keys, the same keys
// as 8-bit text laid out one after another (as string literals are), and a random order of
// lookups fixed before timing.
struct LookupSet {
  std::vector<KQ_TString> keys;
  std::string texts;
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> order;
};

enum class Keys { kAll, kHot, kHotInline };

// True when the string keeps its text inside the object, without a block of its own.
bool HeldInline(const KQ_TString& text) {
  const auto* object = reinterpret_cast<const char*>(&text);
  return text.StorageBytes() >= object && text.StorageBytes() < object + sizeof text;
}

// kAll: every key; kHot: the first 1,000 of them in a shuffled order; kHotInline: the first 1,000
// of those whose text KQ_TString keeps in its inline storage (Latin-1).
const LookupSet& KeysFor(Keys which) {
  static const auto make = [](Keys kind) {
    SetLocale("en_US");
    const Loc& loc = Loaded();
    LookupSet set;
    std::vector<KQ_TString> keys = bench::BenchKeys();
    std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
    for (KQ_TString& key : keys) {
      if (kind != Keys::kAll && set.keys.size() == 1000) break;
      if (kind == Keys::kHotInline) {
        const KQ_TString text = loc.Translate(key);
        if (text.IsWide() || !HeldInline(text)) continue;
      }
      set.keys.push_back(std::move(key));
    }
    for (const KQ_TString& key : set.keys) {
      set.offsets.push_back(static_cast<uint32_t>(set.texts.size()));
      set.texts += key.CharData();
      set.texts.push_back('\0');
    }
    set.order.resize(1 << 20);
    std::mt19937 random(2);
    for (auto& i : set.order) i = static_cast<uint32_t>(random() % set.keys.size());
    return set;
  };
  static const LookupSet all = make(Keys::kAll);
  static const LookupSet hot = make(Keys::kHot);
  static const LookupSet hotInline = make(Keys::kHotInline);
  return which == Keys::kAll ? all : (which == Keys::kHot ? hot : hotInline);
}

// Lookups in the set's random order. With kFromText the key is passed as a host usually does, as
// 8-bit text made into the KQ_TString argument at each call; otherwise as KQ_TString objects made
// beforehand. Threads share the service and the keys and start at different places of the
// order. Reports the allocations per lookup.
template <bool kFromText>
void BM_Translate(benchmark::State& state, Keys which) {
  const LookupSet& set = KeysFor(which);
  const Loc& loc = Loaded();
  size_t next = static_cast<size_t>(state.thread_index()) * 65537;
  const size_t mask = set.order.size() - 1;
  const size_t allocationsBefore = tAllocations;
  for (auto _ : state) {
    uint32_t i = set.order[next++ & mask];
    if constexpr (kFromText) {
      KQ_TString text = loc.Translate(set.texts.data() + set.offsets[i]);
      benchmark::DoNotOptimize(text);
    } else {
      KQ_TString text = loc.Translate(set.keys[i]);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_lookup"] =
      benchmark::Counter(static_cast<double>(tAllocations - allocationsBefore) /
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
}

// The peer of BM_Translate: the same keys, texts and order of lookups in a
// std::unordered_map<std::string, std::string>, the key prepared as a std::string beforehand and
// the text copied out as the result, as Translate gives its own string. It holds the texts in
// the UTF-8 that CharData gives.
void BM_UnorderedMapLookup(benchmark::State& state, Keys which) {
  const LookupSet& set = KeysFor(which);
  const Loc& loc = Loaded();
  std::unordered_map<std::string, std::string> map;
  std::vector<std::string> keys;
  for (const KQ_TString& key : set.keys) {
    keys.emplace_back(key.CharData());
    map.emplace(keys.back(), loc.Translate(key).CharData());
  }
  size_t next = 0;
  const size_t mask = set.order.size() - 1;
  for (auto _ : state) {
    const auto found = map.find(keys[set.order[next++ & mask]]);
    std::string text = found == map.end() ? std::string() : found->second;
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_UnorderedMapLookup, all_keys, Keys::kAll);
BENCHMARK_CAPTURE(BM_UnorderedMapLookup, hot_keys, Keys::kHot);

// The peer of BM_TextsFind: the same keys in the same order found in a
// std::unordered_map<std::string, std::string>, the key prepared as a std::string beforehand and
// nothing copied out, as Find gives the stored text in place. Choice: the map holds every entry
// of the database, as the Texts does, not only the keys looked up (as BM_UnorderedMapLookup's
// does), so that both search a table of the same size.
void BM_UnorderedMapFind(benchmark::State& state, Keys which) {
  const LookupSet& set = KeysFor(which);
  const Loc& loc = Loaded();
  std::unordered_map<std::string, std::string> map;
  for (const KQ_TString& key : bench::BenchKeys()) {
    map.emplace(key.CharData(), loc.Translate(key).CharData());
  }
  std::vector<std::string> keys;
  for (const KQ_TString& key : set.keys) keys.emplace_back(key.CharData());
  size_t next = 0;
  const size_t mask = set.order.size() - 1;
  int64_t found = 0;
  for (auto _ : state) {
    const auto entry = map.find(keys[set.order[next++ & mask]]);
    benchmark::DoNotOptimize(entry);
    found += entry != map.end() ? 1 : 0;
  }
  if (found != state.iterations()) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_UnorderedMapFind, all_keys, Keys::kAll);
BENCHMARK_CAPTURE(BM_UnorderedMapFind, hot_keys, Keys::kHot);

// The en_US Texts of the loaded service, taken once; the snapshot holds the same entries as the
// service's own table.
const localization::Texts& LoadedTexts() {
  static const localization::Texts texts = [] {
    std::streambuf* err = std::cerr.rdbuf(nullptr);  // "applications" is absent: silence its line
    localization::Texts made = Loaded().TextsFor("en_US");
    std::cerr.rdbuf(err);
    return made;
  }();
  return texts;
}

enum class KeyForm { kPrepared, kText };

// A Texts' Find of the set's keys in its random order: with kPrepared as PreparedKeys made
// beforehand (as a generated accessor keeps them), with kText as UTF-8 text in a
// std::string_view, hashed at each call. The text is found in place; nothing is copied. Threads
// share the Texts and the keys and start at different places of the order. Reports the
// allocations per lookup.
template <KeyForm kForm>
void BM_TextsFind(benchmark::State& state, Keys which) {
  const LookupSet& set = KeysFor(which);
  const localization::Texts& texts = LoadedTexts();
  std::vector<localization::PreparedKey> prepared;
  std::vector<std::string_view> views;
  for (size_t i = 0; i < set.keys.size(); ++i) {
    const char* text = set.texts.data() + set.offsets[i];
    views.emplace_back(text);
    if constexpr (kForm == KeyForm::kPrepared) prepared.emplace_back(views.back());
  }
  auto find = [&](uint32_t i) {
    if constexpr (kForm == KeyForm::kPrepared) {
      return texts.Find(prepared[i]);
    } else {
      return texts.Find(views[i]);
    }
  };
  size_t next = static_cast<size_t>(state.thread_index()) * 65537;
  const size_t mask = set.order.size() - 1;
  int64_t found = 0;
  const size_t allocationsBefore = tAllocations;
  for (auto _ : state) {
    const uint32_t i = set.order[next++ & mask];
    // Made in place by Find, as the peer's iterator is: no copy of the view is timed.
    const localization::TextView text = find(i);
    benchmark::DoNotOptimize(text);
    found += text ? 1 : 0;
  }
  const size_t allocations = tAllocations - allocationsBefore;
  if (found != state.iterations()) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_lookup"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
}

// The entries of the loaded database in an ICU resource bundle, built by genrb (Debian's
// icu-devtools) from a source file written at the first call; removed at exit. Null bundle when
// genrb is not there or fails.
class IcuBundle {
 public:
  static const IcuBundle& Get() {
    static const IcuBundle bundle;
    return bundle;
  }
  UResourceBundle* Bundle() const { return mBundle; }
  ~IcuBundle() {
    if (mBundle != nullptr) ures_close(mBundle);
  }
  IcuBundle(const IcuBundle&) = delete;
  IcuBundle& operator=(const IcuBundle&) = delete;

 private:
  IcuBundle() {
    const Loc& loc = Loaded();
    std::string source = "root:table {\n";
    auto quoted = [&source](const char* text) {
      source += '"';
      for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') source += '\\';
        source += *c;
      }
      source += '"';
    };
    // In descending order: genrb builds a table from keys in ascending order in quadratic time
    // (minutes for 100,000 keys), and from the same keys descending in well under a second.
    const std::vector<KQ_TString> keys = bench::BenchKeys();
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
      quoted(key->CharData());
      source += " { ";
      quoted(loc.Translate(*key).CharData());
      source += " }\n";
    }
    source += "}\n";
    bench::WriteTempFile(mPath, "root.txt", source);
    // The directory is this process's own temporary one: nothing in the command comes from outside.
    const std::string command =
        "genrb -q -e UTF-8 -d '" + mPath + "' '" + mPath + "/root.txt' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    UErrorCode status = U_ZERO_ERROR;
    mBundle = ures_openDirect(mPath.c_str(), "root", &status);
    if (U_FAILURE(status)) {
      ures_close(mBundle);
      mBundle = nullptr;
    }
  }

  loctest::TempDir mDirectory;
  const std::string mPath = mDirectory.Path();
  UResourceBundle* mBundle = nullptr;
};

// The peer of BM_TranslateFromText: ICU's resource bundle lookup of the same keys, given as 8-bit
// text, in the same order. ures_getStringByKey gives ICU's own storage of the text, no copy.
void BM_IcuBundleLookup(benchmark::State& state, Keys which) {
  UResourceBundle* bundle = IcuBundle::Get().Bundle();
  if (bundle == nullptr) {
    state.SkipWithError("no bundle: genrb (package icu-devtools) is needed");
    return;
  }
  const LookupSet& set = KeysFor(which);
  size_t next = 0;
  const size_t mask = set.order.size() - 1;
  int64_t found = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const UChar* text = ures_getStringByKey(
        bundle, set.texts.data() + set.offsets[set.order[next++ & mask]], &length, &status);
    benchmark::DoNotOptimize(text);
    found += U_SUCCESS(status) ? 1 : 0;
  }
  if (found != state.iterations()) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_IcuBundleLookup, all_keys, Keys::kAll);
BENCHMARK_CAPTURE(BM_IcuBundleLookup, hot_keys, Keys::kHot);

int CoreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

const bool kLookupsRegistered = [] {
  const std::pair<const char*, Keys> sets[] = {{"all_keys", Keys::kAll},
                                               {"hot_keys", Keys::kHot},
                                               {"hot_keys_inline_texts", Keys::kHotInline}};
  for (const auto& [name, which] : sets) {
    benchmark::RegisterBenchmark((std::string("BM_Translate/") + name).c_str(), BM_Translate<false>,
                                 which);
    benchmark::RegisterBenchmark((std::string("BM_TranslateFromText/") + name).c_str(),
                                 BM_Translate<true>, which);
  }
  const std::pair<const char*, Keys> textsSets[] = {{"hot_keys", Keys::kHot},
                                                    {"all_keys", Keys::kAll}};
  for (const auto& [name, which] : textsSets) {
    benchmark::RegisterBenchmark((std::string("BM_TextsFind/") + name).c_str(),
                                 BM_TextsFind<KeyForm::kPrepared>, which);
    benchmark::RegisterBenchmark((std::string("BM_TextsFindText/") + name).c_str(),
                                 BM_TextsFind<KeyForm::kText>, which);
  }
  // A Texts from several threads: no lock and nothing shared is written, so the threads add up.
  benchmark::RegisterBenchmark("BM_TextsFind/hot_keys", BM_TextsFind<KeyForm::kPrepared>,
                               Keys::kHot)
      ->Threads(1)
      ->Threads(4)
      ->Threads(CoreCount())
      ->UseRealTime();
  // The hot-set lookup from several threads at once. Every lookup reads ICU's default locale,
  // which ICU guards with one process-wide mutex, so the threads queue there: items_per_second
  // is the total of all threads.
  benchmark::RegisterBenchmark("BM_Translate/hot_keys", BM_Translate<false>, Keys::kHot)
      ->Threads(1)
      ->Threads(4)
      ->Threads(CoreCount())
      ->UseRealTime();
  return true;
}();

// Reading the name of ICU's default locale alone, as every lookup does first: the share of a
// lookup that is not ours. Also from several threads, where the mutex is shared.
void BM_DefaultLocaleName(benchmark::State& state) {
  if (state.thread_index() == 0) SetLocale("en_US");
  for (auto _ : state) {
    const char* name = icu::Locale::getDefault().getName();
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultLocaleName)->Threads(1)->Threads(4)->Threads(CoreCount())->UseRealTime();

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

// Resident memory per entry of a Texts' snapshot: the growth of the process when TextsFor makes
// the en_US snapshot of the loaded database (its texts and its index, held once), divided by its
// entries. The service is loaded before the measure, so only the snapshot is counted. Then the
// same after the first formatted text, which makes the snapshot's room for kept formats
// (bytes_per_entry_formatting).
void BM_TextsMemoryPerEntry(benchmark::State& state) {
  SetLocale("en_US");
  const std::vector<KQ_TString> keys = bench::BenchKeys();
  std::optional<localization::PreparedKey> formatted;
  for (const KQ_TString& key : keys) {
    if (std::string(Loaded().Translate(key).CharData()).find("{0}") != std::string::npos) {
      formatted.emplace(key);
      break;
    }
  }
  if (!formatted) {
    state.SkipWithError("no text of the database has a placeholder");
    return;
  }
  // ICU's data for formatting in en_US is read by another snapshot first: ICU's memory, not the
  // snapshot's.
  benchmark::DoNotOptimize(localization::Translate(LoadedTexts(), *formatted, 1));
  double bytesPerEntry = 0;
  double bytesPerEntryFormatting = 0;
  const double entries = static_cast<double>(keys.size());
  for (auto _ : state) {
    state.PauseTiming();
    Loc loc(Pristine());
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    loc.AddDatabase("bench");
    malloc_trim(0);
    const long before = ResidentKiB();
    state.ResumeTiming();
    const localization::Texts texts = loc.TextsFor("en_US");
    state.PauseTiming();
    std::cerr.rdbuf(err);
    if (!texts.Find(keys.front()) || !texts.Find(keys.back())) {
      state.SkipWithError("the snapshot misses a key");
    }
    malloc_trim(0);
    const long after = ResidentKiB();
    const KQ_TString text = localization::Translate(texts, *formatted, 1);
    benchmark::DoNotOptimize(text);
    malloc_trim(0);
    const long afterFormat = ResidentKiB();
    bytesPerEntry = static_cast<double>(after - before) * 1024.0 / entries;
    bytesPerEntryFormatting = static_cast<double>(afterFormat - before) * 1024.0 / entries;
    benchmark::DoNotOptimize(texts);
    state.ResumeTiming();
  }
  state.counters["bytes_per_entry"] = bytesPerEntry;
  state.counters["bytes_per_entry_formatting"] = bytesPerEntryFormatting;
}
BENCHMARK(BM_TextsMemoryPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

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

  loctest::TempDir mDirectory;
  const std::string mPath = mDirectory.Path();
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

// The global allocation functions, replaced to count the allocations of each thread; memory comes
// from malloc as usual. Kept out of line: inlined, gcc takes the free() for a mismatched delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++tAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
