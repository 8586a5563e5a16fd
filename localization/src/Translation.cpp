// Translate: the lookup in the translation table, and the formatting of the text with ICU's
// MessageFormat; GetTexts: the copy of a locale's texts.
#include <localization/Loc.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>

#include <cstddef>
#include <memory>
#include <new>

#include "LocInternal.h"
#include "MessageFormatting.h"

namespace localization::detail {

namespace {

// The name of ICU's default locale as a probe of the translation table. An ASCII name orders
// against a key made from it byte for byte (its Latin-1 storage is the same bytes); any other
// name is compared as KQ_TString(name) would be.
struct LocaleName {
  const char* text;
  size_t size;
  bool ascii;
};

LocaleName NameOf(const char* text) {
  unsigned char high = 0;
  size_t size = 0;
  for (; text[size] != '\0'; ++size) high |= static_cast<unsigned char>(text[size]);
  return {text, size, high < 0x80};
}

int Compare(const KQ_TString& key, const LocaleName& name) {
  if (!name.ascii || key.IsWide()) return key.Compare(name.text);
  // Locale names are a few bytes long: a loop costs less than the call of memcmp.
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.StorageBytes());
  const auto* other = reinterpret_cast<const unsigned char*>(name.text);
  const size_t size = key.StorageSize();
  const size_t common = size < name.size ? size : name.size;
  for (size_t i = 0; i < common; ++i) {
    if (bytes[i] != other[i]) return bytes[i] < other[i] ? -1 : 1;
  }
  return size < name.size ? -1 : (size > name.size ? 1 : 0);
}

bool operator<(const KQ_TString& key, const LocaleName& name) { return Compare(key, name) < 0; }
bool operator<(const LocaleName& name, const KQ_TString& key) { return Compare(key, name) > 0; }

}  // namespace

}  // namespace localization::detail

bool Loc::Translate(const KQ_TString& key, KQ_TString& text) const {
  // The table is searched with the name as ICU gives it, which orders exactly as the KQ_TString
  // made from it, without building that string on every lookup.
  auto locale = mTranslations->locales.find(
      localization::detail::NameOf(icu::Locale::getDefault().getName()));
  if (locale == mTranslations->locales.end()) return false;
  return locale->second.Find(key, text);
}

KQ_TDict Loc::GetTexts() const {
  KQ_TDict texts;
  auto locale = mTranslations->locales.find(icu::Locale::getDefault().getName());
  if (locale == mTranslations->locales.end()) return texts;
  locale->second.ForEachInOrder(
      [&texts](const KQ_TString& key, const KQ_TString& text) { texts[key].SetObject(text); });
  return texts;
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (!Translate(key, text)) text.Assign(key);
  return text;  // one named result, so it is constructed in place
}

KQ_TString Loc::Translate(const KQ_TString& key, const KQ_TArray& args) const {
  KQ_TString pattern;
  if (!Translate(key, pattern)) pattern.Assign(key);
  const int32_t count = args.Count();
  if (count <= 0) return pattern;

  // Entries that cannot be allocated raise std::bad_alloc, as any failure to allocate does.
  std::unique_ptr<icu::Formattable[]> entries =
      std::make_unique<icu::Formattable[]>(static_cast<size_t>(count));
  if (entries == nullptr) throw std::bad_alloc();  // ICU's operator new[] returns null
  int32_t index = 0;  // a KQ_TArray iterates exactly its Count() elements
  for (KQ_TConstIterator element(args); !element.IsDone(); element.Next(), ++index) {
    try {
      localization::detail::ConvertArgument(element.Value(), entries[static_cast<size_t>(index)]);
    } catch (const KQ_EException&) {
      // An element that cannot be read or converted keeps its default entry, the integer 0.
    }
  }

  const icu::UnicodeString source = localization::detail::ToUnicodeString(pattern);
  if (localization::detail::NestsDeeperThan(source, localization::detail::kMaxBraceDepth)) {
    return pattern;  // deeper than ICU can safely recurse: treated as a pattern ICU cannot format
  }
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat::format(source, entries.get(), count, result, status);
  if (U_FAILURE(status)) return pattern;  // warnings are success
  return localization::detail::FromUnicodeString(result);
}
