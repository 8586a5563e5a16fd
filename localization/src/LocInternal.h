// What the service's sources share: the translation table and the merge of texts into it, the
// current locale name, diagnostic lines and the stream output of printable objects.
#pragma once

#include <kqtypes/kqtypes.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ByteCompare.h"
#include "TextMap.h"

namespace localization::detail {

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

 private:
  struct Entry {
    std::string name;
    const TextMap* map;  // a node of mLocales: nodes stay where they are while the map grows
  };
  const TextMap* FindUnindexed(const char* name) const;
  void Reindex();

  std::map<KQ_TString, TextMap, std::less<>> mLocales;
  std::vector<Entry> mIndex;
};

// The full name of ICU's default locale ("en_US"), read anew at every call.
KQ_TString CurrentLocaleName();

// Merges `texts` into the map of `locale`, creating that map (empty if `texts` is): every key of
// `texts` gets its text there, the other keys keep theirs.
void MergeTexts(TranslationTable& table, const KQ_TString& locale, const TextMap& texts);

// Writes one diagnostic line to the standard error stream: the prefix, the pieces with nothing
// between them, a line end and a flush. Literal pieces are written as they stand, printable
// ones through their Print.
template <class... Pieces>
void WriteLogLine(const KQ_TString& prefix, const Pieces&... pieces) {
  std::cerr << prefix;
  ((std::cerr << pieces), ...);
  std::cerr << std::endl;
}

}  // namespace localization::detail
