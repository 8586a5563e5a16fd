// The generated accessors beside Translate on a key made beforehand: an accessor makes its key
// once, so the difference is its function-local static and, with arguments, the array that it
// builds from the values at every call.
#include <benchmark/benchmark.h>
#include <loc_texts/accessors.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <stdexcept>

namespace {

namespace texts = loc_texts::accessors;

// The process-wide service with data/accessors.properties loaded for en_US.
const Loc& LoadedService() {
  static const Loc& service = []() -> const Loc& {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot set the locale en_US");
    Loc& loc = Loc::Instance();
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(LOC_ACCESSOR_DATA));
    loc.SetContextProperties(properties);
    loc.AddDatabase("accessors");
    if (!(loc.Translate("title") == "Localization demo")) {
      throw std::runtime_error("accessors.properties was not loaded");
    }
    return loc;
  }();
  return service;
}

void BM_AccessorPlain(benchmark::State& state) {
  LoadedService();
  for (auto _ : state) benchmark::DoNotOptimize(texts::title());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccessorPlain);

void BM_TranslatePreparedKey(benchmark::State& state) {
  const Loc& loc = LoadedService();
  const KQ_TString key("title");
  for (auto _ : state) benchmark::DoNotOptimize(loc.Translate(key));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslatePreparedKey);

// A key made at every call, what the accessor spares.
void BM_TranslateKeyEachCall(benchmark::State& state) {
  const Loc& loc = LoadedService();
  for (auto _ : state) benchmark::DoNotOptimize(loc.Translate(KQ_TString("title")));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateKeyEachCall);

void BM_AccessorFormatted(benchmark::State& state) {
  LoadedService();
  for (auto _ : state) benchmark::DoNotOptimize(texts::files("Ann", 3));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccessorFormatted);

// Key and argument array both made beforehand: the least a formatted call can cost.
void BM_TranslatePreparedArguments(benchmark::State& state) {
  const Loc& loc = LoadedService();
  const KQ_TString key("files");
  const KQ_TArray arguments = localization::Arguments("Ann", 3);
  for (auto _ : state) benchmark::DoNotOptimize(loc.Translate(key, arguments));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslatePreparedArguments);

// The key made beforehand and the array at every call, as the accessor does.
void BM_TranslateArgumentsEachCall(benchmark::State& state) {
  const Loc& loc = LoadedService();
  const KQ_TString key("files");
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc.Translate(key, localization::Arguments("Ann", 3)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateArgumentsEachCall);

}  // namespace
