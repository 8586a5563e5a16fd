// The checks of texts as ICU's MessagePattern reads them, and of a translation against its base.
#include "check/TextChecks.h"

#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/numberformatter.h>
#include <unicode/parseerr.h>
#include <unicode/plurrule.h>
#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>
#include <unicode/utf8.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "MessageFormatting.h"
#include "check/EditDistance.h"
#include "common/TableOutput.h"
#include "text/Encodings.h"

namespace loc_tool {

namespace {

// Plurals are judged on the whole numbers below this bound: the numbers that users count.
constexpr int32_t kPluralBound = 1000000;
// A category with more whole numbers below the bound than this cannot be covered by =N branches.
constexpr size_t kMaxMembers = 200;

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A piece of a text for a message: one line, control characters escaped (DisplayText).
std::string Shown(const icu::UnicodeString& text) {
  return DisplayText(KQ_TString(Utf8(text).c_str()));
}

std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// ICU's reading of a type or style word: trimmed, lowercase (MessageFormat's findKeyword).
std::string Keyword(const icu::UnicodeString& word) {
  icu::UnicodeString copy(word);
  return Lower(Utf8(copy.trim()));
}

std::string Join(const std::set<std::string>& words, const char* between = ", ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The word of `words` nearest to `word` (the first of equals).
std::string Nearest(const std::string& word, const std::vector<std::string>& words) {
  std::string best = words.front();
  for (const std::string& candidate : words) {
    if (Distance(word, candidate) < Distance(word, best)) best = candidate;
  }
  return best;
}

bool IsAsciiLetters(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool IsFullwidthDigit(UChar c) { return c >= 0xFF10 && c <= 0xFF19; }

const std::vector<std::string>& KnownTypes() {
  static const std::vector<std::string> sTypes = {"number",   "date",    "time",
                                                  "spellout", "ordinal", "duration"};
  return sTypes;
}

// The value class of an argument type, for comparing a translation with its base: a number
// shown as a number, a plural or a choice is the same value, a date another.
enum class ValueClass { kAny, kNumber, kDate, kString };

ValueClass ClassOf(const std::string& type) {
  if (type == "date" || type == "time") return ValueClass::kDate;
  if (type == "select") return ValueClass::kString;
  if (type == "none") return ValueClass::kAny;
  return ValueClass::kNumber;  // number, plural, choice, selectordinal, spellout, ordinal, duration
}

std::set<ValueClass> ClassesOf(const ArgumentUse& use) {
  std::set<ValueClass> classes;
  for (const std::string& type : use.types) {
    if (ClassOf(type) != ValueClass::kAny) classes.insert(ClassOf(type));
  }
  return classes;
}

// "{0}", "{0,number}", or "{0,number}/{0,plural}" for an argument used with several types.
std::string Describe(int32_t number, const ArgumentUse& use) {
  std::string text;
  for (const std::string& type : use.types) {
    text += (text.empty() ? "{" : "/{") + std::to_string(number) +
            (type == "none" ? std::string() : "," + type) + "}";
  }
  return text;
}

std::string Describe(const Arguments& arguments) {
  if (arguments.empty()) return "no numbered argument";
  std::string text;
  for (const auto& [number, use] : arguments) {
    text += (text.empty() ? "" : ", ") + Describe(number, use);
  }
  return text;
}

// A locale's plural rules of one kind, with what the checks ask of them, computed once.
class PluralInfo {
 public:
  PluralInfo(const std::string& locale, UPluralType type) {
    UErrorCode status = U_ZERO_ERROR;
    mRules.reset(icu::PluralRules::forLocale(icu::Locale(locale.c_str()), type, status));
    if (U_FAILURE(status) || mRules == nullptr) {
      mRules.reset();
      return;
    }
    std::unique_ptr<icu::StringEnumeration> keywords(mRules->getKeywords(status));
    if (U_FAILURE(status) || keywords == nullptr) {
      mRules.reset();
      return;
    }
    while (const char* word = keywords->next(nullptr, status)) {
      if (U_FAILURE(status)) break;
      mKeywords.insert(word);
    }
    if (U_FAILURE(status)) {
      mRules.reset();
      return;
    }
    // The categories that some whole number below the bound reaches, each with its smallest
    // such number, read from the samples of the rules: ICU gives a category's whole-number
    // samples where it has any, its decimal ones otherwise (Czech "many"), and a decimal sample
    // such as 1.0 is told apart by asking the rules about its value.
    for (const std::string& keyword : mKeywords) {
      double samples[256];
      status = U_ZERO_ERROR;
      const int32_t count = mRules->getSamples(icu::UnicodeString::fromUTF8(keyword), samples,
                                               static_cast<int32_t>(std::size(samples)), status);
      if (U_FAILURE(status)) continue;  // no samples: the category is not asked for
      for (int32_t i = 0; i < count; ++i) {
        const double value = samples[i];
        if (value < 0 || value >= kPluralBound || value != std::floor(value)) continue;
        if (Category(static_cast<int64_t>(value)) != keyword) continue;
        mWhole[keyword].insert(static_cast<int64_t>(value));
        auto it = mReached.find(keyword);
        if (it == mReached.end() || static_cast<int64_t>(value) < it->second) {
          mReached[keyword] = static_cast<int64_t>(value);
        }
      }
    }
  }

  bool Known() const { return mRules != nullptr; }
  const std::set<std::string>& Keywords() const { return mKeywords; }
  // Category -> its smallest whole number below the bound, for the categories that have one.
  const std::map<std::string, int64_t>& Reached() const { return mReached; }
  // The whole numbers below the bound among the samples of `category`, in order.
  std::set<int64_t> WholeSamples(const std::string& category) const {
    auto it = mWhole.find(category);
    return it == mWhole.end() ? std::set<int64_t>() : it->second;
  }

  std::string Category(int64_t value) const {
    return Utf8(mRules->select(static_cast<double>(value)));
  }

  // The whole numbers below the bound of `category`, the first kMaxMembers of them, and whether
  // there are more: read once by asking the rules about every number.
  const std::vector<int32_t>& Members(const std::string& category, bool& more) {
    if (!mScanned) {
      for (int32_t n = 0; n < kPluralBound; ++n) {
        const std::string c = Category(n);
        std::vector<int32_t>& list = mMembers[c];
        if (list.size() < kMaxMembers) {
          list.push_back(n);
        } else {
          mMore.insert(c);
        }
      }
      mScanned = true;
    }
    more = mMore.count(category) > 0;
    return mMembers[category];
  }

 private:
  std::unique_ptr<icu::PluralRules> mRules;
  std::set<std::string> mKeywords;
  std::map<std::string, int64_t> mReached;
  std::map<std::string, std::set<int64_t>> mWhole;
  bool mScanned = false;
  std::map<std::string, std::vector<int32_t>> mMembers;
  std::set<std::string> mMore;
};

// The verdict on the style of a simple argument: empty when ICU formats it as meant, otherwise
// what is wrong with it.
class StyleJudge {
 public:
  std::string Judge(const std::string& type, const icu::UnicodeString& style) {
    const std::string key = type + "\n" + Utf8(style);
    auto it = mCache.find(key);
    if (it == mCache.end()) it = mCache.emplace(key, Compute(type, style)).first;
    return it->second;
  }

 private:
  static std::string Compute(const std::string& type, const icu::UnicodeString& style) {
    const std::string word = Keyword(style);
    icu::UnicodeString trimmed(style);
    trimmed.trim();
    const bool skeleton = trimmed.startsWith(u"::");
    if (type == "number") {
      static const std::vector<std::string> kWords = {"integer", "currency", "percent"};
      if (std::find(kWords.begin(), kWords.end(), word) != kWords.end()) return "";
      UErrorCode status = U_ZERO_ERROR;
      if (skeleton) {
        icu::number::NumberFormatter::forSkeleton(trimmed.tempSubString(2), status);
        if (U_SUCCESS(status)) return "";
        return "ICU refuses the number skeleton (" + std::string(u_errorName(status)) +
               "), and the text is shown unformatted";
      }
      // A pattern of letters alone formats the number after the letters as a prefix
      // ("currancy12"): a misspelt word, never a pattern meant.
      if (IsAsciiLetters(word)) {
        return "ICU reads it as a number pattern with the prefix \"" + Utf8(trimmed) +
               "\"; did you mean " + Nearest(word, kWords) + "?";
      }
      icu::DecimalFormat format(style, status);
      if (U_SUCCESS(status)) return "";
      return "ICU refuses it as a number pattern (" + std::string(u_errorName(status)) +
             "), and the text is shown unformatted; use integer, currency, percent, a pattern "
             "such as #,##0.00 or a skeleton such as ::percent";
    }
    if (type == "date" || type == "time") {
      static const std::vector<std::string> kWords = {"short", "medium", "long", "full"};
      if (std::find(kWords.begin(), kWords.end(), word) != kWords.end()) return "";
      UErrorCode status = U_ZERO_ERROR;
      if (skeleton) {
        std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
            trimmed.tempSubString(2), icu::Locale::getRoot(), status));
        if (U_SUCCESS(status) && format != nullptr) return "";
        return "ICU refuses the date skeleton (" + std::string(u_errorName(status)) +
               "), and the text is shown unformatted";
      }
      if (IsAsciiLetters(word)) {
        // Letters alone are a date pattern to ICU: a word near one of the styles was meant as
        // that style, and a letter that is no pattern letter shows nothing.
        static const std::string kPatternLetters = "GyYuUrQqMLlwWdDFgEecabBhHKkjJmsSAzZOvVXx";
        const std::string nearest = Nearest(word, kWords);
        const std::string written = Utf8(trimmed);  // case tells LLLL from full
        const bool unknownLetter =
            std::any_of(trimmed.getBuffer(), trimmed.getBuffer() + trimmed.length(), [](UChar c) {
              return kPatternLetters.find(static_cast<char>(c)) == std::string::npos;
            });
        if (Distance(written, nearest) <= 2 || unknownLetter) {
          return "ICU reads it as a date pattern of letters, not as a style, and shows the date "
                 "in pieces (or not at all); did you mean " +
                 nearest + "?";
        }
      }
      icu::SimpleDateFormat format(style, icu::Locale::getRoot(), status);
      if (U_SUCCESS(status)) return "";
      return "ICU refuses it as a date pattern (" + std::string(u_errorName(status)) +
             "), and the text is shown unformatted; use short, medium, long, full, a pattern "
             "such as yyyy-MM-dd or a skeleton such as ::yMMMd";
    }
    return "";  // spellout, ordinal and duration take the names of rule sets
  }

  std::map<std::string, std::string> mCache;
};

}  // namespace

class TextChecker::Impl {
 public:
  explicit Impl(std::vector<Diagnostic>& out) : mSink(out) {}

