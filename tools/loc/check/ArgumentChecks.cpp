// The checks of a pattern's arguments, and the reading of how it uses each.
#include "check/ArgumentChecks.h"

#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "check/EditDistance.h"

namespace loc_tool {

namespace {

// The types accepted for a simple argument such as {0,number}. Plural, select, selectordinal and
// choice never come here, because ICU's pattern parser gives them argument types of their own and
// CheckType is called for simple arguments alone. The list also feeds the message of CheckType and
// its suggestion of the nearest name.
const std::vector<std::string>& KnownTypes() {
  static const std::vector<std::string> sTypes = {"number",   "date",    "time",
                                                  "spellout", "ordinal", "duration"};
  return sTypes;
}

// How a number style scales or marks the value: "percent", "currency" or "plain".
std::string NumberStyle(const icu::UnicodeString& style) {
  // The predefined words are settled first; "integer" is not among them and ends as "plain", since
  // it neither scales nor marks the value.
  std::string word = Keyword(style);
  if (word == "percent" || word == "currency") return word;
  icu::UnicodeString trimmed(style);
  trimmed.trim();
  // In a skeleton the marks are spelled as stems, so they are searched as substrings:
  // "::currency/EUR" gives "currency", "::.00" gives "plain". Percent is tested first and wins
  // where both occur, because scaling changes the number itself.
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
  // Reached only without a percent or per mille sign: "#,##0.00 ¤" gives "currency", "#,##0.00"
  // falls through to "plain".
  if (trimmed.indexOf(static_cast<UChar>(0x00A4)) >= 0) return "currency";
  return "plain";
}

// These strings go into ArgumentUse::types, where ClassOf in the comparison tests them by
// spelling, so a name changed here must change there too. Read calls this only for arguments that
// are neither bare nor simple, so it does not get "none" from here.
std::string TypeName(UMessagePatternArgType type) {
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

}  // namespace

// The verdict on the style of a simple argument: empty when ICU formats it as meant, otherwise
// what is wrong with it.
class StyleJudge {
 public:
  // Looks the pair up before computing, so a style repeated across many texts is built by ICU
  // once. The type is part of the key because the same style is judged differently for a number
  // and a date. Accepted styles are cached too, as an empty verdict.
  std::string Judge(const std::string& type, const icu::UnicodeString& style) {
    const std::string key = type + "\n" + Utf8(style);
    auto it = mCache.find(key);
    if (it == mCache.end()) it = mCache.emplace(key, Compute(type, style)).first;
    return it->second;
  }

 private:
  // Goes from the cheapest and most certain test to the last resort: a predefined word, then a
  // "::" skeleton, then bare letters that look like a misspelt word, and last ICU's own pattern
  // parser. The bare letters must come before the parser, because ICU accepts them without an
  // error and the mistake would pass unseen.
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
        // The formatter is thrown away; only the status matters. The two characters cut off are
        // the "::", which belongs to the message syntax and not to the skeleton.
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
        // The caller owns the returned format, so the unique_ptr frees it. The root locale keeps
        // the verdict independent of the text's language, which the cache needs because its key
        // holds no locale.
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
        // The nearest style is searched with the keyword form, but the distance below is measured
        // from the text as written. "ful" is one letter from "full" and is reported, while "LLLL"
        // differs from it in all four places, consists of pattern letters and goes on to ICU as a
        // real pattern.
        const std::string nearest = Nearest(word, kWords);
        const std::string written = Utf8(trimmed);  // case tells LLLL from full
        // Catches words that are far from every style, such as "datum": its "t" is no pattern
        // letter, so it cannot be meant as a pattern.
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

