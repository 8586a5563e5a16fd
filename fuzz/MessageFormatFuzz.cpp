// Fuzz target of formatting: the input gives a pattern, up to four typed arguments, the default
// locale and the time-zone mode, and the pattern goes through Translate with arguments exactly as
// a translation that has no entry does. A broken invariant aborts, which the fuzzer reports.
//
// Layout (FuzzedDataProvider): control bytes are taken from the end of the input — the locale,
// the time-zone mode, whether the pattern is read as UTF-16 units, the number of arguments, then
// each argument's kind and its value; string arguments come from the front, each ended by a
// backslash and one more byte; the rest of the input is the pattern.
#include <fuzzer/FuzzedDataProvider.h>
#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "formatting invariant broken: %s\n", what);
    std::abort();
  }
}

// The locales of the sample databases, and two whose plural rules have every category.
constexpr const char* kLocales[] = {"en_US", "fr", "fr_CA", "de", "ja", "pl", "pt_BR", "ar", "ru"};

constexpr size_t kMaxArguments = 4;
constexpr size_t kMaxStringArgument = 64;

enum class Kind : uint8_t { kString, kInt32, kInt64, kUInt32, kUInt64, kDouble, kTime, kMaxValue };

// The next argument from the control bytes; a string argument is left to the caller, which
// takes its text from the front once every control byte is read.
KQ_TAny Argument(FuzzedDataProvider& input, bool& isString) {
  KQ_TAny value;
  isString = false;
  switch (static_cast<Kind>(input.ConsumeIntegralInRange<uint8_t>(0, 6))) {
    case Kind::kString:
      isString = true;
      return value;
    case Kind::kInt32:
      value.SetInt32(input.ConsumeIntegral<int32_t>());
      return value;
    case Kind::kInt64:
      value.SetInt64(input.ConsumeIntegral<int64_t>());
      return value;
    case Kind::kUInt32:
      value.SetUInt32(input.ConsumeIntegral<uint32_t>());
      return value;
    case Kind::kUInt64:
      value.SetUInt64(input.ConsumeIntegral<uint64_t>());
      return value;
    case Kind::kDouble: {
      // Any bit pattern: NaNs, infinities and subnormals included.
      const uint64_t bits = input.ConsumeIntegral<uint64_t>();
      double number;
      std::memcpy(&number, &bits, sizeof number);
      value.SetDouble(number);
      return value;
    }
    case Kind::kTime:
    case Kind::kMaxValue: {
      const auto year = input.ConsumeIntegral<int16_t>();
      const auto month = input.ConsumeIntegral<uint8_t>();
      const auto day = input.ConsumeIntegral<uint8_t>();
      const auto hour = input.ConsumeIntegral<uint8_t>();
      const auto minute = input.ConsumeIntegral<uint8_t>();
      const auto second = input.ConsumeIntegral<uint8_t>();
      value.SetObject(KQ_TTime(year, month, day, hour, minute, second));
      return value;
    }
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;  // longer patterns find nothing new, only run slower
  FuzzedDataProvider input(data, size);

  const char* localeName =
      kLocales[input.ConsumeIntegralInRange<size_t>(0, std::size(kLocales) - 1)];
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(localeName), status);
  Check(U_SUCCESS(status), "the locale is set");
  KQ_TTime::SetTimeZone(input.ConsumeBool() ? 1 : 0);
  const bool widePattern = input.ConsumeBool();

  const size_t count = input.ConsumeIntegralInRange<size_t>(0, kMaxArguments);
  std::vector<KQ_TAny> values(count);
  std::vector<size_t> stringSlots;
  for (size_t i = 0; i < count; ++i) {
    bool isString = false;
    values[i] = Argument(input, isString);
    if (isString) stringSlots.push_back(i);
  }
  for (size_t slot : stringSlots) {
    const std::string text = input.ConsumeRandomLengthString(kMaxStringArgument);
    values[slot].SetObject(KQ_TString(text.c_str(), static_cast<int32_t>(text.size())));
  }
  KQ_TArray args;
  for (const KQ_TAny& value : values) args.Append(value);

  const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();
  KQ_TString pattern;
  if (widePattern) {
    std::vector<char16_t> units(bytes.size() / 2);
    if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * 2);
    pattern = KQ_TString(units.data(), static_cast<int32_t>(units.size()));
  } else {
    pattern =
        KQ_TString(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  }

  // No database is loaded, so the key is its own text: the pattern.
  const Loc& loc = Loc::Instance();
  const KQ_TString formatted = loc.Translate(pattern, args);
  if (count == 0) Check(formatted == pattern, "without arguments the pattern is untouched");
  return 0;
}
