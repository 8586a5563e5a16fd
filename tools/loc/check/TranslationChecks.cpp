// The unit of a check that reads one translation file: its name, its keys against the base
// file's, and each of its texts against its base text.
#include <kqtypes/KQ_TString.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/CheckUnits.h"
#include "check/EditDistance.h"
#include "check/KeyChecks.h"
#include "check/Messages.h"
#include "check/TextChecks.h"

namespace loc_tool {

namespace {

using localization::detail::TextPosition;

// True when `text` holds nothing but blanks and punctuation: a separator such as ", " or " ".
bool IsSeparator(const KQ_TString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (u_isalnum(text.UnitAt(i))) return false;
  }
  return true;
}

// True for the languages written without blanks between words, where a separator of the base
// text is rightly left empty.
bool WritesWithoutBlanks(const std::string& locale) {
  static const std::set<std::string> kLanguages = {"ja", "zh", "yue", "th", "lo", "km", "my", "bo"};
  return kLanguages.count(icu::Locale(locale.c_str()).getLanguage()) > 0;
}

class TranslationChecker {
 public:
  explicit TranslationChecker(const CheckInput& input)
      : mInput(input), mTexts(mFound), mKeys(input, mFound) {}

  std::vector<Diagnostic>& Found() { return mFound; }

  // The checks of the translation file `name`, of locale suffix `suffix`, of `plan`.
  void CheckTranslation(const DatabasePlan& plan, const std::string& suffix,
                        const std::string& name) {
    const localization::detail::FoundDatabase& database = *plan.database;
    const std::string baseName = database.name + kPropertiesSuffix;
    const ParsedFile* base = plan.base;
    const std::map<KQ_TString, TextFindings>& baseFindings = plan.baseFindings;
    const ParsedFile* file = &mInput.Parsed(name);
    CheckFileName(plan, suffix, name, !file->entries.empty());
    const std::string fileLocale = CanonicalLocale(suffix);
    if (base != nullptr) {
      for (const Entry& entry : file->entries) mKeys.CheckKeyWhitespace(*file, entry, base);
      mKeys.CheckContinuedEntries(*file, base, plan);
    }
    for (const auto& [key, index] : file->lastEntry) {
      const Entry& entry = file->entries[index];
      auto expected = baseFindings.find(key);
      const TextFindings findings = mTexts.Check(
          *file, entry, fileLocale, expected == baseFindings.end() ? nullptr : &expected->second);
      if (base == nullptr) continue;
      auto baseEntry = base->lastEntry.find(key);
      if (baseEntry == base->lastEntry.end()) {
        // key-whitespace or continuation says why the key is there, or why the base file
        // lacks it.
        if (mKeys.SplitKeys().count(&entry) > 0 || file->splitOffLines.count(entry.at.line) > 0 ||
            plan.baseSplitKeys.count(key) > 0) {
          continue;
        }
        if (const KQ_TString* meant = NearMiss(*file, key, *base)) {
          Add(*file, entry, CheckId::kNearMissKey,
              "\"" + Shown(key) + "\" is not in the base file " + baseName + ", but \"" +
                  Shown(*meant) +
                  "\" is, and this file does not translate it: the user sees the base text of \"" +
                  Shown(*meant) + "\"; rename the key \"" + Shown(*meant) + "\"");
          continue;
        }
        if (plan.IsLocaleData(key) || plan.swallowedKeys.count(key) > 0) continue;
        Add(*file, entry, CheckId::kStaleKey,
            "\"" + Shown(key) + "\" is not in the base file " + baseName +
                ": no base text leads to it; remove it, or add it to the base file");
        continue;
      }
      const Entry& baseText = base->entries[baseEntry->second];
      if (const OutdatedTranslation* outdated = mInput.OutdatedOf(name, key)) {
        Add(*file, entry, CheckId::kOutdatedTranslation, OutdatedMessage(key, *outdated));
      }
      // Choice: a separator (a text of blanks and punctuation) left empty in a language written
      // without blanks between words is a translation, not a forgotten one.
      const bool emptySeparator = IsSeparator(baseText.text) && WritesWithoutBlanks(fileLocale);
      if (entry.text.Length() == 0 && baseText.text.Length() != 0 && !entry.cut &&
          !emptySeparator) {
        Add(*file, entry, CheckId::kEmptyTranslation,
            "the translation of \"" + Shown(key) +
                "\" is empty: the user sees an empty text, not the base text " +
                Quoted(baseText.text) +
                "; translate it, or remove the line to fall back to "
                "the base text");
        continue;
      }
      if (entry.text.Length() == 0) continue;
      CheckTrailingBlanks(*file, entry, baseText);
      CheckLeadingBlanks(*file, entry, baseText);
      // A base text cut in two: split-text says why the translation seems to differ from it.
      if (plan.splitTexts.count(key) > 0) continue;
      mTexts.Compare(*file, entry, findings, baseName, baseFindings.at(key));
    }
  }