  // Lives as long as the reader that owns the judge, and entries are never dropped.
  std::map<std::string, std::string> mCache;
};

// Keeps references only, so the text under check and the plural checker must outlive the reader.
// The pattern is fetched from `check` at each Read, which lets one reader serve text after text.
ArgumentReader::ArgumentReader(TextUnderCheck& check, PluralChecker& plurals)
    : mCheck(check), mPlurals(plurals), mStyles(std::make_unique<StyleJudge>()) {}

// Defined here and not in the header, because the unique_ptr can destroy a StyleJudge only where
// that class is complete.
ArgumentReader::~ArgumentReader() = default;

// Walks ICU's flat list of parts once, from left to right, and keeps the nesting in a stack of
// open arguments. Findings are reported on the way, except for names, which are collected and
// judged after the walk, when it is known whether one of them has a type. One bad argument does
// not stop the walk, so a text can give several findings.
bool ArgumentReader::Read(Arguments& arguments) {
  const icu::MessagePattern& pattern = *mCheck.pattern;
  bool valid = true;
  std::vector<std::string> names;
  int32_t namesAt = -1;
  bool typedName = false;  // a named argument with a type: {count,number}, {n,plural,...}
  struct Open {
    UMessagePatternArgType type;
    int32_t number;  // -1 for a named argument
  };
  std::vector<Open> open;  // the arguments that enclose the part
  for (int32_t i = 0; i < pattern.countParts(); ++i) {
    const icu::MessagePattern::Part& part = pattern.getPart(i);
    switch (part.getType()) {
      case UMSGPAT_PART_TYPE_ARG_START: {
        // ICU puts the number or name right after ARG_START, then for a simple argument the type
        // and an optional style. With no style the part at i + 3 is the ARG_LIMIT, so that index
        // exists in either case.
        const icu::MessagePattern::Part& id = pattern.getPart(i + 1);
        // Pushed before the name is looked at, so that named arguments are on the stack too and
        // each ARG_LIMIT pops its own start.
        open.push_back(Open{part.getArgType(), -1});
        if (id.getType() == UMSGPAT_PART_TYPE_ARG_NAME) {
          const icu::UnicodeString name = pattern.getSubstring(id);
          if (std::all_of(name.getBuffer(), name.getBuffer() + name.length(), IsFullwidthDigit)) {
            // Fullwidth digits: the fullwidth-syntax finding names them.
            valid = false;
            // Leaves the switch, not the loop: the name is not listed, so no named-argument
            // finding repeats the other one.
            break;
          }
          names.push_back("{" + Utf8(name) + "}");
          if (namesAt < 0) namesAt = part.getIndex();
          if (part.getArgType() != UMSGPAT_ARG_TYPE_NONE) typedName = true;
          break;
        }
        open.back().number = id.getValue();
        ArgumentUse& use = arguments[id.getValue()];
        // The set of types is empty only at the first use, since each path below inserts a type.
        // `at` therefore stays at the first occurrence, where the comparison with the base points.
        if (use.types.empty()) use.at = part.getIndex();
        if (part.getArgType() == UMSGPAT_ARG_TYPE_NONE) {
          use.types.insert("none");
          use.shown = true;
        } else if (part.getArgType() != UMSGPAT_ARG_TYPE_SIMPLE) {
          // `shown` stays as it is: a plural, select or choice by itself only picks a branch. Its
          // value counts as shown if a '#' or another use of the same number shows it.
          use.types.insert(TypeName(part.getArgType()));
        } else {
          use.shown = true;
          const icu::MessagePattern::Part& typePart = pattern.getPart(i + 2);
          const std::string type = Keyword(pattern.getSubstring(typePart));
          use.types.insert(type);
          const bool styled = pattern.getPart(i + 3).getType() == UMSGPAT_PART_TYPE_ARG_STYLE;
          if (type == "number") {
            // A number without a style is classed as well, so numberStyles stays empty only for an
            // argument never used as a number, and CompareNumberStyles can tell the two apart.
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
          mPlurals.CheckCategories(i, part.getArgType() == UMSGPAT_ARG_TYPE_PLURAL
                                          ? UPLURAL_TYPE_CARDINAL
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
          // Select and choice levels are skipped on the way out. The search ends at the first
          // plural even if that one is named, so an outer numbered plural is not credited with a
          // '#' that is not its own.
          if (it->type == UMSGPAT_ARG_TYPE_PLURAL || it->type == UMSGPAT_ARG_TYPE_SELECTORDINAL) {
            if (it->number >= 0) arguments[it->number].shown = true;
            break;
          }
        }
        break;
      case UMSGPAT_PART_TYPE_ARG_SELECTOR:
        // Arguments nested in an earlier branch have been popped by their ARG_LIMIT, so the back
        // of the stack is the argument that owns this selector.
        if (open.empty()) break;
        if (open.back().type == UMSGPAT_ARG_TYPE_PLURAL ||
            open.back().type == UMSGPAT_ARG_TYPE_SELECTORDINAL) {
          mPlurals.CheckKeyword(part, open.back().type == UMSGPAT_ARG_TYPE_PLURAL
                                          ? UPLURAL_TYPE_CARDINAL
                                          : UPLURAL_TYPE_ORDINAL);
        } else if (open.back().type == UMSGPAT_ARG_TYPE_SELECT && open.back().number >= 0) {
          const std::string word = Utf8(pattern.getSubstring(part));
          // ICU demands "other" in every select, so it says nothing about the values the host
          // passes. For a repeated keyword emplace keeps the position of the first.
          if (word != "other") {
            arguments[open.back().number].selectKeywords.emplace(word, part.getIndex());
          }
        }
        break;
      default:
        break;
    }
  }
  // Choice: in a text shown as written, a bare {name} is text (a file name pattern, a
  // placeholder of the host's own); one with a type is a named argument that nobody writes as
  // text, and is reported.
  if (!names.empty() && mCheck.literal && !typedName && mCheck.findings != nullptr) {
    // Handed on without a finding, and `valid` is not touched: the names are ordinary text here.
    mCheck.findings->shownNames = names;
    mCheck.findings->shownNamesAt = namesAt;
  }
  // One typed name is enough to report all names of the text, the bare ones included, in a single
  // finding at the first of them.
  if (!names.empty() && (!mCheck.literal || typedName)) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    const std::string baseArguments = mCheck.base != nullptr && !mCheck.base->arguments.empty()
                                          ? " where the base text has " +
                                                Describe(mCheck.base->arguments) +
                                                ", which the host passes"
                                          : "";
    mCheck.Report(namesAt, CheckId::kNamedArgument, mCheck.IfFormatted(),
                  (names.size() == 1 ? "named argument " : "named arguments ") + list +
                      baseArguments +
                      ": the library passes arguments by position, and ICU then gives every named "
                      "argument the first one ({count} of {total} shows the first argument twice); "
                      "number them ({0}, {1}, ...)" +
                      mCheck.Unformatted());
    valid = false;
  }
  return valid;
}

// `type` is the keyword form used for the lookup, while the message quotes the text as written. A
// false result makes Read skip the style, which has no meaning under an unknown type.
bool ArgumentReader::CheckType(const std::string& type, const icu::MessagePattern::Part& part) {
  const std::vector<std::string>& known = KnownTypes();
  if (std::find(known.begin(), known.end(), type) != known.end()) return true;
  mCheck.Report(
      part.getIndex(), CheckId::kUnknownType,
      "ICU knows no argument type \"" + Shown(mCheck.pattern->getSubstring(part)) +
          "\" (it knows " + Join(std::set<std::string>(known.begin(), known.end())) +
          "): it refuses the text, and with arguments the library shows it unformatted; did "
          "you mean " +
          Nearest(type, known) + "? (the type stays in English in every language)");
  return false;
}

// Called only for a type that CheckType accepted. An empty verdict means the style is fine;
// otherwise the verdict is the second half of the message.
bool ArgumentReader::CheckStyle(const std::string& type, const icu::MessagePattern::Part& part) {
  const icu::UnicodeString style = mCheck.pattern->getSubstring(part);
  const std::string verdict = mStyles->Judge(type, style);
  if (verdict.empty()) return true;
  mCheck.Report(part.getIndex(), CheckId::kUnknownStyle,
                "\"" + Shown(style) + "\" is no " + type + " style of ICU: " + verdict);
  return false;
}

}  // namespace loc_tool
