// The checks of texts as ICU's MessagePattern reads them, and of a translation against its base:
// each text read once, and the checks of each kind (TextShapeChecks, PatternChecks,
// ArgumentChecks, PluralChecks, ArgumentComparison) run on it.
#include "check/TextChecks.h"

#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>

#include <utility>

#include "MessageFormatting.h"
#include "check/ArgumentChecks.h"
#include "check/ArgumentComparison.h"
#include "check/PatternChecks.h"
#include "check/PluralChecks.h"
#include "check/TextCheckSupport.h"
#include "check/TextShapeChecks.h"

namespace loc_tool {

class TextChecker::Impl {
 public:
  explicit Impl(std::vector<Diagnostic>& out)
      : mCheck(out),
        mPlurals(mCheck),
        mArguments(mCheck, mPlurals),
        mShapes(mCheck),
        mComparer(mCheck) {}

  TextFindings Check(const ParsedFile& file, const Entry& entry, const std::string& locale,
                     const TextFindings* base = nullptr) {
    TextFindings findings;
    mCheck.findings = &findings;
    mCheck.base = base;
    mCheck.literal = false;
    if (entry.cut) {
      // The high-byte error says what became of the text; what is left of it proves nothing.
      findings.valid = false;
      return findings;
    }
    mCheck.file = &file;
    mCheck.entry = &entry;
    const icu::UnicodeString text = localization::detail::ToUnicodeString(entry.text);
    findings.doubledApostrophe = text.indexOf(u"''", 2, 0);
    findings.fullwidth = FullwidthAt(text);
    ReadTags(text, findings);
    mShapes.CheckMojibake(text);
    if (text.indexOf(u'{') < 0 && text.indexOf(u'}') < 0) return findings;
    // A translation is asked for as its base text is: with arguments where the base has some.
    mCheck.formatted = HasNumberedPlaceholder(text) || (base != nullptr && base->formatted);
    findings.formatted = HasNumberedPlaceholder(text);
    // Choice: a text without numbered placeholders (a translation: of a base text without them)
    // is asked for without arguments and shown as written: braces in it ({name}, "'\x{' must
    // be closed") are text, as its writer meant, and no pattern of ICU's.
    mCheck.literal = !mCheck.formatted;
    if (localization::detail::NestsDeeperThan(text, localization::detail::kMaxBraceDepth)) {
      mCheck.Report(
          -1, CheckId::kTooDeep, mCheck.IfFormatted(),
          "braces nest more than " + std::to_string(localization::detail::kMaxBraceDepth) +
              " levels deep, deeper than the library formats: with arguments it shows the text "
              "unformatted; nest less" +
              mCheck.Unformatted());
      findings.valid = false;
      return findings;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    icu::MessagePattern pattern(UMSGPAT_APOS_DOUBLE_OPTIONAL, status);
    if (U_SUCCESS(status)) pattern.parse(text, &where, status);
    if (U_FAILURE(status)) {
      SyntaxReporter(mCheck).Report(text, status, where);
      findings.valid = false;
      return findings;
    }
    mCheck.text = &text;
    mCheck.pattern = &pattern;
    mCheck.locale = &locale;
    mCheck.hidesPlaceholder = false;
    QuoteChecker(mCheck).CheckQuotes(0, UMSGPAT_ARG_TYPE_NONE);
    // A placeholder quoted by mistake is the finding; the apostrophes that go with it are not.
    if (mCheck.hidesPlaceholder) findings.doubledApostrophe = -1;
    findings.valid = mArguments.Read(findings.arguments);
    return findings;
  }

  TextFindings CheckBase(const ParsedFile& file, const Entry& entry, const std::string& locale) {
    TextFindings findings = Check(file, entry, locale);
    mCheck.findings = nullptr;
    if (findings.valid && findings.arguments.empty() && findings.doubledApostrophe >= 0) {
      mCheck.Report(
          findings.doubledApostrophe, CheckId::kDoubledApostrophe,
          "this text has no argument, so the host asks for it without arguments and the library "
          "shows it as it stands: the user sees both apostrophes of ''; write one");
    }
    return findings;
  }

  void Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
               const std::string& baseName, const TextFindings& base) {
    if (!base.valid) return;  // the base text's own findings say what is wrong
    if (entry.cut) return;    // the high-byte error says what became of the text
    mCheck.file = &file;
    mCheck.entry = &entry;
    mCheck.findings = nullptr;
    mCheck.base = nullptr;
    mCheck.literal = false;
    if (base.arguments.empty() && findings.arguments.empty() && findings.doubledApostrophe >= 0) {
      // The host calls a text whose base has no argument without arguments, and the library
      // gives such a text back as it stands.
      mCheck.Report(
          findings.doubledApostrophe, CheckId::kDoubledApostrophe,
          "the base text in " + baseName +
              " has no argument, so the host asks for this text without arguments and the "
              "library shows it as it stands: the user sees both apostrophes of ''; write one");
    }
    if (!base.arguments.empty() && findings.fullwidth >= 0) {
      mCheck.Report(
          findings.fullwidth, CheckId::kFullwidthSyntax,
          "a fullwidth brace or digit (U+FF5B \xEF\xBD\x9B, U+FF5D \xEF\xBD\x9D, U+FF10-U+FF19) "
          "where the base text has " +
              Describe(base.arguments) +
              ": ICU reads no argument in it and the user sees the characters; write the "
              "placeholder with ASCII braces and digits ({0})");
    }
    mShapes.CompareTags(findings, base, baseName);
    if (!findings.valid) return;
    mComparer.Compare(findings.arguments, base.arguments, baseName);
  }

 private:
  TextUnderCheck mCheck;
  PluralChecker mPlurals;
  ArgumentReader mArguments;
  TextShapeChecker mShapes;
  ArgumentComparer mComparer;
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
