// The checks of texts as ICU's MessagePattern reads them, and of a translation against its base.
#include "TextChecks.h"

#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/utypes.h>

#include <cctype>
#include <optional>
#include <utility>

#include "MessageFormatting.h"

namespace loc_tool {

namespace {
// Checks one text at a time as an ICU message pattern and then, through Compare, a translation
// against its base. Check rejects what cannot be judged, parses the rest, looks for quoted braces
// and collects the numbered arguments with their types, testing plural keywords on the way. Its
// TextFindings are what Compare needs, so both texts must go through Check first. Problems are
// appended to the one vector given to the constructor; the findings only say whether the text was
// parsed and which arguments it has.
std::string Describe(const Arguments& arguments) {
  if (arguments.empty()) return "no numbered argument";
  std::string text;
  for (const auto& [number, types] : arguments) {
    if (!text.empty()) text += ", ";
    text += "{" + std::to_string(number) + "} ";
    std::string joined;
    // A number used in several ways lists all its types: a text with both {0} and {0,plural,...}
    // gives "{0} none/plural".
    for (const std::string& type : types) joined += (joined.empty() ? "" : "/") + type;
    text += joined;
  }
  return text;
}

// The plural keywords of a locale, by the kind of plural, read from ICU once each.
class PluralKeywords {
 public:
  // The keywords, or nothing when ICU has no rules to give.
  const std::set<std::string>* Of(const std::string& locale, UPluralType type) {
    auto key = std::make_pair(locale, type);
    auto it = mCache.find(key);
    if (it == mCache.end()) {
      // An empty optional is cached too, so a locale for which ICU gave no rules is not asked
      // about again.
      std::optional<std::set<std::string>> words;
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::PluralRules> rules(
          icu::PluralRules::forLocale(icu::Locale(locale.c_str()), type, status));
      if (U_SUCCESS(status) && rules != nullptr) {
        std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
        if (U_SUCCESS(status) && keywords != nullptr) {
          words.emplace();
          while (const char* word = keywords->next(nullptr, status)) {
            if (U_FAILURE(status)) break;
            words->insert(word);
          }
          // A list cut short by an error is dropped whole; kept, it would make valid keywords look
          // unknown.
          if (U_FAILURE(status)) words.reset();
        }
      }
      it = mCache.emplace(key, std::move(words)).first;
    }
    // The pointer leads into the cache. Map nodes do not move when others are added and none is
    // erased, so it stays valid as long as this object.
    return it->second ? &*it->second : nullptr;
  }

 private:
  std::map<std::pair<std::string, UPluralType>, std::optional<std::set<std::string>>> mCache;
};

std::string Join(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

}  // namespace

// Holds the output vector by reference, so the caller's vector must outlive the checker. One
// object should serve many texts, because the plural keywords it has read are kept between calls.
class TextChecker::Impl {
 public:
  explicit Impl(std::vector<Diagnostic>& out) : mOut(out) {}

