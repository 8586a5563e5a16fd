// The translation table that a Loc owns: locale name -> key/text map, the merge of a file's texts
// into it, and the locale name by which lookups and loads reach it.
#pragma once

#include <kqtypes/kqtypes.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ByteCompare.h"
#include "TextMap.h"

namespace localization::detail {

class LoadObserver;

// The translation table that a Loc owns: locale name -> key/text map, searched with the
// locale's name as ICU gives it. Beside the map, a flat index of the locales whose names are
// ASCII (every name ICU makes) holds their name bytes, so that the search on every lookup is a
// comparison of a few words per locale instead of a walk of the map comparing characters.
class TranslationTable {
 public:
  TranslationTable() = default;
  TranslationTable(const TranslationTable& other) : mLocales(other.mLocales) { Reindex(); }
  TranslationTable& operator=(const TranslationTable& other);
  TranslationTable(TranslationTable&&) = delete;
  TranslationTable& operator=(TranslationTable&&) = delete;
  ~TranslationTable() = default;

  // The map of the locale named `name` (zero-terminated UTF-8, as ICU gives it), or null.
  const TextMap* Find(const char* name) const {
    const size_t size = std::strlen(name);
    for (const Entry& entry : mIndex) {
      if (entry.name.size() == size && EqualBytes(entry.name.data(), name, size)) {
        return entry.map;
      }
    }
    return FindUnindexed(name);
  }
  // The map of `locale`, or null.
  TextMap* Existing(const KQ_TString& locale);
  // The map of `locale`, created empty when the table has none.
  TextMap& MapFor(const KQ_TString& locale);

  // The observer that the loads into this table report to, or null. The service keeps it here,
  // beside its texts, for the length of one observed AddDatabase call; a copy has none.
  LoadObserver* Observer() const { return mObserver; }
  void SetObserver(LoadObserver* observer) { mObserver = observer; }

 private:
  struct Entry {
    std::string name;
    const TextMap* map;  // a node of mLocales: nodes stay where they are while the map grows
  };
  const TextMap* FindUnindexed(const char* name) const;
  void Reindex();

  std::map<KQ_TString, TextMap, std::less<>> mLocales;
  std::vector<Entry> mIndex;
  LoadObserver* mObserver = nullptr;
};

// The full name of ICU's default locale ("en_US"), read anew at every call.
KQ_TString CurrentLocaleName();

// Merges `texts` into the map of `locale`, creating that map (empty if `texts` is): every key of
// `texts` gets its text there, the other keys keep theirs. A locale's first file is moved in,
// not copied; `texts` is left valid, its contents unspecified.
void MergeTexts(TranslationTable& table, const KQ_TString& locale, TextMap&& texts);

}  // namespace localization::detail