 private:
  // The findings of the name of the translation file `name`, of locale suffix `suffix`, of
  // `plan`: a file without its base file, one that loading never reads.
  void CheckFileName(const DatabasePlan& plan, const std::string& suffix, const std::string& name,
                     bool hasEntries) {
    const localization::detail::FoundDatabase& database = *plan.database;
    const std::string baseName = database.name + kPropertiesSuffix;
    if (!database.hasBase && !database.meant.empty()) {
      const std::string meant = database.meant + name.substr(database.name.size());
      AddFileDiagnostic(name, CheckId::kOrphanFile,
                        "there is no base file " + baseName + " beside it, but there is " +
                            database.meant + kPropertiesSuffix +
                            ", whose name differs in case alone: loading reads " + meant +
                            " for this locale, never this file; rename the file " + meant);
    } else if (!database.hasBase) {
      AddFileDiagnostic(name, CheckId::kOrphanFile,
                        "there is no base file " + baseName +
                            " beside it: the database has no base texts, so a locale without "
                            "this file shows every key itself; add the base file");
    }
    const std::string renamed = localization::detail::RenamedOldCode(suffix);
    if (database.misnamed.count(suffix) > 0 && !renamed.empty()) {
      const std::string meant = database.name + "_" + renamed + kPropertiesSuffix;
      AddFileDiagnostic(
          name, CheckId::kMisnamedFile,
          "loading never reads this file: \"" + suffix.substr(0, 2) +
              "\" is Java's old code for the language that ICU and loading name \"" +
              renamed.substr(0, 2) + "\", so users of " + renamed +
              (mInput.contents.count(meant) > 0 ? " get " + meant +
                                                      " alone; move the texts that it lacks there "
                                                      "and remove this file"
                                                : " get the base texts; rename the file " + meant));
    } else if (database.misnamed.count(suffix) > 0) {
      const std::string meant =
          database.name + "_" + icu::Locale(suffix.c_str()).getName() + kPropertiesSuffix;
      AddFileDiagnostic(name, CheckId::kMisnamedFile,
                        "loading never reads this file: it builds the locale part of a file "
                        "name from ICU's name of the locale, and for the locale that \"" +
                            suffix + "\" names it reads " + meant + "; rename the file " + meant);
    }
    // Choice: a file without entries (empty, or comments alone) loses no text by being unread.
    if ((suffix == "en" || suffix == "en_US") && hasEntries) {
      AddFileDiagnostic(name, CheckId::kUnreadFile,
                        "for the locale en_US the library reads only the base file " + baseName +
                            ", never this one (" +
                            (suffix == "en" ? std::string("en_GB and en_US_POSIX do read it")
                                            : std::string("en_US_POSIX does read it")) +
                            "); put the texts for en_US in the base file");
    }
  }

  // The base key that `key`, a key of `file` that the base file lacks, misspells: one that the
  // file lacks too, within one edit (two for keys of 12 bytes or more), the only one so near.
  // Choice: keys shorter than 5 bytes are too short to tell a misspelling from another word.
  static const KQ_TString* NearMiss(const ParsedFile& file, const KQ_TString& key,
                                    const ParsedFile& base) {
    const std::string ours = key.CharData();
    if (ours.size() < 5) return nullptr;
    const size_t allowed = ours.size() >= 12 ? 2 : 1;
    const KQ_TString* found = nullptr;
    for (const auto& [baseKey, index] : base.lastEntry) {
      if (file.lastEntry.count(baseKey) > 0) continue;
      const std::string theirs = baseKey.CharData();
      if (theirs.size() + allowed < ours.size() || ours.size() + allowed < theirs.size()) continue;
      if (Distance(ours, theirs) > allowed) continue;
      if (found != nullptr) return nullptr;  // two candidates: no telling which was meant
      found = &baseKey;
    }
    return found;
  }

  static std::string OutdatedMessage(const KQ_TString& key, const OutdatedTranslation& outdated) {
    const auto [thenShown, nowShown] =
        outdated.baseThen ? QuotedChange(*outdated.baseThen, outdated.baseNow)
                          : std::make_pair(std::string(), Quoted(outdated.baseNow));
    const std::string then =
        outdated.baseThen ? "it was " + thenShown : "the base file had no such key";
    const CommitNote& change = outdated.change;
    const std::string since =
        change.id.empty() ? "the uncommitted changes of the work tree"
                          : change.id + " (" + change.date + ", \"" + change.summary + "\")";
    return "the base text of \"" + Shown(key) +
           "\" changed after this translation took its text: " + then + " then, and since " +
           since + " it is " + nowShown +
           "; update the translation, or mark it reviewed if it still fits";
  }

