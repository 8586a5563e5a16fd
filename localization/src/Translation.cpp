// The translation table: the merge of a file's texts and the plain lookup.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <cstring>

#include "LocInternal.h"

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
  const size_t size = key.StorageSize();
  const int c = std::memcmp(key.StorageBytes(), name.text, size < name.size ? size : name.size);
  if (c != 0) return c;
  return size < name.size ? -1 : (size > name.size ? 1 : 0);
}

bool operator<(const KQ_TString& key, const LocaleName& name) { return Compare(key, name) < 0; }
bool operator<(const LocaleName& name, const KQ_TString& key) { return Compare(key, name) > 0; }

}  // namespace

KQ_TString CurrentLocaleName() { return KQ_TString(icu::Locale::getDefault().getName()); }

void MergeTexts(TranslationTable& table, const KQ_TString& locale, const TextMap& texts) {
  table[locale].Merge(texts);
}

}  // namespace localization::detail

bool Loc::Translate(const KQ_TString& key, KQ_TString& text) const {
  // The table is searched with the name as ICU gives it, which orders exactly as the KQ_TString
  // made from it, without building that string on every lookup.
  auto locale =
      mTranslations.find(localization::detail::NameOf(icu::Locale::getDefault().getName()));
  if (locale == mTranslations.end()) return false;
  return locale->second.Find(key, text);
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (!Translate(key, text)) text.Assign(key);
  return text;  // one named result, so it is constructed in place
}
