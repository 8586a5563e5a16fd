// The checks of what a blank or a continued line did to a key: key-whitespace (a blank that ends
// what looks like one key) and swallowed-entry (a continued line that was an entry of its own).
#pragma once

#include <kqtypes/KQ_TString.h>

#include <optional>
#include <set>
#include <string>

#include "check/CheckPlan.h"
#include "check/Finding.h"
#include "check/ParsedFile.h"

namespace loc_tool {

// How a blank after a key ends it: the blank, its place, and the start of the text as far as
// it could go on a key.
struct KeySplit {
  char blank = ' ';
  TextPosition at;
  KQ_TString word;    // the text's first run of letters, digits, '.', '_' and '-'
  char16_t next = 0;  // the first unit after the word and the blanks after it (0: none)
};

// Runs the two checks for one unit of the check, into its findings, and keeps what they found
// that the unit's other checks ask about.
class KeyChecker {
 public:
  KeyChecker(const CheckInput& input, std::vector<Diagnostic>& out) : mInput(input), mSink(out) {}

  // key-whitespace: a blank that ends what looks like one key. Choice: it looks like one key
  // when (1) in a translation, the key is not in the base file but the key joined with the
  // first word of its text is; or (2) the key is no key of the base file, holds a '.' or '_'
  // (a key with parts), and its text starts with a word followed by '=' (or by ':' when the
  // split falls at a '.'), so that the author wrote a separator after what the library took for
  // the text. `key value`, with a blank or TAB as the separator, is left alone.
  void CheckKeyWhitespace(const ParsedFile& file, const Entry& entry, const ParsedFile* base);

  // swallowed-entry: a continued line of `file` that starts as an entry, where the database
  // shows that it was one: in a translation, a key of the base file that the file lacks; in the
  // base file, a key that a translation has and the base file lacks. Choice: in the base file,
  // with no such proof, a key with parts ('.' or '_') written "key = text" is a warning.
  // The keys that the base file swallows so go to `swallowed`, if given: their translations are
  // no stale keys.
  void CheckContinuedEntries(const ParsedFile& file, const ParsedFile* base,
                             const DatabasePlan& plan, std::set<KQ_TString>* swallowed = nullptr);

  // The split of `entry`'s key by the blank after it, when no '=' or ':' follows the blanks.
  std::optional<KeySplit> SplitOf(const ParsedFile& file, const Entry& entry) const;

  // The entries whose key key-whitespace reported as split.
  const std::set<const Entry*>& SplitKeys() const { return mSplitKeys; }

  // The keys meant by the split keys that key-whitespace reported in a base file (checked with
  // no base), taken out.
  std::set<KQ_TString> TakeBaseSplitKeys() { return std::move(mBaseSplitKeys); }

 private:
  // True when `entry`, a key that the base file lacks, is a key of the base file that a blank
  // cut in two: its key and the first word of its text, joined, are a key of the base file.
  bool JoinedKey(const ParsedFile& file, const Entry& entry, const ParsedFile* base) const;

  const CheckInput& mInput;
  FindingSink mSink;
  std::set<const Entry*> mSplitKeys;
  std::set<KQ_TString> mBaseSplitKeys;
};

}  // namespace loc_tool
