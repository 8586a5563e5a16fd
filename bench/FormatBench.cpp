// Translate with arguments beside the same format done by ICU alone: the service's share is the
// lookup of the key, the conversion of the arguments and of the texts. And a Texts' formatting,
// which keeps each text's MessageFormat, beside ICU's format on a kept MessageFormat.
#include <benchmark/benchmark.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <localization/Texts.h>
#include <stdlib.h>
#include <unicode/fieldpos.h>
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

// The texts that the benchmarks format, as the database holds them.
const char kFilesPattern[] = "{0} has {1} files";
const char kPluralPattern[] = "{0,plural,one{# file} other{# files}}";

// The process-wide service with the keys "files" and "plural" loaded for en_US from a temporary
// bench.properties, which is removed once it has been read, and the en_US Texts taken from it
// while the file was there.
struct Loaded {
  const Loc& loc;
  localization::Texts texts;
};

const Loaded& LoadedAll() {
  static const Loaded loaded = []() -> Loaded {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    if (U_FAILURE(status)) throw std::runtime_error("cannot set the locale en_US");
    const loctest::TempDir directory(
        {{"applications.properties", ""},
         {"bench.properties",
          std::string("files=") + kFilesPattern + "\nplural=" + kPluralPattern + "\n"}});
    Loc& loc = Loc::Instance();
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(directory.Path().c_str()));
    loc.SetContextProperties(properties);
    loc.AddDatabase(KQ_TString("bench"));
    return {loc, loc.TextsFor("en_US")};
  }();
  return loaded;
}

const Loc& LoadedService() { return LoadedAll().loc; }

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

// The C++ values that a host formats: a user's name as UTF-8 and a count.
const std::string kName = "Ann";
const int32_t kCount = 3;

enum class Message { kFiles, kPlural };

// A Texts' formatting of "files" ("{0} has {1} files") with the name and the count, or of
// "plural" with the count, as the typed arguments of Arguments.h pass them, the key prepared
// beforehand as a generated accessor keeps it. The text's MessageFormat is kept by the Texts.
void BM_TextsFormat(benchmark::State& state, Message message) {
  const localization::Texts& texts = LoadedAll().texts;
  const bool files = message == Message::kFiles;
  const localization::PreparedKey key(files ? "files" : "plural");
  auto format = [&] {
    return files ? localization::Translate(texts, key, kName, kCount)
                 : localization::Translate(texts, key, kCount);
  };
  if (format() != KQ_TString(files ? kExpected : "3 files")) {
    state.SkipWithError("the Texts does not format as expected");
    return;
  }
  for (auto _ : state) {
    KQ_TString text = format();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_TextsFormat, files, Message::kFiles);
BENCHMARK_CAPTURE(BM_TextsFormat, plural, Message::kPlural);

// The peer of BM_TextsFormat: ICU's format on a MessageFormat made once for en_US, with its
// Formattables made in the loop from the same C++ values, as a host that keeps its formats does.
void BM_IcuCachedFormat(benchmark::State& state, Message message) {
  LoadedService();  // the same default locale
  const bool files = message == Message::kFiles;
  UErrorCode status = U_ZERO_ERROR;
  const icu::MessageFormat format(
      icu::UnicodeString::fromUTF8(files ? kFilesPattern : kPluralPattern), icu::Locale("en_US"),
      status);
  if (U_FAILURE(status)) {
    state.SkipWithError("ICU cannot parse the pattern");
    return;
  }
  auto run = [&](icu::UnicodeString& result, UErrorCode& error) {
    icu::FieldPosition ignored(icu::FieldPosition::DONT_CARE);
    if (files) {
      const icu::Formattable args[] = {
          icu::Formattable(icu::UnicodeString::fromUTF8(icu::StringPiece(kName))),
          icu::Formattable(kCount)};
      format.format(args, 2, result, ignored, error);
    } else {
      const icu::Formattable args[] = {icu::Formattable(kCount)};
      format.format(args, 1, result, ignored, error);
    }
  };
  {
    icu::UnicodeString result;
    run(result, status);
    if (U_FAILURE(status) ||
        result != icu::UnicodeString::fromUTF8(files ? kExpected : "3 files")) {
      state.SkipWithError("ICU does not format the pattern as expected");
      return;
    }
  }
  for (auto _ : state) {
    icu::UnicodeString result;
    UErrorCode error = U_ZERO_ERROR;
    run(result, error);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(error);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_IcuCachedFormat, files, Message::kFiles);
BENCHMARK_CAPTURE(BM_IcuCachedFormat, plural, Message::kPlural);

}  // namespace
