// Pseudo-localization of one text, guided by ICU's MessagePattern.
#include "text/PseudoText.h"

#include <unicode/messagepattern.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <vector>

#include "MessageFormatting.h"

namespace loc_tool {

namespace {

// Look-alikes of A-Z and a-z, all in the basic plane.
const char16_t kUpper[] =
    u"\u00c5\u0181\u00c7\u00d0\u00c9\u0191\u011c\u0124\u00ce\u0134\u0136"
    u"\u013b\u1e40\u00d1\u00d6\u00de\u01ea\u0154\u0160\u0162\u00db\u1e7c"
    u"\u0174\u1e8a\u00dd\u017d";
const char16_t kLower[] =
    u"\u00e5\u0180\u00e7\u00f0\u00e9\u0192\u011d\u0125\u00ee\u0135\u0137"
    u"\u013c\u0271\u00f1\u00f6\u00fe\u01eb\u0155\u0161\u0163\u00fb\u1e7d"
    u"\u0175\u1e8b\u00fd\u017e";
// Filler of the expansion: words, so that line breaking still has places to break.
const char16_t kFiller[] = u" one two three four five six seven eight nine ten";

class Transformer {
 public:
  Transformer(const icu::UnicodeString& source, PseudoLocale locale)
      : mSource(source), mLocale(locale) {}

  // Literal text source[begin, limit): changed and counted.
  void Literal(int32_t begin, int32_t limit) {
    if (limit <= begin) return;
    OpenRun();
    for (int32_t i = begin; i < limit; ++i) {
      const char16_t c = mSource.charAt(i);
      if (mLocale == PseudoLocale::kAccented && c >= u'A' && c <= u'Z') {
        mOut.append(kUpper[c - u'A']);
      } else if (mLocale == PseudoLocale::kAccented && c >= u'a' && c <= u'z') {
        mOut.append(kLower[c - u'a']);
      } else {
        mOut.append(c);
      }
      if (!U16_IS_TRAIL(c)) ++mLiteralLength;
    }
  }
  // Apostrophes of quoting: kept within the run of literal text that they belong to.
  void Quote(int32_t begin, int32_t limit) {
    OpenRun();
    mOut.append(mSource, begin, limit - begin);
  }
  // Syntax: ends the run of literal text and is copied as it stands.
  void Syntax(int32_t begin, int32_t limit) {
    CloseRun();
    mOut.append(mSource, begin, limit - begin);
  }
  icu::UnicodeString Finish(int32_t expandPercent) {
    CloseRun();
    if (mLocale == PseudoLocale::kBidi) return mOut;
    icu::UnicodeString result(u'[');
    result.append(mOut);
    const int64_t grow = (static_cast<int64_t>(mLiteralLength) * expandPercent + 99) / 100;
    const int32_t fillerLength = static_cast<int32_t>(sizeof(kFiller) / sizeof(char16_t)) - 1;
    for (int64_t i = 0; i < grow; ++i) result.append(kFiller[i % fillerLength]);
    result.append(u']');
    return result;
  }

 private:
  void OpenRun() {
    if (mInRun) return;
    mInRun = true;
    if (mLocale == PseudoLocale::kBidi) mOut.append(u"\u200f\u202e");
  }
  void CloseRun() {
    if (!mInRun) return;
    mInRun = false;
    if (mLocale == PseudoLocale::kBidi) mOut.append(u"\u202c\u200f");
  }

  const icu::UnicodeString& mSource;
  PseudoLocale mLocale;
  icu::UnicodeString mOut;
  bool mInRun = false;
  int32_t mLiteralLength = 0;
};

}  // namespace

KQ_TString PseudoText(const KQ_TString& text, PseudoLocale locale, int32_t expandPercent) {
  const icu::UnicodeString source(text.WideData(), text.Length());
  Transformer transformer(source, locale);
  UErrorCode status = U_ZERO_ERROR;
  UParseError where;
  const icu::MessagePattern pattern(source, &where, status);
  if (U_FAILURE(status)) {
    transformer.Literal(0, source.length());  // no pattern: all of it is text
  } else {
    // Between two parts lies literal text when the innermost open part is a message, and
    // syntax (blanks and commas of an argument, blanks before a sub-message) otherwise.
    std::vector<bool> inMessage;
    int32_t previous = 0;
    for (int32_t i = 0; i < pattern.countParts(); ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      // A part may lie inside the one before it: the value (ARG_INT, ARG_DOUBLE) of an explicit
      // selector "=1" stands within the selector's text, which was copied already.
      const int32_t index = std::max(part.getIndex(), previous);
      const int32_t limit = std::max(part.getLimit(), previous);
      if (!inMessage.empty() && inMessage.back()) {
        transformer.Literal(previous, index);
      } else if (index > previous) {
        transformer.Syntax(previous, index);
      }
      switch (part.getType()) {
        case UMSGPAT_PART_TYPE_MSG_START:
          transformer.Syntax(index, limit);
          inMessage.push_back(true);
          break;
        case UMSGPAT_PART_TYPE_ARG_START:
          transformer.Syntax(index, limit);
          inMessage.push_back(false);
          break;
        case UMSGPAT_PART_TYPE_MSG_LIMIT:
        case UMSGPAT_PART_TYPE_ARG_LIMIT:
          transformer.Syntax(index, limit);
          if (!inMessage.empty()) inMessage.pop_back();
          break;
        case UMSGPAT_PART_TYPE_SKIP_SYNTAX:
          transformer.Quote(index, limit);
          break;
        default:
          transformer.Syntax(index, limit);
          break;
      }
      previous = limit;
    }
    if (previous < source.length()) transformer.Syntax(previous, source.length());
  }
  return localization::detail::FromUnicodeString(transformer.Finish(expandPercent));
}

}  // namespace loc_tool
