// One properties file as the checks of loc check read it: its entries with the places of their
// keys and of every unit of their texts, as the library's parser reported them.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "check/CheckTable.h"
#include "check/Finding.h"

namespace loc_tool {

using localization::detail::TextPosition;

// A piece of a text as the parser reported it: from unit `unit` on, one unit per byte from `at`.
struct TextPieceAt {
  int32_t unit = 0;
  localization::detail::TextPiece kind = localization::detail::TextPiece::kStart;
  TextPosition at;
};

// A continued line of a text that reads like an entry of its own: a key, then '=' or ':'.
struct ContinuedKey {
  KQ_TString key;
  TextPosition at;      // of the key's first byte
  bool spaced = false;  // blanks stand around its separator ("key = text"), as entries write it
};

struct Entry {
  KQ_TString key;
  KQ_TString text;
  TextPosition at;                  // of the first byte of its key
  std::vector<TextPieceAt> pieces;  // in text order; empty for a key cut by a high byte
  bool cut = false;                 // a high byte ended its key or text
  std::vector<CheckId> ignored;     // named by "# loc-check: ignore" comments right above it
  bool usedAtRuntime = false;       // a "# loc-check: used-at-runtime" comment stands above it
  bool sameAsBase = false;          // a "# loc-check: same-as-base" comment stands above it
  bool brokenContinuation = false;  // its text ends in a blank escaped where a continuation was
                                    // meant (reported by the continuation check)
  std::vector<ContinuedKey> continuedKeys;  // its continued lines that read like entries
  int64_t lastLine = 0;                     // the line its text ends on
};

struct ParsedFile {
  std::string name;
  localization::detail::TextMap map;
  std::vector<Entry> entries;              // every stored entry, in file order
  std::map<KQ_TString, size_t> lastEntry;  // key -> index of its last entry
  std::set<int64_t> splitOffLines;  // lines that a broken continuation made entries of their own
  bool encodingVerdict = false;     // the encoding check reports the file's bytes as a whole
};

// Reads the file `name` of content `bytes` with the library's parser; what the parse itself
// finds (bytes, escapes, lines, keys, suppression comments) goes to `out`.
std::unique_ptr<ParsedFile> ParseFile(const std::string& name, const std::string& bytes,
                                      std::vector<Diagnostic>& out);

// The place in the file of the UTF-16 unit `unit` of entry.text: the byte it was read from
// (the backslash of the escape that gave it), through escapes and continuation lines. A unit at
// or past the end of the text gives the place after its last unit; a text without pieces gives
// the place of the key.
TextPosition PositionOf(const Entry& entry, int32_t unit);

}  // namespace loc_tool