  TextFindings Check(const ParsedFile& file, const Entry& entry, const std::string& locale) {
    TextFindings findings;
    if (entry.cut) {
      // The high-byte error says what became of the text; what is left of it proves nothing.
      findings.parsed = false;
      return findings;
    }
    const icu::UnicodeString text = localization::detail::ToUnicodeString(entry.text);
    // Without a brace there can be no argument and no broken one, so ICU is not asked.
    if (text.indexOf(u'{') < 0 && text.indexOf(u'}') < 0) return findings;
    // The depth is tested before the parse, so ICU's parser gets only texts within the limit.
    if (localization::detail::NestsDeeperThan(text, localization::detail::kMaxBraceDepth)) {
      Add(file, entry, Severity::kError, "too-deep",
          "braces nest more than " + std::to_string(localization::detail::kMaxBraceDepth) +
              " levels deep, deeper than the library formats: with arguments it shows the text "
              "unformatted; nest less");
      findings.parsed = false;
      return findings;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    // In this mode a lone apostrophe, as in "don't", is plain text; it starts a quotation only
    // before a syntax character such as '{'. CheckQuotedBraces relies on this.
    icu::MessagePattern pattern(UMSGPAT_APOS_DOUBLE_OPTIONAL, status);
    if (U_SUCCESS(status)) pattern.parse(text, &where, status);
    if (U_FAILURE(status)) {
      Add(file, entry, Severity::kError, "pattern-syntax",
          std::string("ICU cannot parse this text as a message pattern (") + u_errorName(status) +
              " at offset " + std::to_string(where.offset) +
              "): with arguments the library shows it unformatted; balance the braces, or "
              "quote a brace that is meant as text ('{')");
      findings.parsed = false;
      return findings;
    }
    CheckQuotedBraces(file, entry, text, pattern);
    findings.arguments = ReadArguments(file, entry, locale, pattern);
    return findings;
  }

  void Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
               const std::string& baseName, const TextFindings& expected) {
    // Both texts must have parsed: arguments missing because of a failed parse would add a
    // misleading second error. The comparison goes by number, so a translation may reorder them:
    // "{1} of {0}" agrees with "{0}: {1}".
    if (findings.parsed && expected.parsed && findings.arguments != expected.arguments) {
      Add(file, entry, Severity::kError, "placeholder-mismatch",
          "the arguments differ from the base text's: here " + Describe(findings.arguments) +
              ", in " + baseName + " " + Describe(expected.arguments) +
              "; use the same numbered arguments with the same types");
    }
  }

 private:
  // An apostrophe that starts quoting right before a '{': an odd run of apostrophes, of which
  // ICU skips the last as the start of a quotation.
  void CheckQuotedBraces(const ParsedFile& file, const Entry& entry, const icu::UnicodeString& text,
                         const icu::MessagePattern& pattern) {
    for (int32_t i = 0; i < pattern.countParts(); ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      if (part.getType() != UMSGPAT_PART_TYPE_SKIP_SYNTAX) continue;
      const int32_t at = part.getIndex();
      if (text.charAt(at) != u'\'' || at + 1 >= text.length() || text.charAt(at + 1) != u'{') {
        continue;
      }
      // Counts the apostrophes that end at this one, since ICU also skips the second of a doubled
      // pair. In l'{0} the run is 1, odd, so the brace is quoted; in l''{0} it is 2, a literal
      // apostrophe before a real argument; in l'''{0} it is 3, and the last one quotes again.
      int32_t run = 0;
      for (int32_t j = at; j >= 0 && text.charAt(j) == u'\''; --j) ++run;
      if (run % 2 == 0) continue;
      Add(file, entry, Severity::kWarning, "quoted-placeholder",
          "the apostrophe at offset " + std::to_string(at) +
              " of the text quotes the '{' after it: with arguments the brace and what follows "
              "show literally (l'{0} shows l{0}); write two apostrophes for one (l''{0})");
      return;  // one per text
    }
  }

