// Fuzz target of the locale names and lists that hosts pass on from their requests: arbitrary
// bytes as an Accept-Language value and as a locale name. Checked for every input: the list gives
// at most its bound of locales, each of them a name that parses again to itself, and a name that
// parses gives a locale whose own name parses to the same locale.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LocaleNames.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "locale list invariant broken: %s\n", what);
    std::abort();
  }
}

// The locale's name parses to the same locale.
void CheckRoundTrip(const icu::Locale& locale) {
  const std::string name = locale.getName();
  const std::optional<icu::Locale> again = localization::detail::ParseLocaleName(name);
  Check(again.has_value(), "the name of a parsed locale parses");
  Check(name == again->getName(), "the name of a parsed locale parses to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  bool malformed = false;
  const std::vector<icu::Locale> locales = localization::detail::DesiredLocales(input, malformed);
  Check(locales.size() <= localization::detail::kMaxListEntries, "at most the bound of entries");
  for (const icu::Locale& locale : locales) CheckRoundTrip(locale);
  if (const std::optional<icu::Locale> locale = localization::detail::ParseLocaleName(input)) {
    CheckRoundTrip(*locale);
  }
  return 0;
}
