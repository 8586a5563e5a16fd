// Translate with arguments beside the same format done by ICU alone: the service's share is the
// lookup of the key, the conversion of the arguments and of the texts.
#include <benchmark/benchmark.h>
#include <localization/Loc.h>
#include <stdlib.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "TempDir.h"

namespace {

const char kExpected[] = "Ann has 3 files";

// The process-wide service with the key "files" ("{0} has {1} files") loaded for en_US from a
// temporary bench.properties, which is removed once it has been read.
const Loc& LoadedService() {
  static const Loc& service = []() -> const Loc& {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot set the locale en_US");
    const loctest::TempDir directory({{"bench.properties", "files={0} has {1} files\n"}});
    Loc& loc = Loc::Instance();
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(directory.Path().c_str()));
    loc.SetContextProperties(properties);
    loc.AddDatabase(KQ_TString("bench"));
    return loc;
  }();
  return service;
}

KQ_TArray FileCountArgs() {
  KQ_TArray args;
  KQ_TAny name;
  name.SetObject(KQ_TString("Ann"));
  args.Append(name);
  KQ_TAny count;
  count.SetInt32(3);
  args.Append(count);
  return args;
}

void BM_TranslateArgs(benchmark::State& state) {
  const Loc& loc = LoadedService();
  const KQ_TString key("files");
  const KQ_TArray args = FileCountArgs();
  if (loc.Translate(key) == key) {
    state.SkipWithError("the key \"files\" did not load");
    return;
  }
  if (loc.Translate(key, args) != kExpected) {
    state.SkipWithError("the key \"files\" does not format as expected");
    return;
  }
  for (auto _ : state) {
    KQ_TString text = loc.Translate(key, args);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateArgs);

void BM_IcuStaticFormat(benchmark::State& state) {
  LoadedService();  // the same default locale
  const icu::UnicodeString pattern(u"{0} has {1} files");
  const icu::Formattable args[] = {icu::Formattable(icu::UnicodeString(u"Ann")),
                                   icu::Formattable(int32_t{3})};
  {
    icu::UnicodeString result;
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat::format(pattern, args, 2, result, status);
    if (U_FAILURE(status) || result != icu::UnicodeString(u"Ann has 3 files")) {
      state.SkipWithError("ICU does not format the pattern as expected");
      return;
    }
  }
  for (auto _ : state) {
    icu::UnicodeString result;
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat::format(pattern, args, 2, result, status);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IcuStaticFormat);

}  // namespace