  Arguments ReadArguments(const ParsedFile& file, const Entry& entry, const std::string& locale,
                          const icu::MessagePattern& pattern) {
    Arguments arguments;
    std::vector<std::string> names;
    std::vector<UMessagePatternArgType> open;  // the arguments that enclose the part
    // The parts form a flat list in text order, nested arguments included, so one pass sees them
    // all and `open` rebuilds the nesting.
    for (int32_t i = 0; i < pattern.countParts(); ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      switch (part.getType()) {
        case UMSGPAT_PART_TYPE_ARG_START: {
          // Pushed before the name is looked at, so that named arguments also balance the pop at
          // their limit and have their plural keywords checked.
          open.push_back(part.getArgType());
          const icu::MessagePattern::Part& id = pattern.getPart(i + 1);
          if (id.getType() == UMSGPAT_PART_TYPE_ARG_NAME) {
            std::string name;
            pattern.getSubstring(id).toUTF8String(name);
            names.push_back("{" + name + "}");
            // Leaves the switch: a named argument is reported after the loop and does not enter
            // `arguments`, so Compare does not see it.
            break;
          }
          std::string type;
          if (part.getArgType() != UMSGPAT_ARG_TYPE_SIMPLE) {
            type = TypeName(part.getArgType());
          } else {
            // After the start and the number, a simple argument has its type as third part. It is
            // put in lower case so that {0,Number} and {0,number} compare equal.
            pattern.getSubstring(pattern.getPart(i + 2)).toUTF8String(type);
            for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          }
          arguments[id.getValue()].insert(type);
          break;
        }
        case UMSGPAT_PART_TYPE_ARG_LIMIT:
          if (!open.empty()) open.pop_back();
          break;
        case UMSGPAT_PART_TYPE_ARG_SELECTOR:
          // Only the innermost open argument owns the selector. In {0,plural,one{{1}} other{#}}
          // the {1} is pushed and popped again before "other", which is thus judged as plural.
          // Selectors of select and choice are free of plural rules and pass.
          if (!open.empty() && (open.back() == UMSGPAT_ARG_TYPE_PLURAL ||
                                open.back() == UMSGPAT_ARG_TYPE_SELECTORDINAL)) {
            CheckPluralKeyword(file, entry, locale, pattern, part,
                               open.back() == UMSGPAT_ARG_TYPE_PLURAL ? UPLURAL_TYPE_CARDINAL
                                                                      : UPLURAL_TYPE_ORDINAL);
          }
          break;
        default:
          break;
      }
    }
    if (!names.empty()) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      Add(file, entry, Severity::kError, "named-argument",
          (names.size() == 1 ? "named argument " : "named arguments ") + list +
              ": the library passes arguments by position, and ICU then gives every named "
              "argument the first one ({count} of {total} shows the first argument twice); "
              "number them ({0}, {1}, ...)");
    }
    return arguments;
  }

  void CheckPluralKeyword(const ParsedFile& file, const Entry& entry, const std::string& locale,
                          const icu::MessagePattern& pattern, const icu::MessagePattern::Part& part,
                          UPluralType type) {
    std::string word;
    pattern.getSubstring(part).toUTF8String(word);
    // =0 or =1 names a number, not a category of the locale's rules.
    if (!word.empty() && word[0] == '=') return;  // an explicit value always fits
    const std::set<std::string>* keywords = mKeywords.Of(locale, type);
    // Without rules from ICU nothing can be said, so the word passes. Cardinal and ordinal sets
    // differ: in English "few" is reported under plural but accepted under selectordinal, where it
    // serves 3rd.
    if (keywords == nullptr || keywords->count(word) > 0) return;
    Add(file, entry, Severity::kWarning, "plural-keyword",
        "\"" + word + "\" is no " + (type == UPLURAL_TYPE_CARDINAL ? "plural" : "ordinal") +
            " keyword of " + (locale.empty() ? "the root locale" : locale) + " (its rules use " +
            Join(*keywords) +
            "): ICU accepts it but never shows its branch; use one of those, "
            "or =N for an exact value");
  }

  static std::string TypeName(UMessagePatternArgType type) {
    switch (type) {
      case UMSGPAT_ARG_TYPE_CHOICE:
        return "choice";
      case UMSGPAT_ARG_TYPE_PLURAL:
        return "plural";
      case UMSGPAT_ARG_TYPE_SELECT:
        return "select";
      case UMSGPAT_ARG_TYPE_SELECTORDINAL:
        return "selectordinal";
      default:
        // This is the type of a bare {0}. Simple arguments do not arrive here, as ReadArguments
        // takes their type from the text.
        return "none";
    }
  }

  void Add(const ParsedFile& file, const Entry& entry, Severity severity, const char* check,
           std::string message) {
    // The position is that of the entry in its file; offsets within the text appear only in the
    // messages.
    mOut.push_back(Diagnostic{file.name, entry.at.line, entry.at.column, severity, check, entry.key,
                              std::move(message)});
  }

  std::vector<Diagnostic>& mOut;
  PluralKeywords mKeywords;
};

TextChecker::TextChecker(std::vector<Diagnostic>& out) : mImpl(std::make_unique<Impl>(out)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextChecker::~TextChecker() = default;

TextFindings TextChecker::Check(const ParsedFile& file, const Entry& entry,
                                const std::string& locale) {
  return mImpl->Check(file, entry, locale);
}

void TextChecker::Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
                          const std::string& baseName, const TextFindings& base) {
  mImpl->Compare(file, entry, findings, baseName, base);
}

}  // namespace loc_tool
