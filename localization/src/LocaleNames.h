// Locale names and lists as hosts give them, often from outside input (a request's header): the
// check of a name before ICU reads it, and the locales of a user's list, most wanted first.
#pragma once

#include <unicode/locid.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace localization::detail {

// `name` as an ICU locale ("fr_FR", "de-CH", "sr_Latn_RS", "" for the root locale), or nothing
// when it is not a well-formed locale name.
std::optional<icu::Locale> ParseLocaleName(std::string_view name);

// The locales of a user's list (an Accept-Language value, or names separated by commas), each a
// language tag or locale name with an optional weight ";q=0.8", most wanted first (equal weights
// keep their order; a weight of 0 and the wildcard "*" are left out). Choice: at most
// kMaxListEntries entries from at most kMaxListBytes of the value are read, so that a hostile
// value costs little. `malformed` is set when something had to be dropped.
inline constexpr size_t kMaxListBytes = 4096;
inline constexpr size_t kMaxListEntries = 32;
std::vector<icu::Locale> DesiredLocales(std::string_view list, bool& malformed);

}  // namespace localization::detail