  TextFindings Check(const ParsedFile& file, const Entry& entry, const std::string& locale,
                     const TextFindings* base = nullptr) {
    TextFindings findings;
    mFindings = &findings;
    mBase = base;
    mLiteral = false;
    if (entry.cut) {
      // The high-byte error says what became of the text; what is left of it proves nothing.
      findings.valid = false;
      return findings;
    }
    mFile = &file;
    mEntry = &entry;
    const icu::UnicodeString text = localization::detail::ToUnicodeString(entry.text);
    findings.doubledApostrophe = text.indexOf(u"''", 2, 0);
    findings.fullwidth = FullwidthAt(text);
    ReadTags(text, findings);
    CheckMojibake(text);
    if (text.indexOf(u'{') < 0 && text.indexOf(u'}') < 0) return findings;
    // A translation is asked for as its base text is: with arguments where the base has some.
    mFormatted = HasNumberedPlaceholder(text) || (base != nullptr && base->formatted);
    findings.formatted = HasNumberedPlaceholder(text);
    // Choice: a translation without numbered placeholders of a base text without them is shown
    // as written, as its base is: braces in it ({name}) are text, as the translator meant.
    mLiteral = !mFormatted && base != nullptr;
    if (localization::detail::NestsDeeperThan(text, localization::detail::kMaxBraceDepth)) {
      Add(-1, CheckId::kTooDeep, IfFormatted(),
          "braces nest more than " + std::to_string(localization::detail::kMaxBraceDepth) +
              " levels deep, deeper than the library formats: with arguments it shows the text "
              "unformatted; nest less" +
              Unformatted());
      findings.valid = false;
      return findings;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    icu::MessagePattern pattern(UMSGPAT_APOS_DOUBLE_OPTIONAL, status);
    if (U_SUCCESS(status)) pattern.parse(text, &where, status);
    if (U_FAILURE(status)) {
      ReportSyntax(text, status, where);
      findings.valid = false;
      return findings;
    }
    mText = &text;
    mPattern = &pattern;
    mLocale = &locale;
    mHidesPlaceholder = false;
    CheckQuotes(0, UMSGPAT_ARG_TYPE_NONE);
    // A placeholder quoted by mistake is the finding; the apostrophes that go with it are not.
    if (mHidesPlaceholder) findings.doubledApostrophe = -1;
    findings.valid = ReadArguments(findings.arguments);
    return findings;
  }

  TextFindings CheckBase(const ParsedFile& file, const Entry& entry, const std::string& locale) {
    TextFindings findings = Check(file, entry, locale);
    mFindings = nullptr;
    if (findings.valid && findings.arguments.empty() && findings.doubledApostrophe >= 0) {
      Add(findings.doubledApostrophe, CheckId::kDoubledApostrophe,
          "this text has no argument, so the host asks for it without arguments and the library "
          "shows it as it stands: the user sees both apostrophes of ''; write one");
    }
    return findings;
  }

  void Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
               const std::string& baseName, const TextFindings& base) {
    if (!base.valid) return;  // the base text's own findings say what is wrong
    mFile = &file;
    mEntry = &entry;
    mFindings = nullptr;
    mBase = nullptr;
    mLiteral = false;
    if (base.arguments.empty() && findings.arguments.empty() && findings.doubledApostrophe >= 0) {
      // The host calls a text whose base has no argument without arguments, and the library
      // gives such a text back as it stands.
      Add(findings.doubledApostrophe, CheckId::kDoubledApostrophe,
          "the base text in " + baseName +
              " has no argument, so the host asks for this text without arguments and the "
              "library shows it as it stands: the user sees both apostrophes of ''; write one");
    }
    if (!base.arguments.empty() && findings.fullwidth >= 0) {
      Add(findings.fullwidth, CheckId::kFullwidthSyntax,
          "a fullwidth brace or digit (U+FF5B \xEF\xBD\x9B, U+FF5D \xEF\xBD\x9D, U+FF10-U+FF19) "
          "where the base text has " +
              Describe(base.arguments) +
              ": ICU reads no argument in it and the user sees the characters; write the "
              "placeholder with ASCII braces and digits ({0})");
    }
    CompareTags(findings, base, baseName);
    if (!findings.valid) return;
    CompareArguments(findings.arguments, base.arguments, baseName);
  }

