// Helpers shared by the service's sources: the stream output of printable objects, the current
// locale name and the merge of texts into the translation table.
#include "LocInternal.h"

#include <unicode/locid.h>

std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object) {
  object.Print(stream);
  return stream;
}

namespace localization::detail {

KQ_TString CurrentLocaleName() { return KQ_TString(icu::Locale::getDefault().getName()); }

void MergeTexts(TranslationTable& table, const KQ_TString& locale, const TextMap& texts) {
  table.locales[locale].Merge(texts);
}

}  // namespace localization::detail
