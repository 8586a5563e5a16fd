// The checks of what a blank or a continued line did to a key.
#include "check/KeyChecks.h"

#include <cctype>

#include "check/Messages.h"

namespace loc_tool {

// For `menu.file .open = Open` the key is "menu.file" and the text ".open = Open", so the split
// has the word ".open" and next '='. A blank followed by no text still gives a split, with an
// empty word, which both callers turn away.
std::optional<KeySplit> KeyChecker::SplitOf(const ParsedFile& file, const Entry& entry) const {
  if (entry.cut || entry.pieces.empty()) return std::nullopt;
  const std::string& bytes = *mInput.contents.at(file.name);
  // A key takes no escapes and a high byte in it makes the entry cut, so its units match the
  // file's bytes one to one and its length leads straight to the byte that ended it.
  const auto keyEnd = static_cast<size_t>(entry.at.offset) + entry.key.Length();
  if (keyEnd >= bytes.size() || (bytes[keyEnd] != ' ' && bytes[keyEnd] != '\t')) {
    return std::nullopt;
  }
  KeySplit split;
  split.blank = bytes[keyEnd];
  split.at = entry.at;
  split.at.offset = static_cast<int64_t>(keyEnd);
  // Findings point at the blank, not the key: a key of 9 units at column 1 gives column 10.
  split.at.column += entry.key.Length();
  size_t i = keyEnd;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  // Blanks before a separator are mere padding, as in `key = text`.
  if (i < bytes.size() && (bytes[i] == '=' || bytes[i] == ':')) return std::nullopt;
  const KQ_TString& text = entry.text;
  int32_t end = 0;
  while (end < text.Length()) {
    const char16_t c = text.UnitAt(end);
    // The range test comes first because std::isalnum is undefined for values beyond unsigned
    // char.
    if (c >= 0x80 || !(std::isalnum(c) || c == '.' || c == '_' || c == '-')) break;
    ++end;
  }
  split.word = KQ_TString(text.WideData(), end);
  while (end < text.Length() && (text.UnitAt(end) == u' ' || text.UnitAt(end) == u'\t')) ++end;
  if (end < text.Length()) split.next = text.UnitAt(end);
  return split;
}

bool KeyChecker::JoinedKey(const ParsedFile& file, const Entry& entry,
                           const ParsedFile* base) const {
  // A key that the base file has was ended where it should be, whatever its text starts with.
  if (base == nullptr || base->lastEntry.count(entry.key) > 0) return false;
  const std::optional<KeySplit> split = SplitOf(file, entry);
  if (!split || split->word.Length() == 0) return false;
  KQ_TString joined = entry.key;
  joined.Append(split->word);
  return base->lastEntry.count(joined) > 0;
}

void KeyChecker::CheckKeyWhitespace(const ParsedFile& file, const Entry& entry,
                                    const ParsedFile* base) {
  const std::optional<KeySplit> split = SplitOf(file, entry);
  if (!split || split->word.Length() == 0) return;
  const KQ_TString& key = entry.key;
  const std::string blank = split->blank == '\t' ? "TAB" : "blank";
  const std::string read =
      "the library reads the key \"" + Shown(key) + "\" with the text " + Quoted(entry.text);
  // The base file's evidence goes first and returns, so an entry gets at most one finding and the
  // guess from its looks below runs only without that evidence.
  if (JoinedKey(file, entry, base)) {
    mSplitKeys.insert(&entry);
    KQ_TString joined = key;
    joined.Append(split->word);
    mSink.Report(CheckId::kKeyWhitespace, file.name, split->at.line, split->at.column, entry.key,
                 "the " + blank + " after \"" + Shown(key) + "\" ends the key: " + read +
                     ", while the base file has the key \"" + Shown(joined) + "\"; remove the " +
                     blank);
    return;
  }
  // The empty key must leave here: the last unit of the key is read below.
  if (key.Length() == 0 || (base != nullptr && base->lastEntry.count(key) > 0)) return;
  bool parts = false;
  for (int32_t i = 0; i < key.Length(); ++i) {
    parts = parts || key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_';
  }
  // `menu. label: x` splits at a dot, so its ':' counts; in `menu.label Time: {0}` it does not,
  // and nothing is reported.
  const bool atDot = key.UnitAt(key.Length() - 1) == u'.' || split->word.UnitAt(0) == u'.';
  // A ':' after the word is often a text's own ("label\tTime: {0}"): only at a split dot.
  const bool separator = split->next == u'=' || (split->next == u':' && atDot);
  if (!parts || !separator) return;
  mSplitKeys.insert(&entry);
  // Without a base there is nothing to confirm the joined key, so it is kept for TakeBaseSplitKeys
  // to hand over.
  if (base == nullptr) {
    KQ_TString joined = key;
    joined.Append(split->word);
    mBaseSplitKeys.insert(joined);
  }
  mSink.Report(CheckId::kKeyWhitespace, file.name, split->at.line, split->at.column, entry.key,
               "the " + blank + " after \"" + Shown(key) + "\" ends the key: " + read +
                   ", which looks like the rest of the key and its separator; remove the " + blank +
                   " (a key ends at the first blank, '=' or ':')");
}

void KeyChecker::CheckContinuedEntries(const ParsedFile& file, const ParsedFile* base,
                                       const DatabasePlan& plan, std::set<KQ_TString>* swallowed) {
  // The base file is told by address, so the caller must pass the same object twice for it. `base`
  // may not be null here, unlike in CheckKeyWhitespace.
  const bool inBase = &file == base;
  for (const Entry& entry : file.entries) {
    for (const ContinuedKey& continued : entry.continuedKeys) {
      const KQ_TString& key = continued.key;
      bool proof = false;
      if (inBase) {
        // The key has an entry elsewhere in the base file, so the continued line lost nothing.
        if (base->lastEntry.count(key) > 0) continue;
        proof = plan.carriedBy.count(key) > 0;
      } else {
        // Both halves are needed: a translation that also gives the key in an entry of its own
        // does not lack it.
        proof = base->lastEntry.count(key) > 0 && file.lastEntry.count(key) == 0;
      }
      bool parts = false;
      for (int32_t i = 0; i < key.Length(); ++i) {
        parts = parts || key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_';
      }
      // In a translation only proof counts. In the base file `a.b = c` passes without it, but
      // `a.b=c` and `note = c` do not: one lacks the blanks around the separator, the other a '.'
      // or '_'.
      if (!proof && !(inBase && parts && continued.spaced)) continue;
      // Unproven keys go in too, once they pass the test above.
      if (inBase && swallowed != nullptr) swallowed->insert(key);
      const std::string where =
          inBase ? proof ? "the translations give \"" + Shown(key) + "\" a text of its own"
                         : "it reads like an entry of its own"
                 : "the base file has the key \"" + Shown(key) + "\", which this file then lacks";
      // The place is the continued line, but the key is that of the entry which took it in, as the
      // continued key has no entry in this file.
      mSink.Report(CheckId::kSwallowedEntry, file.name, continued.at.line, continued.at.column,
                   entry.key,
                   "the line before ends in a backslash, so this line continues the text of \"" +
                       Shown(entry.key) + "\", and the user sees " + Quoted(entry.text, 60) + "; " +
                       where + "; remove the backslash at the end of the line before",
                   proof ? FindingGrade::kUsual : FindingGrade::kOther);
    }
  }
}

}  // namespace loc_tool