 private:
  // ---- Characters and markup.

  // mojibake: text in UTF-8 that was read as Latin-1 or Windows-1252 on its way into the file
  // ("Ã©" for "é"): a character that starts a UTF-8 sequence in those encodings, followed by the
  // characters of its continuation bytes, which together spell a character outside ASCII.
  void CheckMojibake(const icu::UnicodeString& text) {
    for (int32_t i = 0; i + 1 < text.length(); ++i) {
      const UChar lead = text.charAt(i);
      const int32_t more = lead >= 0xC2 && lead <= 0xDF   ? 1
                           : lead >= 0xE0 && lead <= 0xEF ? 2
                           : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                          : 0;
      if (more == 0 || i + more >= text.length()) continue;
      uint8_t bytes[4] = {static_cast<uint8_t>(lead), 0, 0, 0};
      bool continued = true;
      for (int32_t k = 1; k <= more && continued; ++k) {
        const int32_t byte = Windows1252Byte(text.charAt(i + k));
        continued = byte >= 0x80 && byte <= 0xBF;
        if (continued) bytes[k] = static_cast<uint8_t>(byte);
      }
      if (!continued) continue;
      int32_t index = 0;
      UChar32 meant = 0;
      U8_NEXT(bytes, index, more + 1, meant);
      if (meant < 0x80 || index != more + 1) continue;
      icu::UnicodeString shownMeant(meant);
      char escapes[16];
      std::string escape;
      UChar units[2];
      int32_t count = 0;
      U16_APPEND_UNSAFE(units, count, meant);
      for (int32_t u = 0; u < count; ++u) {
        std::snprintf(escapes, sizeof escapes, "\\u%04x", static_cast<unsigned>(units[u]));
        escape += escapes;
      }
      Add(i, CheckId::kMojibake,
          "\"" + Shown(text.tempSubString(i, more + 1)) + "\" is the UTF-8 form of \"" +
              Shown(shownMeant) +
              "\" read as Latin-1 or Windows-1252 on its way into the file, and the user sees "
              "it so; write " +
              escape);
      return;  // one per text: the rest is of the same conversion
    }
  }

  // The HTML elements that texts hold, as markup tags are told from words in angle brackets.
  static const std::set<std::string>& HtmlElements() {
    static const std::set<std::string> sNames = {
        "a",    "abbr",   "b",      "big", "blockquote", "body",  "br",    "center",
        "cite", "code",   "dd",     "del", "div",        "dl",    "dt",    "em",
        "font", "h1",     "h2",     "h3",  "h4",         "h5",    "h6",    "head",
        "hr",   "html",   "i",      "img", "ins",        "kbd",   "li",    "mark",
        "nobr", "ol",     "p",      "pre", "q",          "s",     "samp",  "small",
        "span", "strike", "strong", "sub", "sup",        "table", "tbody", "td",
        "th",   "thead",  "tr",     "tt",  "u",          "ul",    "var"};
    return sNames;
  }

