// Helpers shared by the service's sources: diagnostic lines, the current locale name, the
// stream output of printable objects and the merge of texts into the translation table.
#pragma once

#include <kqtypes/kqtypes.h>

#include <functional>
#include <iostream>
#include <map>
#include <ostream>

#include "TextMap.h"

// Writes a printable object (a KQ_TString: its text alone) to a character stream.
std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object);

namespace localization::detail {

// The translation table that a Loc owns: locale name -> key/text map, searched with the
// locale's name as ICU gives it.
struct TranslationTable {
  std::map<KQ_TString, TextMap, std::less<>> locales;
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