  // leading-blank: a translation that starts with blanks where its base text does not, or the
  // reverse: a text that follows another ("Total:" then " {0}") runs on, or gains a gap. The
  // blanks are those of trailing-blank, and an ideograph or fullwidth form may start a
  // translation of a text that starts with a blank, as it may end one.
  void CheckLeadingBlanks(const ParsedFile& file, const Entry& entry, const Entry& base) {
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000; };
    const KQ_TString& text = entry.text;
    if (entry.cut || base.cut || text.Length() == 0 || base.text.Length() == 0) return;
    const bool ours = isBlank(text.UnitAt(0));
    const bool theirs = isBlank(base.text.UnitAt(0));
    if (ours == theirs) return;
    auto allBlank = [&](const KQ_TString& t) {
      for (int32_t i = 0; i < t.Length(); ++i) {
        if (!isBlank(t.UnitAt(i))) return false;
      }
      return true;
    };
    if (allBlank(text) || allBlank(base.text)) return;  // trailing-blank's case, or a separator
    if (!ours && text.UnitAt(0) >= 0x2E80) return;
    AddAt(file, entry, PositionOf(entry, 0), CheckId::kLeadingBlank,
          ours ? "the translation starts with a blank where the base text " + Quoted(base.text) +
                     " does not: the user sees a gap before it; remove it"
               : "the base text " + Quoted(base.text) +
                     " starts with a blank but the translation does not: it runs on after the "
                     "text before it; start the translation with the same blank (\\u0020)");
  }

  // trailing-blank: a translation that ends in blanks where its base text does not, or the
  // reverse. Choice: the blanks are SPACE, TAB, NO-BREAK SPACE and IDEOGRAPHIC SPACE; a
  // translation that ends in an ideograph or a fullwidth form may drop the base text's last
  // blank (Japanese and Chinese write none after their own punctuation).
  void CheckTrailingBlanks(const ParsedFile& file, const Entry& entry, const Entry& base) {
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000; };
    auto blanksAtEnd = [&](const KQ_TString& text) {
      int32_t count = 0;
      while (count < text.Length() && isBlank(text.UnitAt(text.Length() - 1 - count))) ++count;
      return count;
    };
    const KQ_TString& text = entry.text;
    if (entry.cut || base.cut || text.Length() == 0 || base.text.Length() == 0) return;
    if (entry.brokenContinuation) return;  // continuation says why
    const int32_t own = blanksAtEnd(text);
    const int32_t theirs = blanksAtEnd(base.text);
    if (own == text.Length() || theirs == base.text.Length()) return;  // blanks only
    if (own > 0 && theirs == 0) {
      AddAt(file, entry, PositionOf(entry, text.Length() - own), CheckId::kTrailingBlank,
            "the translation ends in " + std::string(own == 1 ? "a blank" : "blanks") +
                " where the base text " + Quoted(base.text) + " does not: the user sees " +
                (own == 1 ? "it; remove it" : "them; remove them"));
    } else if (own == 0 && theirs > 0) {
      const char16_t last = text.UnitAt(text.Length() - 1);
      if (last >= 0x2E80) return;  // ideographs, kana, fullwidth forms, and what follows them
      AddAt(file, entry, PositionOf(entry, text.Length()), CheckId::kTrailingBlank,
            "the base text " + Quoted(base.text) + " ends in " +
                std::string(theirs == 1 ? "a blank" : "blanks") +
                " but the translation does not: a text that follows it runs on without a gap; "
                "end the translation in the same blank");
    }
  }

  void AddAt(const ParsedFile& file, const Entry& entry, const TextPosition& at, CheckId check,
             std::string message) {
    mSink.Report(check, file.name, at.line, at.column, entry.key, std::move(message));
  }

  void Add(const ParsedFile& file, const Entry& entry, CheckId check, std::string message) {
    AddAt(file, entry, entry.at, check, std::move(message));
  }

  void AddFileDiagnostic(const std::string& file, CheckId check, std::string message) {
    mSink.ReportFile(check, file, std::move(message));
  }

  const CheckInput& mInput;
  std::vector<Diagnostic> mFound;
  FindingSink mSink{mFound};
  TextChecker mTexts;  // writes to mFound
  KeyChecker mKeys;    // writes to mFound
};

}  // namespace

std::vector<Diagnostic> CheckTranslationFile(const CheckInput& input, const DatabasePlan& plan,
                                             const std::string& suffix, const std::string& name) {
  TranslationChecker unit(input);
  unit.CheckTranslation(plan, suffix, name);
  return std::move(unit.Found());
}

}  // namespace loc_tool
