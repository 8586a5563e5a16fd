// The checks of a text's pattern syntax as ICU reads it.
#include "check/PatternChecks.h"

#include <string>

namespace loc_tool {

namespace {

// The offset of the first apostrophe of `text` that quotes a syntax character ('{', '}', '#'
// or '|' after it) and that no single apostrophe after it closes, or -1.
int32_t UnclosedQuote(const icu::UnicodeString& text) {
  // An apostrophe in the last place has nothing after it to quote, so the scan stops one unit
  // early. For "l'{0}" the quote opens at 1, the inner scan meets no other apostrophe and runs to
  // the end, and 1 is returned.
  for (int32_t i = 0; i + 1 < text.length(); ++i) {
    if (text.charAt(i) != u'\'') continue;
    const UChar next = text.charAt(i + 1);
    if (next == u'\'') {
      // Both units of a doubled apostrophe are passed over; otherwise the second one in "''{"
      // would be taken for the start of a quote.
      ++i;
      continue;
    }
    // There is no parsed pattern to tell what surrounds the apostrophe, so '#' and '|' count
    // everywhere here, while CheckQuotedText asks for the right parent argument.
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
    // Going on after the closing apostrophe keeps it from being read as an opening one.
    i = j;
  }
  return -1;
}

int32_t CountOf(const icu::UnicodeString& text, UChar c) {
  int32_t count = 0;
  for (int32_t i = 0; i < text.length(); ++i) count += text.charAt(i) == c ? 1 : 0;
  return count;
}

// The offset of the '{' of the first "{N,plural|select|selectordinal," of `text`, or -1.
int32_t FirstChoosingArgument(const icu::UnicodeString& text) {
  // "select" also finds "selectordinal". For each word the nearest '{' before it is taken, and the
  // smaller offset of the two wins: "{0,plural,one{a}}" has the word at 3 and gives 0.
  int32_t best = -1;
  for (const char16_t* word : {u"plural", u"select"}) {
    for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
      const int32_t brace = text.lastIndexOf(u'{', 0, at);
      if (brace >= 0 && (best < 0 || brace < best)) best = brace;
      // Later places of the same word can only have this brace or one further on, so the first
      // place with a brace before it settles the word.
      if (brace >= 0) break;
    }
  }
  return best;
}

// True when `quoted` holds what reads as a numbered placeholder: '{', digits, then '}' or ','.
bool HoldsArgument(const icu::UnicodeString& quoted) {
  for (int32_t i = quoted.indexOf(u'{'); i >= 0; i = quoted.indexOf(u'{', i + 1)) {
    int32_t j = i + 1;
    while (j < quoted.length() && quoted.charAt(j) == u' ') ++j;
    const int32_t digits = j;
    while (j < quoted.length() && quoted.charAt(j) >= u'0' && quoted.charAt(j) <= u'9') ++j;
    // A brace with no digits after it, as in "{name}", is no numbered placeholder; a later brace
    // in the same quote may still be one.
    if (j == digits) continue;
    while (j < quoted.length() && quoted.charAt(j) == u' ') ++j;
    if (j < quoted.length() && (quoted.charAt(j) == u'}' || quoted.charAt(j) == u',')) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Looser than HoldsArgument: one digit after the brace is enough and nothing has to close it, so a
// text that ICU refuses, such as "{0", still counts. Quotes are not looked at either.
bool HasNumberedPlaceholder(const icu::UnicodeString& text) {
  for (int32_t i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1)) {
    int32_t j = i + 1;
    while (j < text.length() && text.charAt(j) == u' ') ++j;
    if (j < text.length() && text.charAt(j) >= u'0' && text.charAt(j) <= u'9') return true;
  }
  return false;
}

void SyntaxReporter::Report(const icu::UnicodeString& text, UErrorCode status,
                            const UParseError& where) {
  if (status == U_DEFAULT_KEYWORD_MISSING) {
    // ICU gives no place for this one: the argument is the first plural or select without
    // "other", found by reading the text up to it.
    mCheck.Report(
        FirstChoosingArgument(text), CheckId::kPatternSyntax, mCheck.IfFormatted(),
        "a plural, selectordinal or select with no other{...} branch, which ICU requires "
        "(U_DEFAULT_KEYWORD_MISSING): ICU refuses the text, and with arguments the library "
        "shows it unformatted; add other{...}" +
            mCheck.Unformatted());
    return;
  }
  std::string advice;
  // Looked for before the general advice, because the braces may balance on paper: in
  // "{0,plural,other{l'#}}" the apostrophe at 17 quotes "#}}", so ICU misses both closing braces
  // although the text has two of each.
  const int32_t quote = status == U_UNMATCHED_BRACES ? UnclosedQuote(text) : -1;
  if (quote >= 0) {
    // The apostrophe is the cause: the brace that ICU misses stands inside its quote.
    const std::string next = Shown(text.tempSubString(quote + 1, 1));
    mCheck.Report(
        quote, CheckId::kPatternSyntax, mCheck.IfFormatted(),
        "ICU cannot parse this text as a message pattern (" + std::string(u_errorName(status)) +
            "): this apostrophe before '" + next +
            "' starts a quote that no apostrophe closes, so the rest of the text is quoted and "
            "its closing braces are text; write two apostrophes for one (l''" +
            next + ")" + mCheck.Unformatted());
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
      // These counts take in quoted braces too, so they only choose the wording; the place still
      // comes from ICU. "{a b}" has one of each and gets the advice on how to write an argument.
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
  mCheck.Report(where.offset, CheckId::kPatternSyntax, mCheck.IfFormatted(),
                std::string("ICU cannot parse this text as a message pattern (") +
                    u_errorName(status) + "): with arguments the library shows it unformatted; " +
                    advice + mCheck.Unformatted());
}

// Needs a pattern that ICU has parsed, with `start` at a MSG_START part. The text between
// arguments is read with `parent`, each nested message with the type of its own argument: "a
// {0,plural,other{b}} c" reads "a ", then "b" as in a plural, then " c".
void QuoteChecker::CheckQuotes(int32_t start, UMessagePatternArgType parent) {
  const icu::MessagePattern& pattern = *mCheck.pattern;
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
        // The call above has read everything nested in this message, so jumping to its limit keeps
        // deeper messages from being read twice.
        j = pattern.getLimitPartIndex(j);
      }
    }
    from = pattern.getPart(argLimit).getLimit();
    i = argLimit;
  }
  // The text after the last argument, or the whole message when it has none.
  CheckQuotedText(from, pattern.getPart(limit).getIndex(), parent);
}

