// The translation table: its index of locale names, the merge of texts into it and the current
// locale name.
#include "TranslationTable.h"

#include <unicode/locid.h>

#include <utility>

namespace localization::detail {

KQ_TString CurrentLocaleName() { return KQ_TString(icu::Locale::getDefault().getName()); }

TranslationTable& TranslationTable::operator=(const TranslationTable& other) {
  if (this != &other) {
    // Made aside and swapped in, so that a copy that fails leaves this table as it was. The
    // maps' nodes change owners without moving, so the index stays valid.
    TranslationTable copy(other);
    mLocales.swap(copy.mLocales);
    mIndex.swap(copy.mIndex);
  }
  return *this;
}

TextMap* TranslationTable::Existing(const KQ_TString& locale) {
  auto found = mLocales.find(locale);
  return found == mLocales.end() ? nullptr : &found->second;
}

TextMap& TranslationTable::MapFor(const KQ_TString& locale) {
  auto [found, inserted] = mLocales.try_emplace(locale);
  if (inserted) {
    try {
      Reindex();
    } catch (...) {
      mLocales.erase(found);  // no map the index does not show
      throw;
    }
  }
  return found->second;
}

const TextMap* TranslationTable::FindUnindexed(const char* name) const {
  // An ASCII name missing from the index is in no table: the map's key equal to it would be
  // ASCII too, and indexed. Others are searched as KQ_TString orders them.
  for (const char* p = name; *p != 0; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) {
      auto found = mLocales.find(name);
      return found == mLocales.end() ? nullptr : &found->second;
    }
  }
  return nullptr;
}

void TranslationTable::Reindex() {
  std::vector<Entry> index;  // built aside: a failure leaves the index as it was
  for (const auto& [locale, texts] : mLocales) {
    bool ascii = !locale.IsWide();
    for (int32_t i = 0; ascii && i < locale.Length(); ++i) ascii = locale.UnitAt(i) < 0x80;
    if (ascii) index.push_back({std::string(locale.StorageBytes(), locale.StorageSize()), &texts});
  }
  mIndex.swap(index);
}

void MergeTexts(TranslationTable& table, const KQ_TString& locale, TextMap&& texts) {
  table.MapFor(locale).Merge(std::move(texts));
}

}  // namespace localization::detail
