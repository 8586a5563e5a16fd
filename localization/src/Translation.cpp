// The translation table: the merge of a file's texts, the plain lookup and the copy of a
// locale's texts.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include "LocInternal.h"

namespace localization::detail {

KQ_TString CurrentLocaleName() { return KQ_TString(icu::Locale::getDefault().getName()); }

void MergeTexts(TranslationTable& table, const KQ_TString& locale, const TextMap& texts) {
  table[locale].Merge(texts);
}

}  // namespace localization::detail

bool Loc::Translate(const KQ_TString& key, KQ_TString& text) const {
  // The table is searched with the name as ICU gives it, which orders exactly as the KQ_TString
  // made from it, without building that string on every lookup.
  auto locale = mTranslations.find(icu::Locale::getDefault().getName());
  if (locale == mTranslations.end()) return false;
  return locale->second.Find(key, text);
}

KQ_TDict Loc::GetTexts() const {
  KQ_TDict texts;
  auto locale = mTranslations.find(icu::Locale::getDefault().getName());
  if (locale == mTranslations.end()) return texts;
  locale->second.ForEachInOrder(
      [&texts](const KQ_TString& key, const KQ_TString& text) { texts[key].SetObject(text); });
  return texts;
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (!Translate(key, text)) text.Assign(key);
  return text;  // one named result, so it is constructed in place
}