void QuoteChecker::CheckQuotedText(int32_t from, int32_t to, UMessagePatternArgType parent) {
  const icu::UnicodeString& text = *mCheck.text;
  for (int32_t i = from; i < to; ++i) {
    if (text.charAt(i) != u'\'') continue;
    const UChar next = i + 1 < text.length() ? text.charAt(i + 1) : 0;
    if (next == u'\'') {
      ++i;  // '' is one apostrophe
      continue;
    }
    // Outside a plural '#' is plain text, so the apostrophes of "'#'" at the top level quote
    // nothing and ICU shows them.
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
    // Once set, the flag stays set: a later quote without a placeholder must not clear it.
    mCheck.hidesPlaceholder = mCheck.hidesPlaceholder || argument;
    // A closed quote without a placeholder, such as '{', matches none of these branches and is not
    // reported, as it shows a literal brace.
    if (close < 0 && argument) {
      mCheck.Report(
          i, CheckId::kQuotedPlaceholder, FindingGrade::kOther,
          "this apostrophe quotes the rest of the text, \"" + Shown(quoted) +
              "\", placeholders and all: with arguments the user sees the braces instead of "
              "the values (l'{0} shows l{0}); write two apostrophes for one (l''{0})");
    } else if (close < 0) {
      mCheck.Report(
          i, CheckId::kQuotedPlaceholder,
          "this apostrophe quotes the rest of the text, \"" + Shown(quoted) +
              "\", for no apostrophe closes it: with arguments the apostrophe does not show; "
              "close the quote after what is meant literally ('{' shows {), or write two "
              "apostrophes for one");
    } else if (argument) {
      mCheck.Report(i, CheckId::kQuotedPlaceholder,
                    "the apostrophes quote \"" + Shown(quoted) +
                        "\": with arguments the user sees it as written, braces and all, and no "
                        "apostrophes; to show the value between apostrophes write ''{N}''");
    }
    // The quote took the rest of the text, so nothing is left to read; going on with -1 would
    // start the loop again from the first unit.
    if (close < 0) return;
    i = close;
  }
}

}  // namespace loc_tool
