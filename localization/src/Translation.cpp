// The translation table: the merge of a file's texts and the plain lookup.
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
  auto locale = mTranslations.find(localization::detail::CurrentLocaleName());
  if (locale == mTranslations.end()) return false;
  return locale->second.Find(key, text);
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (Translate(key, text)) return text;
  return key;
}