  // The markup tags of `text` (<b>, </b>, <a href="...">, <br/>), and the first tag whose
  // attribute quote is not closed or that lacks its '>'.
  static void ReadTags(const icu::UnicodeString& text, TextFindings& findings) {
    for (int32_t i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
      int32_t j = i + 1;
      const bool closing = j < text.length() && text.charAt(j) == u'/';
      if (closing) ++j;
      const int32_t nameStart = j;
      while (j < text.length() && j - nameStart < 16 &&
             ((text.charAt(j) >= u'a' && text.charAt(j) <= u'z') ||
              (text.charAt(j) >= u'A' && text.charAt(j) <= u'Z') ||
              (j > nameStart && text.charAt(j) >= u'0' && text.charAt(j) <= u'9'))) {
        ++j;
      }
      if (j == nameStart) continue;  // "a < b": no tag
      if (j < text.length() && !(text.charAt(j) == u'>' || text.charAt(j) == u' ' ||
                                 text.charAt(j) == u'/' || text.charAt(j) == u'\t')) {
        continue;
      }
      std::string name;
      for (int32_t k = nameStart; k < j; ++k) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(text.charAt(k))));
      }
      // Choice: HTML's elements alone are markup; <port> or <simpleType> in a text names a
      // thing, as usage lines and schema messages write them.
      if (HtmlElements().count(name) == 0) continue;
      // The attributes up to '>', with their quotes: a '>' inside quotes is text.
      UChar quote = 0;
      int32_t end = j;
      for (; end < text.length(); ++end) {
        const UChar c = text.charAt(end);
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
          quote = c;
        } else if (c == u'>' || c == u'<') {
          break;
        }
      }
      if (end >= text.length() || text.charAt(end) != u'>' || quote != 0) {
        if (findings.brokenTag < 0) findings.brokenTag = i;
        continue;
      }
      const bool selfClosing = end > j && text.charAt(end - 1) == u'/';
      findings.tags.push_back((closing ? "/" : "") + name + (selfClosing ? "/" : ""));
    }
  }

  // "<a> </a> <b> </b>": tags as the messages name them, in the order given.
  static std::string TagList(const std::vector<std::string>& tags) {
    std::string list;
    for (const std::string& tag : tags) list += (list.empty() ? "<" : " <") + tag + ">";
    return list;
  }

  // markup: a translation whose tags are not those of its base text, or whose tag lost a quote
  // or its '>'. Choice: the tags are compared as a set with counts, not in order (a language may
  // put a bold word elsewhere), and only where the base text has markup.
  void CompareTags(const TextFindings& findings, const TextFindings& base,
                   const std::string& baseName) {
    if (base.tags.empty() || base.brokenTag >= 0) return;
    if (findings.brokenTag >= 0) {
      Add(findings.brokenTag, CheckId::kMarkup,
          "this tag has an attribute quote that is not closed, or no '>', where the base text in " +
              baseName +
              " has well-formed tags: the user sees the markup as text, or loses "
              "what follows; close the tag as the base text does");
      return;
    }
    std::map<std::string, int32_t> counts;
    for (const std::string& tag : base.tags) ++counts[tag];
    for (const std::string& tag : findings.tags) --counts[tag];
    std::string lacks;
    std::string extra;
    for (const auto& [tag, count] : counts) {
      const std::string written = "<" + tag + ">";
      if (count > 0) lacks += (lacks.empty() ? "" : ", ") + written;
      if (count < 0) extra += (extra.empty() ? "" : ", ") + written;
    }
    if (lacks.empty() && extra.empty()) return;
    Add(-1, CheckId::kMarkup,
        "the tags of the translation are not those of the base text in " + baseName + " (" +
            TagList(base.tags) + "): " + (lacks.empty() ? "" : "it lacks " + lacks) +
            (!lacks.empty() && !extra.empty() ? ", and " : "") +
            (extra.empty() ? "" : "it adds " + extra) +
            "; a tag left open formats the rest of the page; use the base text's tags");
  }

  // ---- Pattern syntax.

  void ReportSyntax(const icu::UnicodeString& text, UErrorCode status, const UParseError& where) {
    if (status == U_DEFAULT_KEYWORD_MISSING) {
      // ICU gives no place for this one: the argument is the first plural or select without
      // "other", found by reading the text up to it.
      Add(FirstChoosingArgument(text), CheckId::kPatternSyntax, IfFormatted(),
          "a plural, selectordinal or select with no other{...} branch, which ICU requires "
          "(U_DEFAULT_KEYWORD_MISSING): ICU refuses the text, and with arguments the library "
          "shows it unformatted; add other{...}" +
              Unformatted());
      return;
    }
    std::string advice;
    const int32_t quote = status == U_UNMATCHED_BRACES ? UnclosedQuote(text) : -1;
    if (quote >= 0) {
      // The apostrophe is the cause: the brace that ICU misses stands inside its quote.
      const std::string next = Shown(text.tempSubString(quote + 1, 1));
      Add(quote, CheckId::kPatternSyntax, IfFormatted(),
          "ICU cannot parse this text as a message pattern (" + std::string(u_errorName(status)) +
              "): this apostrophe before '" + next +
              "' starts a quote that no apostrophe closes, so the rest of the text is quoted and "
              "its closing braces are text; write two apostrophes for one (l''" +
              next + ")" + Unformatted());
      return;
    }
    switch (status) {
      case U_UNMATCHED_BRACES:
        advice = "a brace is not closed: balance the braces, or quote a brace meant as text ('{')";
        break;
      case U_INDEX_OUTOFBOUNDS_ERROR:
        advice = "the text is longer than ICU parses";
        break;
      case U_ARGUMENT_TYPE_MISMATCH:
        advice = "an argument type that takes no style, or a style where none fits";
        break;
      default: {
        const int32_t opening = CountOf(text, u'{');
        const int32_t closing = CountOf(text, u'}');
        if (opening != closing) {
          advice = "the braces do not balance (" + std::to_string(opening) + " '{', " +
                   std::to_string(closing) +
                   " '}'): close each one, or quote a brace meant as "
                   "text ('{')";
        } else {
          advice =
              "write an argument as {N}, {N,type} or {N,type,style}, and quote a brace "
              "meant as text ('{')";
        }
        break;
      }
    }
    Add(where.offset, CheckId::kPatternSyntax, IfFormatted(),
        std::string("ICU cannot parse this text as a message pattern (") + u_errorName(status) +
            "): with arguments the library shows it unformatted; " + advice + Unformatted());
  }

  // The offset of the first apostrophe of `text` that quotes a syntax character ('{', '}', '#'
  // or '|' after it) and that no single apostrophe after it closes, or -1.
  static int32_t UnclosedQuote(const icu::UnicodeString& text) {
    for (int32_t i = 0; i + 1 < text.length(); ++i) {
      if (text.charAt(i) != u'\'') continue;
      const UChar next = text.charAt(i + 1);
      if (next == u'\'') {
        ++i;
        continue;
      }
      if (next != u'{' && next != u'}' && next != u'#' && next != u'|') continue;
      int32_t j = i + 1;
      for (; j < text.length(); ++j) {
        if (text.charAt(j) != u'\'') continue;
        if (j + 1 < text.length() && text.charAt(j + 1) == u'\'') {
          ++j;
          continue;
        }
        break;
      }
      if (j >= text.length()) return i;
      i = j;
    }
    return -1;
  }

  static int32_t CountOf(const icu::UnicodeString& text, UChar c) {
    int32_t count = 0;
    for (int32_t i = 0; i < text.length(); ++i) count += text.charAt(i) == c ? 1 : 0;
    return count;
  }

  // The offset of the '{' of the first "{N,plural|select|selectordinal," of `text`, or -1.
  static int32_t FirstChoosingArgument(const icu::UnicodeString& text) {
    int32_t best = -1;
    for (const char16_t* word : {u"plural", u"select"}) {
      for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const int32_t brace = text.lastIndexOf(u'{', 0, at);
        if (brace >= 0 && (best < 0 || brace < best)) best = brace;
        if (brace >= 0) break;
      }
    }
    return best;
  }

  // True when `text` holds "{N" (blanks allowed between): a pattern that the host calls with
  // arguments. Choice: a text without one is taken as one that the host asks for without
  // arguments, which the library gives back as written, so that what keeps ICU from
  // formatting it is a warning, not an error (help texts that show "{name}" as it stands).
  static bool HasNumberedPlaceholder(const icu::UnicodeString& text) {
    for (int32_t i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1)) {
      int32_t j = i + 1;
      while (j < text.length() && text.charAt(j) == u' ') ++j;
      if (j < text.length() && text.charAt(j) >= u'0' && text.charAt(j) <= u'9') return true;
    }
    return false;
  }

  // The grade of what keeps ICU from formatting the text: the row's own where the host passes
  // arguments, the other (a warning) where it may show the text as written.
  FindingGrade IfFormatted() const {
    return mFormatted ? FindingGrade::kUsual : FindingGrade::kOther;
  }

  // What a message of such a finding adds where the text holds no numbered placeholder.
  std::string Unformatted() const {
    return mFormatted ? ""
                      : " (the text has no numbered argument: asked for without arguments, it "
                        "shows as written)";
  }

  // The first fullwidth brace, or fullwidth digit right after a brace, of `text`; -1 if none.
  static int32_t FullwidthAt(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); ++i) {
      const UChar c = text.charAt(i);
      if (c == 0xFF5B || c == 0xFF5D) return i;
      if (c == u'{' && i + 1 < text.length() && IsFullwidthDigit(text.charAt(i + 1))) return i + 1;
    }
    return -1;
  }

  // ---- Quoting.

  // Reads the quotes of the message that starts at part `start` (and of those nested in it)
  // as ICU does: an apostrophe quotes when a syntax character follows it ('{', '}', '#' in a
  // plural, '|' in a choice), up to the next single apostrophe or the end of the text.
  void CheckQuotes(int32_t start, UMessagePatternArgType parent) {
    const icu::MessagePattern& pattern = *mPattern;
    const int32_t limit = pattern.getLimitPartIndex(start);
    int32_t from = pattern.getPart(start).getLimit();
    for (int32_t i = start + 1; i < limit; ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      if (part.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
      CheckQuotedText(from, part.getIndex(), parent);
      const int32_t argLimit = pattern.getLimitPartIndex(i);
      for (int32_t j = i + 1; j < argLimit; ++j) {
        if (pattern.getPart(j).getType() == UMSGPAT_PART_TYPE_MSG_START) {
          CheckQuotes(j, part.getArgType());
          j = pattern.getLimitPartIndex(j);
        }
      }
      from = pattern.getPart(argLimit).getLimit();
      i = argLimit;
    }
    CheckQuotedText(from, pattern.getPart(limit).getIndex(), parent);
  }

  void CheckQuotedText(int32_t from, int32_t to, UMessagePatternArgType parent) {
    const icu::UnicodeString& text = *mText;
    for (int32_t i = from; i < to; ++i) {
      if (text.charAt(i) != u'\'') continue;
      const UChar next = i + 1 < text.length() ? text.charAt(i + 1) : 0;
      if (next == u'\'') {
        ++i;  // '' is one apostrophe
        continue;
      }
      const bool quotes =
          next == u'{' || next == u'}' || (next == u'|' && parent == UMSGPAT_ARG_TYPE_CHOICE) ||
          (next == u'#' &&
           (parent == UMSGPAT_ARG_TYPE_PLURAL || parent == UMSGPAT_ARG_TYPE_SELECTORDINAL));
      if (!quotes) continue;
      int32_t close = -1;
      for (int32_t j = i + 1; j < to; ++j) {
        if (text.charAt(j) != u'\'') continue;
        if (j + 1 < to && text.charAt(j + 1) == u'\'') {
          ++j;
          continue;
        }
        close = j;
        break;
      }
      const icu::UnicodeString quoted =
          text.tempSubStringBetween(i + 1, close < 0 ? text.length() : close);
      const bool argument = HoldsArgument(quoted);
      mHidesPlaceholder = mHidesPlaceholder || argument;
      if (close < 0 && argument) {
        Add(i, CheckId::kQuotedPlaceholder, FindingGrade::kOther,
            "this apostrophe quotes the rest of the text, \"" + Shown(quoted) +
                "\", placeholders and all: with arguments the user sees the braces instead of "
                "the values (l'{0} shows l{0}); write two apostrophes for one (l''{0})");
      } else if (close < 0) {
        Add(i, CheckId::kQuotedPlaceholder,
            "this apostrophe quotes the rest of the text, \"" + Shown(quoted) +
                "\", for no apostrophe closes it: with arguments the apostrophe does not show; "
                "close the quote after what is meant literally ('{' shows {), or write two "
                "apostrophes for one");
      } else if (argument) {
        Add(i, CheckId::kQuotedPlaceholder,
            "the apostrophes quote \"" + Shown(quoted) +
                "\": with arguments the user sees it as written, braces and all, and no "
                "apostrophes; to show the value between apostrophes write ''{N}''");
      }
      if (close < 0) return;
      i = close;
    }
  }

  // True when `quoted` holds what reads as a numbered placeholder: '{', digits, then '}' or ','.
  static bool HoldsArgument(const icu::UnicodeString& quoted) {
    for (int32_t i = quoted.indexOf(u'{'); i >= 0; i = quoted.indexOf(u'{', i + 1)) {
      int32_t j = i + 1;
      while (j < quoted.length() && quoted.charAt(j) == u' ') ++j;
      const int32_t digits = j;
      while (j < quoted.length() && quoted.charAt(j) >= u'0' && quoted.charAt(j) <= u'9') ++j;
      if (j == digits) continue;
      while (j < quoted.length() && quoted.charAt(j) == u' ') ++j;
      if (j < quoted.length() && (quoted.charAt(j) == u'}' || quoted.charAt(j) == u',')) {
        return true;
      }
    }
    return false;
  }

  // ---- Arguments.

  // Reads the arguments into `arguments` and checks their types, styles and branches; false
  // when one of them keeps ICU or the library from formatting the text as meant.
  bool ReadArguments(Arguments& arguments) {
    const icu::MessagePattern& pattern = *mPattern;
    bool valid = true;
    std::vector<std::string> names;
    int32_t namesAt = -1;
    struct Open {
      UMessagePatternArgType type;
      int32_t number;  // -1 for a named argument
    };
    std::vector<Open> open;  // the arguments that enclose the part
    for (int32_t i = 0; i < pattern.countParts(); ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      switch (part.getType()) {
        case UMSGPAT_PART_TYPE_ARG_START: {
          const icu::MessagePattern::Part& id = pattern.getPart(i + 1);
          open.push_back(Open{part.getArgType(), -1});
          if (id.getType() == UMSGPAT_PART_TYPE_ARG_NAME) {
            const icu::UnicodeString name = pattern.getSubstring(id);
            if (std::all_of(name.getBuffer(), name.getBuffer() + name.length(), IsFullwidthDigit)) {
              // Fullwidth digits: the fullwidth-syntax finding names them.
              valid = false;
              break;
            }
            names.push_back("{" + Utf8(name) + "}");
            if (namesAt < 0) namesAt = part.getIndex();
            break;
          }
          open.back().number = id.getValue();
          ArgumentUse& use = arguments[id.getValue()];
          if (use.types.empty()) use.at = part.getIndex();
          if (part.getArgType() == UMSGPAT_ARG_TYPE_NONE) {
            use.types.insert("none");
            use.shown = true;
          } else if (part.getArgType() != UMSGPAT_ARG_TYPE_SIMPLE) {
            use.types.insert(TypeName(part.getArgType()));
          } else {
            use.shown = true;
            const icu::MessagePattern::Part& typePart = pattern.getPart(i + 2);
            const std::string type = Keyword(pattern.getSubstring(typePart));
            use.types.insert(type);
            const bool styled = pattern.getPart(i + 3).getType() == UMSGPAT_PART_TYPE_ARG_STYLE;
            if (type == "number") {
              use.numberStyles.insert(NumberStyle(
                  styled ? pattern.getSubstring(pattern.getPart(i + 3)) : icu::UnicodeString()));
            }
            if (!CheckType(type, typePart)) {
              valid = false;
            } else if (styled) {
              valid = CheckStyle(type, pattern.getPart(i + 3)) && valid;
            }
          }
          if (part.getArgType() == UMSGPAT_ARG_TYPE_PLURAL ||
              part.getArgType() == UMSGPAT_ARG_TYPE_SELECTORDINAL) {
            CheckCategories(i, part.getArgType() == UMSGPAT_ARG_TYPE_PLURAL ? UPLURAL_TYPE_CARDINAL
                                                                            : UPLURAL_TYPE_ORDINAL);
          }
          break;
        }
        case UMSGPAT_PART_TYPE_ARG_LIMIT:
          if (!open.empty()) open.pop_back();
          break;
        case UMSGPAT_PART_TYPE_REPLACE_NUMBER:
          // '#' shows the number of the innermost plural that encloses it.
          for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->type == UMSGPAT_ARG_TYPE_PLURAL || it->type == UMSGPAT_ARG_TYPE_SELECTORDINAL) {
              if (it->number >= 0) arguments[it->number].shown = true;
              break;
            }
          }
          break;
        case UMSGPAT_PART_TYPE_ARG_SELECTOR:
          if (open.empty()) break;
          if (open.back().type == UMSGPAT_ARG_TYPE_PLURAL ||
              open.back().type == UMSGPAT_ARG_TYPE_SELECTORDINAL) {
            CheckPluralKeyword(part, open.back().type == UMSGPAT_ARG_TYPE_PLURAL
                                         ? UPLURAL_TYPE_CARDINAL
                                         : UPLURAL_TYPE_ORDINAL);
          } else if (open.back().type == UMSGPAT_ARG_TYPE_SELECT && open.back().number >= 0) {
            const std::string word = Utf8(pattern.getSubstring(part));
            if (word != "other") {
              arguments[open.back().number].selectKeywords.emplace(word, part.getIndex());
            }
          }
          break;
        default:
          break;
      }
    }
    if (!names.empty()) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      const std::string baseArguments =
          mBase != nullptr && !mBase->arguments.empty()
              ? " where the base text has " + Describe(mBase->arguments) + ", which the host passes"
              : "";
      Add(namesAt, CheckId::kNamedArgument, IfFormatted(),
          (names.size() == 1 ? "named argument " : "named arguments ") + list + baseArguments +
              ": the library passes arguments by position, and ICU then gives every named "
              "argument the first one ({count} of {total} shows the first argument twice); "
              "number them ({0}, {1}, ...)" +
              Unformatted());
      valid = false;
    }
    return valid;
  }

  // How a number style scales or marks the value: "percent", "currency" or "plain".
  static std::string NumberStyle(const icu::UnicodeString& style) {
    std::string word = Keyword(style);
    if (word == "percent" || word == "currency") return word;
    icu::UnicodeString trimmed(style);
    trimmed.trim();
    if (trimmed.startsWith(u"::")) {
      if (trimmed.indexOf(u"percent") >= 0 || trimmed.indexOf(u"%") >= 0) return "percent";
      if (trimmed.indexOf(u"currency/") >= 0) return "currency";
      return "plain";
    }
    // A pattern: '%' and '\u2030' scale, '\u00A4' marks a currency, quoted or not alike (a
    // quoted one is rare enough to pass).
    if (trimmed.indexOf(u'%') >= 0 || trimmed.indexOf(static_cast<UChar>(0x2030)) >= 0) {
      return "percent";
    }
    if (trimmed.indexOf(static_cast<UChar>(0x00A4)) >= 0) return "currency";
    return "plain";
  }

  bool CheckType(const std::string& type, const icu::MessagePattern::Part& part) {
    const std::vector<std::string>& known = KnownTypes();
    if (std::find(known.begin(), known.end(), type) != known.end()) return true;
    Add(part.getIndex(), CheckId::kUnknownType,
        "ICU knows no argument type \"" + Shown(mPattern->getSubstring(part)) + "\" (it knows " +
            Join(std::set<std::string>(known.begin(), known.end())) +
            "): it refuses the text, and with arguments the library shows it unformatted; did "
            "you mean " +
            Nearest(type, known) + "? (the type stays in English in every language)");
    return false;
  }

  bool CheckStyle(const std::string& type, const icu::MessagePattern::Part& part) {
    const icu::UnicodeString style = mPattern->getSubstring(part);
    const std::string verdict = mStyles.Judge(type, style);
    if (verdict.empty()) return true;
    Add(part.getIndex(), CheckId::kUnknownStyle,
        "\"" + Shown(style) + "\" is no " + type + " style of ICU: " + verdict);
    return false;
  }

  void CheckPluralKeyword(const icu::MessagePattern::Part& part, UPluralType type) {
    const std::string word = Utf8(mPattern->getSubstring(part));
    if (!word.empty() && word[0] == '=') return;  // an explicit value always fits
    PluralInfo& rules = Rules(type);
    if (!rules.Known() || rules.Keywords().count(word) > 0) return;
    Add(part.getIndex(), CheckId::kPluralKeyword,
        "\"" + word + "\" is no " + (type == UPLURAL_TYPE_CARDINAL ? "plural" : "ordinal") +
            " keyword of " + LocaleName() + " (its rules use " + Join(rules.Keywords()) +
            "): ICU accepts it but never shows its branch; use one of those, "
            "or =N for an exact value");
  }

  // The categories that the rules reach with a whole number below the bound and the plural at
  // part `start` has no branch for, where its =N branches leave a number of them to the
  // category. ICU requires "other" (a plural without it is a pattern-syntax error), so the
  // numbers of a missing category show the other branch: a warning that says what it shows.
  void CheckCategories(int32_t start, UPluralType type) {
    // ICU's pseudo-locales (en_XA, ar_XB, en_XC) show English texts under another locale's
    // rules: their other branch is the English plural that the user should see.
    const std::string country = icu::Locale(mLocale->c_str()).getCountry();
    if (country == "XA" || country == "XB" || country == "XC") return;
    PluralInfo& rules = Rules(type);
    if (!rules.Known()) return;
    const icu::MessagePattern& pattern = *mPattern;
    const int32_t limit = pattern.getLimitPartIndex(start);
    double offset = 0;
    std::set<std::string> keywords;
    std::set<double> explicitValues;
    int32_t otherStart = -1;  // the MSG_START part of the other branch
    std::vector<std::pair<std::string, int32_t>> branches;  // keyword bar other -> MSG_START
    for (int32_t i = start + 2; i < limit; ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      if (part.getType() == UMSGPAT_PART_TYPE_ARG_INT ||
          part.getType() == UMSGPAT_PART_TYPE_ARG_DOUBLE) {
        offset = pattern.getNumericValue(part);  // offset:N, before the first selector
        continue;
      }
      if (part.getType() != UMSGPAT_PART_TYPE_ARG_SELECTOR) continue;
      const std::string word = Utf8(pattern.getSubstring(part));
      int32_t message = i + 1;
      if (pattern.getPart(message).getType() != UMSGPAT_PART_TYPE_MSG_START) {
        explicitValues.insert(pattern.getNumericValue(pattern.getPart(message)));
        ++message;
      } else {
        keywords.insert(word);
        if (word == "other") otherStart = message;
        if (word != "other") branches.emplace_back(word, message);
      }
      i = pattern.getLimitPartIndex(message);
    }
    if (otherStart < 0) return;  // not parsed by ICU: reported as pattern-syntax
    CheckBranchNumbers(start, type, rules, branches, offset, explicitValues);
    std::string missing;
    std::string names;
    std::vector<std::pair<int64_t, std::string>> bySample;  // named in the order of numbers
    for (const auto& [category, smallest] : rules.Reached())
      bySample.emplace_back(smallest, category);
    std::sort(bySample.begin(), bySample.end());
    for (const auto& [smallest, category] : bySample) {
      if (keywords.count(category) > 0) continue;
      const std::optional<int64_t> sample =
          explicitValues.empty() ? std::optional<int64_t>(smallest + static_cast<int64_t>(offset))
                                 : Uncovered(rules, category, offset, explicitValues);
      if (!sample || *sample >= kPluralBound) continue;
      const std::string value = std::to_string(*sample);
      missing += (missing.empty() ? "" : "; ") + category + " (e.g. " + value + ", which shows \"" +
                 Shown(BranchAsShown(otherStart, *sample - static_cast<int64_t>(offset))) + "\")";
      names += (names.empty() ? "" : " ") + category + "{...}";
    }
    if (missing.empty()) return;
    Add(pattern.getPart(start).getIndex(), CheckId::kPluralMissingCategory,
        std::string("this ") + (type == UPLURAL_TYPE_CARDINAL ? "plural" : "selectordinal") +
            " has no branch for categories that the rules of " + LocaleName() +
            " choose: " + missing + "; ICU shows the other branch for them; add " + names);
  }

  // plural-no-number: a keyword branch of the plural at part `start` that shows no number ('#'
  // or its own argument) while the rules choose its category for several numbers that no =N
  // branch takes (Russian one for 1, 21, 31 ...): the user cannot tell them apart. Choice: as
  // gettext's msgfmt, a category of one number alone may name it in words (one{a file}).
  void CheckBranchNumbers(int32_t start, UPluralType type, PluralInfo& rules,
                          const std::vector<std::pair<std::string, int32_t>>& branches,
                          double offset, const std::set<double>& explicitValues) {
    const icu::MessagePattern& pattern = *mPattern;
    const int32_t argument = pattern.getPart(start + 1).getValue();
    for (const auto& [keyword, message] : branches) {
      std::vector<int64_t> numbers;
      for (int64_t n : rules.WholeSamples(keyword)) {
        const int64_t value = n + static_cast<int64_t>(offset);
        if (explicitValues.count(static_cast<double>(value)) == 0) numbers.push_back(value);
      }
      if (numbers.size() < 2) continue;
      const int32_t limit = pattern.getLimitPartIndex(message);
      bool shows = false;
      int32_t depth = 0;
      for (int32_t i = message + 1; i < limit && !shows; ++i) {
        const icu::MessagePattern::Part& part = pattern.getPart(i);
        if (part.getType() == UMSGPAT_PART_TYPE_ARG_START) ++depth;
        if (part.getType() == UMSGPAT_PART_TYPE_ARG_LIMIT) --depth;
        shows = (part.getType() == UMSGPAT_PART_TYPE_REPLACE_NUMBER && depth == 0) ||
                (part.getType() == UMSGPAT_PART_TYPE_ARG_NUMBER && part.getValue() == argument);
      }
      if (shows) continue;
      std::string list;
      for (size_t k = 0; k < numbers.size() && k < 3; ++k) {
        list += (k == 0 ? "" : ", ") + std::to_string(numbers[k]);
      }
      Add(pattern.getPart(message).getIndex(), CheckId::kPluralNoNumber,
          "the " + keyword + " branch shows no number, but the " +
              (type == UPLURAL_TYPE_CARDINAL ? "plural" : "ordinal") + " rules of " + LocaleName() +
              " choose it for " + list +
              " ...: the user sees the same words for each of them; write # in it");
    }
  }

  // A number below the bound that falls to `category` with no =N branch for it, or nothing.
  static std::optional<int64_t> Uncovered(PluralInfo& rules, const std::string& category,
                                          double offset, const std::set<double>& explicitValues) {
    // ICU compares =N with the number itself and chooses the keyword for the number less the
    // offset; the rules read the magnitude of a negative one.
    const auto shift = static_cast<int64_t>(offset);
    for (int64_t n = 0; n < std::min<int64_t>(shift, kPluralBound); ++n) {
      if (explicitValues.count(static_cast<double>(n)) == 0 &&
          rules.Category(shift - n) == category) {
        return n;
      }
    }
    bool more = false;
    const std::vector<int32_t>& members = rules.Members(category, more);
    for (int32_t m : members) {
      const int64_t n = m + shift;
      if (n >= 0 && n < kPluralBound && explicitValues.count(static_cast<double>(n)) == 0) {
        return n;
      }
    }
    if (more && !members.empty()) return members.back() + shift;  // more than =N can cover
    return std::nullopt;
  }

  // The text of the branch whose MSG_START is part `start` as the user sees it for a plural
  // number `shown`: '#' replaced by it, quoting apostrophes dropped, arguments as written.
  icu::UnicodeString BranchAsShown(int32_t start, int64_t shown) const {
    const icu::MessagePattern& pattern = *mPattern;
    const int32_t limit = pattern.getLimitPartIndex(start);
    icu::UnicodeString result;
    int32_t from = pattern.getPart(start).getLimit();
    int32_t depth = 0;
    for (int32_t i = start + 1; i <= limit; ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      const UMessagePatternPartType kind = part.getType();
      if (kind == UMSGPAT_PART_TYPE_ARG_START) ++depth;
      if (kind == UMSGPAT_PART_TYPE_ARG_LIMIT) --depth;
      const bool own = depth == 0 && (kind == UMSGPAT_PART_TYPE_REPLACE_NUMBER ||
                                      kind == UMSGPAT_PART_TYPE_SKIP_SYNTAX || i == limit);
      if (!own) continue;
      result.append(*mText, from, part.getIndex() - from);
      if (kind == UMSGPAT_PART_TYPE_REPLACE_NUMBER) {
        result.append(icu::UnicodeString::fromUTF8(std::to_string(shown)));
      }
      from = part.getLimit();
    }
    return result;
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
        return "none";
    }
  }

  // ---- A translation against its base.

  void CompareArguments(const Arguments& here, const Arguments& base, const std::string& baseName) {
    for (const auto& [number, use] : here) {
      auto it = base.find(number);
      if (it == base.end()) {
        Add(use.at, CheckId::kPlaceholderMismatch,
            "{" + std::to_string(number) + "} is not an argument of the base text in " + baseName +
                " (" + Describe(base) +
                "): the host passes no value for it, and the user sees "
                "the placeholder; use the base text's arguments");
        continue;
      }
      const std::set<ValueClass> ours = ClassesOf(use);
      const std::set<ValueClass> theirs = ClassesOf(it->second);
      const auto passes = [&theirs](ValueClass c) { return theirs.count(c) > 0; };
      const bool dateForNumber = ours.count(ValueClass::kDate) > 0 && passes(ValueClass::kNumber) &&
                                 !passes(ValueClass::kDate);
      const bool numberForDate = ours.count(ValueClass::kNumber) > 0 && passes(ValueClass::kDate) &&
                                 !passes(ValueClass::kNumber);
      if (dateForNumber || numberForDate) {
        Add(use.at, CheckId::kPlaceholderMismatch,
            "here " + Describe(number, use) + ", in " + baseName + " " +
                Describe(number, it->second) + ": the host passes " +
                (dateForNumber ? "a number, which cannot show as a date"
                               : "a date, which cannot show as a number") +
                "; give the argument the base text's type");
        continue;
      }
      // A select takes a string, the other types a number or a date: a select put in for
      // another type, or the reverse, only works where the host passes what both take.
      const bool oursString = ours.count(ValueClass::kString) > 0;
      const bool oursValue = ours.count(ValueClass::kNumber) + ours.count(ValueClass::kDate) > 0;
      const bool theirsValue = passes(ValueClass::kNumber) || passes(ValueClass::kDate);
      const bool selectChanged = (oursString && !passes(ValueClass::kString) && theirsValue) ||
                                 (passes(ValueClass::kString) && !oursString && oursValue);
      if (selectChanged) {
        Add(use.at, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
            "here " + Describe(number, use) + ", in " + baseName + " " +
                Describe(number, it->second) +
                ": a select chooses by a string, the other types take a number or a date, so "
                "one of the two texts cannot show the value the host passes; check the type");
      }
      // A time where the base shows a date, or the reverse: the value shows, but not the part
      // of it that the base text shows.
      const bool timeForDate = use.types.count("time") > 0 && use.types.count("date") == 0 &&
                               it->second.types.count("date") > 0 &&
                               it->second.types.count("time") == 0;
      const bool dateForTime = use.types.count("date") > 0 && use.types.count("time") == 0 &&
                               it->second.types.count("time") > 0 &&
                               it->second.types.count("date") == 0;
      if (timeForDate || dateForTime) {
        Add(use.at, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
            "here " + Describe(number, use) + ", in " + baseName + " " +
                Describe(number, it->second) + ": the user sees the " +
                (timeForDate ? "time of day where the base text shows the date"
                             : "date where the base text shows the time of day") +
                "; use the base text's type unless the language says it so");
      }
      CompareSelect(number, use, it->second, baseName);
      CompareNumberStyles(number, use, it->second, baseName);
    }
    for (const auto& [number, use] : base) {
      if (here.count(number) > 0) continue;
      if (use.shown) {
        Add(-1, CheckId::kPlaceholderMismatch,
            "the translation drops " + Describe(number, use) + ", which the base text in " +
                baseName + " shows: the user does not see its value; put {" +
                std::to_string(number) + "} in the translation");
      } else {
        Add(-1, CheckId::kPlaceholderMismatch, FindingGrade::kOther,
            "the translation drops " + Describe(number, use) + ", which the base text in " +
                baseName +
                " uses only to choose a form: right where the language needs no such choice, "
                "a lost form otherwise");
      }
    }
  }

  // number-style: a number shown with another scale or sign than the base text shows it.
  // Choice: a percent on one side only is an error (the value shows a hundred times too small
  // or too large); a currency on one side only a warning (the amount shows, without its sign
  // or with one it lacks); other styles and patterns are the language's to choose.
  void CompareNumberStyles(int32_t number, const ArgumentUse& here, const ArgumentUse& base,
                           const std::string& baseName) {
    if (here.numberStyles.empty() || base.numberStyles.empty()) return;
    for (const char* style : {"percent", "currency"}) {
      const bool ours = here.numberStyles.count(style) > 0;
      const bool theirs = base.numberStyles.count(style) > 0;
      if (ours == theirs) continue;
      const bool percent = std::string(style) == "percent";
      auto describe = [](const ArgumentUse& use) { return Join(use.numberStyles, "/"); };
      Add(here.at, CheckId::kNumberStyle, percent ? FindingGrade::kUsual : FindingGrade::kOther,
          "here {" + std::to_string(number) + "} shows as a " + describe(here) + " number, in " +
              baseName + " as a " + describe(base) + " one: " +
              (percent ? std::string(theirs ? "the host passes 0.45 for 45 %, which shows as 0.45"
                                            : "the host passes 45, which shows as 4,500 %")
                       : std::string(theirs ? "the amount shows without its currency"
                                            : "the number shows with a currency sign ¤")) +
              "; give the argument the base text's style");
      return;
    }
  }

  void CompareSelect(int32_t number, const ArgumentUse& here, const ArgumentUse& base,
                     const std::string& baseName) {
    if (here.selectKeywords.empty() || base.selectKeywords.empty()) return;
    std::set<std::string> baseWords;
    for (const auto& [word, at] : base.selectKeywords) baseWords.insert(word);
    const std::pair<const std::string, int32_t>* extra = nullptr;
    for (const auto& keyword : here.selectKeywords) {
      if (baseWords.count(keyword.first) == 0 &&
          (extra == nullptr || keyword.second < extra->second)) {
        extra = &keyword;
      }
    }
    const bool missing = std::any_of(baseWords.begin(), baseWords.end(), [&](const std::string& w) {
      return here.selectKeywords.count(w) == 0;
    });
    if (extra == nullptr || !missing) return;
    Add(extra->second, CheckId::kSelectKeyword,
        "\"" + extra->first + "\" is no keyword of the select of {" + std::to_string(number) +
            "} in " + baseName + ", whose keywords are " + Join(baseWords) +
            ": the host passes one of those, so this branch never shows and they fall to "
            "other; keep the keywords as the base text writes them (they are not translated)");
  }

  // ---- Helpers.

  PluralInfo& Rules(UPluralType type) {
    auto key = std::make_pair(*mLocale, type);
    auto it = mRules.find(key);
    if (it == mRules.end()) {
      it = mRules.emplace(key, std::make_unique<PluralInfo>(*mLocale, type)).first;
    }
    return *it->second;
  }

  std::string LocaleName() const { return mLocale->empty() ? "the root locale" : *mLocale; }

  // A finding about the current entry at unit `offset` of its text, or at its key for -1.
  void Add(int32_t offset, CheckId check, std::string message) {
    Add(offset, check, FindingGrade::kUsual, std::move(message));
  }

  void Add(int32_t offset, CheckId check, FindingGrade grade, std::string message) {
    static const std::set<CheckId> kCopied = {CheckId::kPatternSyntax, CheckId::kNamedArgument,
                                              CheckId::kTooDeep, CheckId::kUnknownType,
                                              CheckId::kUnknownStyle};
    if (mBase != nullptr && kCopied.count(check) > 0 && mBase->found.count(check) > 0) return;
    if (mLiteral && (check == CheckId::kNamedArgument || check == CheckId::kPatternSyntax)) return;
    if (mFindings != nullptr) mFindings->found.insert(check);
    const TextPosition at = offset < 0 ? mEntry->at : PositionOf(*mEntry, offset);
    mSink.Report(check, mFile->name, at.line, at.column, mEntry->key, std::move(message), grade);
  }

  FindingSink mSink;
  std::map<std::pair<std::string, UPluralType>, std::unique_ptr<PluralInfo>> mRules;
  StyleJudge mStyles;
  // The text under check.
  const ParsedFile* mFile = nullptr;
  const Entry* mEntry = nullptr;
  const icu::UnicodeString* mText = nullptr;
  const icu::MessagePattern* mPattern = nullptr;
  const std::string* mLocale = nullptr;
  bool mHidesPlaceholder = false;       // a quote of the text holds a placeholder
  bool mFormatted = true;               // the text holds a numbered placeholder
  bool mLiteral = false;                // a translation shown as written, as its base is
  TextFindings* mFindings = nullptr;    // of the text under check, while Check runs
  const TextFindings* mBase = nullptr;  // of its base text, while Check runs on a translation
};

TextChecker::TextChecker(std::vector<Diagnostic>& out) : mImpl(std::make_unique<Impl>(out)) {}

TextChecker::~TextChecker() = default;

TextFindings TextChecker::Check(const ParsedFile& file, const Entry& entry,
                                const std::string& locale, const TextFindings* base) {
  return mImpl->Check(file, entry, locale, base);
}

TextFindings TextChecker::CheckBase(const ParsedFile& file, const Entry& entry,
                                    const std::string& locale) {
  return mImpl->CheckBase(file, entry, locale);
}

void TextChecker::Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
                          const std::string& baseName, const TextFindings& base) {
  mImpl->Compare(file, entry, findings, baseName, base);
}

}  // namespace loc_tool
