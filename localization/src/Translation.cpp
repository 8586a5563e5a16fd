// Translate: the lookup of a key in the translation table for the current locale, and the text
// formatted for that same locale; GetTexts: the copy of a locale's texts.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include "MessageFormatting.h"
#include "TranslationTable.h"

namespace {

using localization::detail::HashSeed;
using localization::detail::ProcessHashSeed;

// The key's hash under the process's seed, under which every table's map hashes.
uint64_t HashOfKey(const HashSeed& seed, const KQ_TString& key) {
  return localization::detail::HashOfStorage(seed, key.StorageBytes(), key.StorageSize());
}

// The text of `key`, whose hash under `seed` is `hash`, in the table of the locale named
// `locale`: true with `text` set, or false.
bool FindText(const localization::detail::TranslationTable& table, const char* locale,
              const KQ_TString& key, const HashSeed& seed, uint64_t hash, KQ_TString& text) {
  const localization::detail::TextMap* texts = table.Find(locale);
  return texts != nullptr && texts->Find(key, seed, hash, text);
}

}  // namespace

bool Loc::Translate(const KQ_TString& key, KQ_TString& text) const {
  // The key is hashed before ICU's locale is read, so that the key's bytes are in the cache and
  // the hash is done by the time the locale's map is known. The table is searched with the name
  // as ICU gives it, without building a string of it on every lookup.
  const HashSeed seed = ProcessHashSeed();
  const uint64_t hash = HashOfKey(seed, key);
  return FindText(*mTranslations, icu::Locale::getDefault().getName(), key, seed, hash, text);
}

KQ_TDict Loc::GetTexts() const {
  KQ_TDict texts;
  const localization::detail::TextMap* table =
      mTranslations->Find(icu::Locale::getDefault().getName());
  if (table == nullptr) return texts;
  table->ForEachInOrder(
      [&texts](const KQ_TString& key, const KQ_TString& text) { texts[key].SetObject(text); });
  return texts;
}

KQ_TString Loc::Translate(const KQ_TString& key) const {
  KQ_TString text;
  if (!Translate(key, text)) text.Assign(key);
  return text;  // one named result, so it is constructed in place
}

KQ_TString Loc::Translate(const KQ_TString& key, const KQ_TArray& args) const {
  if (args.Count() <= 0) return Translate(key);  // nothing to format: the text as it stands
  // The default locale is read once, and that copy chooses both the table and the formatting:
  // another thread's setDefault meanwhile cannot give words of one locale and numbers of another.
  const icu::Locale locale(icu::Locale::getDefault());
  const HashSeed seed = ProcessHashSeed();
  KQ_TString pattern;
  if (!FindText(*mTranslations, locale.getName(), key, seed, HashOfKey(seed, key), pattern)) {
    pattern.Assign(key);
  }
  return localization::detail::FormatMessage(pattern, args, locale);
}
