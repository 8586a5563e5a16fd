// What the checks of texts share: the pieces of their messages, and the text under check.
#include "check/TextCheckSupport.h"

#include <algorithm>
#include <cctype>

#include "check/EditDistance.h"
#include "common/TableOutput.h"

namespace loc_tool {

namespace {

// The cast matters for bytes of UTF-8 sequences: where char is signed they are negative, and
// std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A piece of a text for a message: one line, control characters escaped (DisplayText).
std::string Shown(const icu::UnicodeString& text) {
  return DisplayText(KQ_TString(Utf8(text).c_str()));
}

// ICU's reading of a type or style word: trimmed, lowercase (MessageFormat's findKeyword).
std::string Keyword(const icu::UnicodeString& word) {
  // trim() changes the string in place, hence the copy of the const argument.
  icu::UnicodeString copy(word);
  return Lower(Utf8(copy.trim()));
}

// The set gives sorted words without duplicates; an empty set gives "".
std::string Join(const std::set<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The word of `words` nearest to `word` (the first of equals).
std::string Nearest(const std::string& word, const std::vector<std::string>& words) {
  // front() is undefined on an empty vector, so callers pass at least one word. No distance is too
  // great: some word comes back however unlike it is.
  std::string best = words.front();
  for (const std::string& candidate : words) {
    if (Distance(word, candidate) < Distance(word, best)) best = candidate;
  }
  return best;
}

bool IsAsciiLetters(const std::string& word) {
  // all_of holds for an empty range, so the empty word needs its own test.
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool IsFullwidthDigit(UChar c) { return c >= 0xFF10 && c <= 0xFF19; }

const std::vector<std::string>& KnownTypes() {
  // Types of ICU's simple arguments; plural, select, selectordinal and choice have argument types
  // of their own in MessagePattern.
  static const std::vector<std::string> sTypes = {"number",   "date",    "time",
                                                  "spellout", "ordinal", "duration"};
  return sTypes;
}

// "{0}", "{0,number}", or "{0,number}/{0,plural}" for an argument used with several types.
std::string Describe(int32_t number, const ArgumentUse& use) {
  std::string text;
  for (const std::string& type : use.types) {
    // Number 0 with types "none" and "number" gives "{0}", then "/{0,number}".
    text += (text.empty() ? "{" : "/{") + std::to_string(number) +
            (type == "none" ? std::string() : "," + type) + "}";
  }
  return text;
}

std::string Describe(const Arguments& arguments) {
  if (arguments.empty()) return "no numbered argument";
  std::string text;
  // The map yields ascending numbers, so messages list {0} before {2} wherever they stand in the
  // text.
  for (const auto& [number, use] : arguments) {
    text += (text.empty() ? "" : ", ") + Describe(number, use);
  }
  return text;
}

FindingGrade TextUnderCheck::IfFormatted() const {
  return formatted ? FindingGrade::kUsual : FindingGrade::kOther;
}

std::string TextUnderCheck::Unformatted() const {
  // The leading space lets callers append the result directly to a message.
  return formatted ? ""
                   : " (the text has no numbered argument: asked for without arguments, it "
                     "shows as written)";
}

std::string TextUnderCheck::LocaleName() const {
  // TextChecker sets `locale` only after the pattern has parsed, so checks that run earlier must
  // not call this.
  return locale->empty() ? "the root locale" : *locale;
}

void TextUnderCheck::Report(int32_t offset, CheckId check, std::string message) {
  Report(offset, check, FindingGrade::kUsual, std::move(message));
}

void TextUnderCheck::Report(int32_t offset, CheckId check, FindingGrade grade,
                            std::string message) {
  // Mistakes that a translation copies along with its base text's pattern; other checks report
  // even if the base has the same finding.
  static const std::set<CheckId> kCopied = {CheckId::kPatternSyntax, CheckId::kNamedArgument,
                                            CheckId::kTooDeep, CheckId::kUnknownType,
                                            CheckId::kUnknownStyle};
  if (base != nullptr && kCopied.count(check) > 0 && base->found.count(check) > 0) return;
  if (literal && check == CheckId::kPatternSyntax) return;
  // Noted only after both filters: a syntax error left out for a literal base text does not
  // silence the same check in a translation that has numbered placeholders.
  if (findings != nullptr) findings->found.insert(check);
  const TextPosition at = offset < 0 ? entry->at : PositionOf(*entry, offset);
  mSink.Report(check, file->name, at.line, at.column, entry->key, std::move(message), grade);
}

}  // namespace loc_tool
