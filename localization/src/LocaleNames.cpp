// Locale names and lists as hosts give them: a name checked before ICU reads it, and the locales
// of a user's list in the order of their weights.
#include "LocaleNames.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace localization::detail {

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(const std::string& text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A weight of a locale list, "0" to "1" with at most three decimals; nothing when malformed.
std::optional<double> ParseWeight(std::string_view text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  double weight = text[0] - '0';
  if (text.size() == 1) return weight;
  if (text[1] != '.' || text.size() > 5) return std::nullopt;
  double scale = 0.1;
  for (size_t i = 2; i < text.size(); ++i, scale /= 10) {
    if (!IsAsciiDigit(text[i])) return std::nullopt;
    weight += scale * (text[i] - '0');
  }
  return weight <= 1.0 ? std::optional<double>(weight) : std::nullopt;
}

}  // namespace

// Choice: a name is letters, digits, '_' and '-' (and '@', '=', ';' of keywords), at most 100
// bytes; anything else (a path, a blank, a control byte) is malformed, never handed to ICU. The
// name that ICU makes of it must be such a name too.
static bool IsPlainName(std::string_view name) {
  if (name.size() > 100) return false;
  for (char c : name) {
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '_' && c != '-' && c != '@' && c != '=' &&
        c != ';') {
      return false;
    }
  }
  return true;
}

std::optional<icu::Locale> ParseLocaleName(std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  const std::string text(name);
  // A language tag ("de-CH") is read as one; a name with an underscore or keywords as ICU's
  // locale name, whose keywords may themselves hold hyphens. The locale is made straight from
  // the name: a default-constructed one would read ICU's default locale, under ICU's lock.
  const bool tag = text.find('-') != std::string::npos && text.find('_') == std::string::npos &&
                   text.find('@') == std::string::npos;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale =
      tag ? icu::Locale::forLanguageTag(text, status) : icu::Locale(text.c_str());
  if (U_FAILURE(status)) return std::nullopt;
  if (locale.isBogus() || !IsPlainName(locale.getName())) return std::nullopt;
  // A name that ICU reads to another name at a second reading ("zen_@-x" as "zen___X", then
  // "zen") is not one that a snapshot could be kept under.
  if (std::strcmp(icu::Locale(locale.getName()).getName(), locale.getName()) != 0) {
    return std::nullopt;
  }
  const std::string language = locale.getLanguage();
  const std::string script = locale.getScript();
  const std::string country = locale.getCountry();
  const bool languageOk = language.empty() || ((language.size() == 2 || language.size() == 3) &&
                                               AllOf(language, IsAsciiAlpha));
  const bool scriptOk = script.empty() || (script.size() == 4 && AllOf(script, IsAsciiAlpha));
  const bool countryOk = country.empty() || (country.size() == 2 && AllOf(country, IsAsciiAlpha)) ||
                         (country.size() == 3 && AllOf(country, IsAsciiDigit));
  if (!languageOk || !scriptOk || !countryOk) return std::nullopt;
  if (language.empty() && !text.empty() && text[0] != '_') return std::nullopt;
  return locale;
}

std::vector<icu::Locale> DesiredLocales(std::string_view list, bool& malformed) {
  struct Desired {
    icu::Locale locale;
    double weight;
  };
  std::vector<Desired> desired;
  if (list.size() > kMaxListBytes) {
    malformed = true;
    list = list.substr(0, kMaxListBytes);
    const size_t comma = list.rfind(',');
    list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
  }
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view part = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (part.empty()) continue;
    if (desired.size() == kMaxListEntries) {
      malformed = true;
      break;
    }
    const size_t semicolon = part.find(';');
    const std::string_view tag = Trim(part.substr(0, semicolon));
    double weight = 1.0;
    bool ok = true;
    for (std::string_view rest = semicolon == std::string_view::npos ? std::string_view()
                                                                     : part.substr(semicolon + 1);
         ok && !rest.empty();) {
      const size_t next = rest.find(';');
      const std::string_view parameter = Trim(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') ||
          parameter[1] != '=') {
        ok = false;
        break;
      }
      const std::optional<double> parsed = ParseWeight(Trim(parameter.substr(2)));
      ok = parsed.has_value();
      if (ok) weight = *parsed;
    }
    if (tag == "*") continue;  // any language: what the base texts give anyway
    const std::optional<icu::Locale> locale = ok ? ParseLocaleName(tag) : std::nullopt;
    if (!locale || tag.empty()) {
      malformed = true;
      continue;
    }
    if (weight > 0) desired.push_back({*locale, weight});  // a weight of 0 refuses the locale
  }
  std::stable_sort(desired.begin(), desired.end(),
                   [](const Desired& a, const Desired& b) { return a.weight > b.weight; });
  std::vector<icu::Locale> locales;
  locales.reserve(desired.size());
  for (Desired& d : desired) locales.push_back(std::move(d.locale));
  return locales;
}

}  // namespace localization::detail
