// The checks of loc check. Every file is read by the library's own parser, whose observer gives
// the places of what it read; texts are read as ICU's MessagePattern reads them.
#include "Checks.h"

#include <unicode/locid.h>
#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "MessageFormatting.h"
#include "ParsedFile.h"
#include "PropertiesParser.h"
#include "TableOutput.h"
#include "TextChecks.h"
#include "TextMap.h"
#include "Utf8.h"

namespace loc_tool {

namespace {

using localization::detail::HighBytePlace;
using localization::detail::TextMap;
using localization::detail::TextPosition;

constexpr char kSuffix[] = ".properties";

// The units [from, Length()) of a key or text as one line of UTF-8 for a message: DisplayText.
std::string Shown(const KQ_TString& text, int32_t from = 0) {
  if (from == 0) return DisplayText(text);
  return DisplayText(KQ_TString(text.WideData() + from, text.Length() - from));
}

// `text` in double quotes, cut to its last `keep` characters (after "...") when longer.
std::string Quoted(const KQ_TString& text, int32_t keep = 40) {
  if (text.Length() <= keep) return "\"" + Shown(text) + "\"";
  return "\"..." + Shown(text, text.Length() - keep) + "\"";
}

// `value` in upper-case hex, at least `digits` long: as code points and bytes are named.
std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// The \uXXXX escapes that write the code point `c`: one, or two for a surrogate pair.
std::string EscapesOf(UChar32 c) {
  std::string escapes;
  AppendCharEscape(escapes, static_cast<char32_t>(c));
  return escapes;
}

// "U+00E9 LATIN SMALL LETTER E WITH ACUTE", the name left out where ICU has none.
std::string CodePointName(UChar32 c) {
  std::string text = "U+" + Hex(static_cast<uint32_t>(c), 4);
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  if (U_SUCCESS(status) && length > 0) text += std::string(" ") + name;  // no name: left out
  return text;
}

// What the bytes from `offset` are: the character they spell in UTF-8 and its escapes, or, when
// they spell none, the Latin-1 reading of the first one.
std::string DescribeHighBytes(const std::string& bytes, size_t offset) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto size = static_cast<int32_t>(std::min(bytes.size(), offset + 4));
  auto index = static_cast<int32_t>(offset);
  UChar32 c = 0;
  U8_NEXT(data, index, size, c);
  std::string spelled;
  const int32_t end = c >= 0 ? index : static_cast<int32_t>(offset) + 1;
  for (auto i = static_cast<int32_t>(offset); i < end; ++i) {
    if (!spelled.empty()) spelled += ' ';
    spelled += Hex(data[i], 2);
  }
  if (c >= 0) {
    return "the bytes " + spelled + " spell \"" + bytes.substr(offset, index - offset) + "\" (" +
           CodePointName(c) + ") in UTF-8: write " + EscapesOf(c);
  }
  const UChar32 latin1 = data[offset];
  char16_t unit = static_cast<char16_t>(latin1);
  return "the byte " + spelled + " is no UTF-8 character (in Latin-1 it is \"" +
         KQ_TString(&unit, 1).CharData() + "\", " + CodePointName(latin1) +
         "): write the character as " + "its \\uXXXX escape, e.g. " + EscapesOf(latin1);
}

std::string ByteAt(const std::string& bytes, int64_t offset) {
  return "0x" + Hex(static_cast<uint8_t>(bytes[static_cast<size_t>(offset)]), 2);
}

// ---------------------------------------------------------------------------------------------
// The files of a database.

bool IsLowerLetters(const std::string& text, size_t from, size_t count) {
  if (from + count > text.size()) return false;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < 'a' || text[i] > 'z') return false;
  }
  return true;
}

// True when `suffix` starts with a lowercase language code of two or three letters, alone or
// followed by '_'.
bool StartsWithLanguage(const std::string& suffix) {
  for (size_t length : {2u, 3u}) {
    if (IsLowerLetters(suffix, 0, length) && (suffix.size() == length || suffix[length] == '_')) {
      return true;
    }
  }
  return false;
}

// True when `suffix` starts with a language that ICU knows by its two- or three-letter code, so
// that a file named with it is meant as a translation even when its base file is missing.
bool StartsWithKnownLanguage(const std::string& suffix) {
  if (!StartsWithLanguage(suffix)) return false;
  const std::string language = suffix.substr(0, suffix.find('_'));
  for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) {
    if (language == *code) return true;
  }
  return false;
}

struct Database {
  std::string name;
  bool hasBase = false;
  std::map<std::string, std::string> translations;  // locale suffix -> file name
};

// Sorts the file stems into databases: a stem NAME_SUFFIX belongs to the longest base NAME whose
// SUFFIX starts with a language code; a stem with no such base is an orphan when its suffix
// starts with a language that ICU knows, and the base of a database of its own otherwise.
std::map<std::string, Database> SortIntoDatabases(const std::vector<std::string>& stems) {
  std::vector<std::string> byLength = stems;
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  std::map<std::string, Database> databases;
  for (const std::string& stem : byLength) {
    std::string owner;
    std::string suffix;
    bool found = false;
    for (size_t cut = stem.rfind('_'); cut != std::string::npos && !found;
         cut = cut == 0 ? std::string::npos : stem.rfind('_', cut - 1)) {
      const std::string name = stem.substr(0, cut);
      const std::string rest = stem.substr(cut + 1);
      auto it = databases.find(name);
      if (it != databases.end() && it->second.hasBase && StartsWithLanguage(rest)) {
        owner = name;
        suffix = rest;
        found = true;
      }
    }
    if (!found) {
      // No base: the shortest name whose suffix starts with a known language makes it an orphan.
      const size_t cut = stem.find('_');
      for (size_t at = cut; at != std::string::npos; at = stem.find('_', at + 1)) {
        if (StartsWithKnownLanguage(stem.substr(at + 1))) {
          owner = stem.substr(0, at);
          suffix = stem.substr(at + 1);
          found = true;
          break;
        }
      }
      if (!found) {
        Database& database = databases[stem];
        database.name = stem;
        database.hasBase = true;
        continue;
      }
    }
    Database& database = databases[owner];
    database.name = owner;
    database.translations[suffix] = stem + kSuffix;
  }
  return databases;
}

// ---------------------------------------------------------------------------------------------
// One file, read by the parser with an observer.

// Collects the findings of one parse: the observer's events become diagnostics, the entries are
// kept for the checks of the texts.
class FileObserver final : public localization::detail::PropertiesObserver {
 public:
  FileObserver(const std::string& bytes, ParsedFile& file, std::vector<Diagnostic>& out)
      : mBytes(bytes), mFile(file), mOut(out) {}

  void OnTextPiece(int32_t unit, localization::detail::TextPiece kind,
                   const TextPosition& at) override {
    mPieces.push_back(TextPieceAt{unit, kind, at});
  }

  void OnEntry(const KQ_TString& key, const KQ_TString& text, const TextPosition& at) override {
    const bool cut = mCut.has_value();
    if (mCut) {
      AddCut(key, text, *mCut);
      mCut.reset();
    }
    if (mKeyBackslash) {
      Add(*mKeyBackslash, Severity::kWarning, "key-backslash", key,
          "the key \"" + Shown(key) + "\" keeps this backslash: keys take no escapes and end at " +
              "the first '=', ':' or blank, so the text of this entry is " + Quoted(text) +
              "; write the key without a backslash");
      mKeyBackslash.reset();
    }
    auto [it, inserted] = mFile.lastEntry.emplace(key, mFile.entries.size());
    if (!inserted) {
      const Entry& earlier = mFile.entries[it->second];
      Add(at, Severity::kWarning, "duplicate-key", key,
          "\"" + Shown(key) + "\" is given a text again (before at line " +
              std::to_string(earlier.at.line) +
              "): the library keeps only this later text; remove one of them");
      it->second = mFile.entries.size();
    }
    mFile.entries.push_back(Entry{key, text, at, std::move(mPieces), cut, {}});
    mPieces.clear();
    FlushEscapes(&key);  // the escapes of this entry, which the parser reported before it
  }

  // High bytes in comments are not reported: the parser passes over them with the comment.
  void OnHighByte(HighBytePlace place, const TextPosition& at) override {
    if (place == HighBytePlace::kBetweenEntries) {
      Add(at, Severity::kWarning, "high-byte", std::nullopt,
          "byte " + ByteAt(mBytes, at.offset) +
              " stands between entries and the library skips it; " +
              DescribeHighBytes(mBytes, static_cast<size_t>(at.offset)) +
              " inside a text, or remove it");
    } else {
      mCut = Cut{place, at};
    }
  }

  void OnByteOrderMark() override {
    Add(TextPosition{}, Severity::kWarning, "bom", std::nullopt,
        "the file starts with a UTF-8 byte-order mark: the library skips it, but reads the file "
        "as 8-bit text all the same; remove it, and write every character outside ASCII as its "
        "\\uXXXX escape");
  }

  void OnBadUnicodeEscape(const TextPosition& backslash) override {
    // The escape as the parser reads it: the u's, then four positions whose digits end at the
    // first character that is no hex digit.
    size_t i = static_cast<size_t>(backslash.offset) + 1;
    while (i < mBytes.size() && mBytes[i] == 'u') ++i;
    std::string digits;
    while (digits.size() < 4 && i < mBytes.size() &&
           std::isxdigit(static_cast<unsigned char>(mBytes[i]))) {
      digits += mBytes[i++];
    }
    std::string what =
        "\"\\u" + digits + "\" is not followed by four hex digits: the library reads ";
    const unsigned unit =
        digits.empty() ? 0 : static_cast<unsigned>(std::stoul(digits, nullptr, 16));
    what += CodePointName(static_cast<UChar32>(unit));
    const size_t rest = 4 - digits.size();
    if (i >= mBytes.size()) {
      what += ", and the text ends inside the escape";
    } else {
      const std::string after = mBytes.substr(i, rest);
      what += rest == 1 ? " and takes the next character as text"
                        : " and takes the next " + std::to_string(rest) + " characters as text";
      if (std::any_of(after.begin(), after.end(), [](char c) { return (c & 0x80) != 0; })) {
        what += " (bar the bytes outside ASCII, which it drops)";
      }
      if (after.find_first_of("\r\n") != std::string::npos) {
        what += std::string(rest == 1 ? ", here a line end" : ", a line end among them") +
                ": the next line becomes part of this text";
      }
    }
    what += "; write \\u with exactly four hex digits (\\u" + std::string(4 - digits.size(), '0') +
            digits + ")";
    mPendingEscapes.push_back({backslash, Severity::kError, "bad-escape", what});
  }

  void OnPlainEscape(char escaped, const TextPosition& backslash) override {
    const auto byte = static_cast<unsigned char>(escaped);
    if (byte >= 0x80 || !std::isalnum(byte)) return;  // \\, \=, \: and the like mean themselves
    // What authors used to other escapes mean by some of them.
    static const std::map<char, const char*> kMeant = {
        {'f', "a form feed"},    {'b', "a backspace"}, {'a', "a bell"},
        {'v', "a vertical tab"}, {'0', "a NUL"},       {'e', "an escape character"},
        {'x', "a hex escape"}};
    const std::string letter(1, escaped);
    std::string what =
        "\"\\" + letter + "\": the library drops the backslash and keeps \"" + letter + "\"";
    auto meant = kMeant.find(escaped);
    if (meant != kMeant.end()) what += std::string(", not ") + meant->second;
    what += "; write \"" + letter + "\" alone, or \"\\\\" + letter +
            "\" for a backslash before it (C:\\data is written C:\\\\data)";
    mPendingEscapes.push_back({backslash, Severity::kWarning, "unknown-escape", what});
  }

  void OnKeyBackslash(const TextPosition& at) override {
    if (!mKeyBackslash) mKeyBackslash = at;  // one per key: the first backslash
  }

  void OnLostEntry(const KQ_TString& key, const TextPosition& at) override {
    mKeyBackslash.reset();
    mPieces.clear();
    Add(at, Severity::kError, "lost-entry", key,
        "the file ends in the key \"" + Shown(key) +
            "\" with no text and no line end: the library does not store it; end the line (the "
            "key then gets the empty text) or give it a text");
  }

  // The escapes of the entry stored last take its key: called after every entry, and at the end.
  void FlushEscapes(const KQ_TString* key) {
    for (const Pending& pending : mPendingEscapes) {
      Add(pending.at, pending.severity, pending.check,
          key != nullptr ? std::optional<KQ_TString>(*key) : std::nullopt, pending.message);
    }
    mPendingEscapes.clear();
  }

 private:
  struct Cut {
    HighBytePlace place;
    TextPosition at;
  };
  struct Pending {
    TextPosition at;
    Severity severity;
    const char* check;
    std::string message;
  };

  void AddCut(const KQ_TString& key, const KQ_TString& text, const Cut& cut) {
    const std::string describe = DescribeHighBytes(mBytes, static_cast<size_t>(cut.at.offset));
    if (cut.place == HighBytePlace::kKey) {
      Add(cut.at, Severity::kError, "high-byte", key,
          "byte " + ByteAt(mBytes, cut.at.offset) + " ends the key \"" + Shown(key) +
              "\" here: the library stores that key with the empty text and skips the rest of "
              "the entry; keys take ASCII only (" +
              describe + " in a text)");
    } else {
      Add(cut.at, Severity::kError, "high-byte", key,
          "byte " + ByteAt(mBytes, cut.at.offset) + " cuts the text of \"" + Shown(key) +
              "\" here: the library keeps " + Quoted(text, 20) +
              " and skips the rest of the entry; " + describe);
    }
  }

  void Add(const TextPosition& at, Severity severity, const char* check,
           std::optional<KQ_TString> key, std::string message) {
    mOut.push_back(Diagnostic{mFile.name, at.line, at.column, severity, check, std::move(key),
                              std::move(message)});
  }

  const std::string& mBytes;
  ParsedFile& mFile;
  std::vector<Diagnostic>& mOut;
  std::optional<Cut> mCut;
  std::optional<TextPosition> mKeyBackslash;
  std::vector<Pending> mPendingEscapes;
  std::vector<TextPieceAt> mPieces;  // of the entry under way
};

// A comment line: the place of its '#' or '!' (after blanks) and of its line end.
struct CommentLine {
  size_t lineBegin;
  size_t mark;
  size_t end;
};

// The comment lines that stand right above the line starting at `lineStart`, nearest first.
std::vector<CommentLine> CommentsAbove(const std::string& bytes, size_t lineStart) {
  std::vector<CommentLine> lines;
  size_t start = lineStart;
  while (start > 0) {
    size_t end = start - 1;  // the line end before `start`: LF, CR or CR LF
    if (bytes[end] == '\n' && end > 0 && bytes[end - 1] == '\r') --end;
    size_t begin = end;
    while (begin > 0 && bytes[begin - 1] != '\n' && bytes[begin - 1] != '\r') --begin;
    size_t mark = begin;
    while (mark < end && (bytes[mark] == ' ' || bytes[mark] == '\t')) ++mark;
    if (mark == end || (bytes[mark] != '#' && bytes[mark] != '!')) break;
    lines.push_back(CommentLine{begin, mark, end});
    start = begin;
  }
  return lines;
}

// The names of "loc-check: ignore NAME[,NAME...]" in `comment` (after its '#'), into `names`;
// false when the comment is no loc-check comment at all. A loc-check comment of another form
// gives no name.
bool ReadIgnoreComment(const std::string& comment, std::vector<std::string>& names) {
  static const std::string kMark = "loc-check:";
  static const std::string kVerb = "ignore";
  const size_t at = comment.find_first_not_of(" \t");
  if (at == std::string::npos || comment.compare(at, kMark.size(), kMark) != 0) return false;
  const size_t verb = comment.find_first_not_of(" \t", at + kMark.size());
  if (verb == std::string::npos || comment.compare(verb, kVerb.size(), kVerb) != 0) return true;
  const size_t list = verb + kVerb.size();
  if (list < comment.size() && comment[list] != ' ' && comment[list] != '\t') return true;
  std::string name;
  for (size_t i = list; i <= comment.size(); ++i) {
    const char c = i < comment.size() ? comment[i] : ',';
    if (c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else if (c != ' ' && c != '\t') {
      name += c;
    }
  }
  return true;
}

// Reads the "# loc-check: ignore CHECK[,CHECK...]" comments right above each entry into its
// `ignored`. Choice: every comment line of the block of comment lines that touches the entry
// counts, so that several may stand above it; a blank line or an entry ends the block. A
// loc-check comment that names no check, or names one that the table does not have, is reported
// at the comment.
void ReadSuppressions(const std::string& bytes, ParsedFile& file, std::vector<Diagnostic>& out) {
  for (Entry& entry : file.entries) {
    const size_t lineStart = static_cast<size_t>(entry.at.offset - (entry.at.column - 1));
    int32_t line = entry.at.line;
    for (const CommentLine& comment : CommentsAbove(bytes, lineStart)) {
      --line;
      std::vector<std::string> names;
      if (!ReadIgnoreComment(bytes.substr(comment.mark + 1, comment.end - comment.mark - 1),
                             names)) {
        continue;
      }
      std::string unknown;
      for (const std::string& name : names) {
        const CheckInfo* info = FindCheck(name);
        if (info != nullptr) {
          entry.ignored.push_back(info->id);
        } else {
          unknown += (unknown.empty() ? "\"" : ", \"") + name + "\"";
        }
      }
      if (!names.empty() && unknown.empty()) continue;
      const std::string what = names.empty() ? "this loc-check comment names no check to ignore"
                                             : "no check is named " + unknown;
      out.push_back(Diagnostic{
          file.name, line, static_cast<int32_t>(comment.mark - comment.lineBegin) + 1,
          Severity::kWarning, CheckId::kBadSuppression, entry.key,
          what + ": write \"# loc-check: ignore CHECK[,CHECK...]\" with the names that loc check "
                 "--list-checks gives"});
    }
  }
}

std::unique_ptr<ParsedFile> ParseFile(const std::string& name, const std::string& bytes,
                                      std::vector<Diagnostic>& out) {
  auto file = std::make_unique<ParsedFile>();
  file->name = name;
  FileObserver observer(bytes, *file, out);
  KQ_TMemoryStream stream(bytes);
  localization::detail::ParseProperties(stream, file->map, observer);
  observer.FlushEscapes(nullptr);  // an escape in an entry that the end of a failed read dropped
  ReadSuppressions(bytes, *file, out);
  return file;
}

// ---------------------------------------------------------------------------------------------
// A database: its files for the locales asked for, their checks and the coverage.

// The locale name that ICU makes of `name`; throws UsageError for one that it refuses.
std::string CanonicalLocale(const std::string& name) {
  const icu::Locale locale(name.c_str());
  if (locale.isBogus()) throw UsageError("unknown locale \"" + name + "\"");
  return locale.getName();
}

class DatabaseChecker {
 public:
  DatabaseChecker(const std::map<std::string, const std::string*>& contents,
                  const CheckOptions& options, CheckReport& report)
      : mContents(contents), mOptions(options), mReport(report), mTexts(report.diagnostics) {}

  void Check(const Database& database) {
    const std::string baseName = database.name + kSuffix;
    std::vector<std::string> locales;
    if (mOptions.locales.empty()) {
      for (const auto& [suffix, file] : database.translations) locales.push_back(suffix);
    } else {
      for (const std::string& locale : mOptions.locales) locales.push_back(CanonicalLocale(locale));
    }

    // The translation files to check: all of them, or those that the locales asked for read.
    std::set<std::string> read;
    for (const std::string& locale : locales) {
      for (std::string& name : OwnFileNames(database.name, locale)) read.insert(std::move(name));
    }
    std::vector<std::pair<std::string, std::string>> files;  // (suffix, file name)
    for (const auto& [suffix, file] : database.translations) {
      bool wanted = mOptions.locales.empty() || read.count(file) > 0;
      if (suffix == "en" || suffix == "en_US") {
        wanted = wanted || std::find(locales.begin(), locales.end(), suffix) != locales.end();
      }
      if (wanted) files.emplace_back(suffix, file);
    }

    const ParsedFile* base = nullptr;
    std::map<KQ_TString, TextFindings> baseFindings;
    if (database.hasBase) {
      base = Parse(baseName);
      const std::string baseLocale = CanonicalLocale(mOptions.baseLocale);
      for (const auto& [key, index] : base->lastEntry) {
        baseFindings.emplace(key, mTexts.CheckBase(*base, base->entries[index], baseLocale));
      }
    }

    for (const auto& [suffix, name] : files) {
      const ParsedFile* file = Parse(name);
      if (!database.hasBase) {
        AddFileDiagnostic(name, "orphan-file",
                          "there is no base file " + baseName +
                              " beside it: the database has no base texts, so a locale without "
                              "this file shows every key itself; add the base file");
      }
      if (suffix == "en" || suffix == "en_US") {
        AddFileDiagnostic(name, "unread-file",
                          "for the locale en_US the library reads only the base file " + baseName +
                              ", never this one (" +
                              (suffix == "en" ? std::string("en_GB and en_US_POSIX do read it")
                                              : std::string("en_US_POSIX does read it")) +
                              "); put the texts for en_US in the base file");
      }
      const std::string fileLocale = CanonicalLocale(suffix);
      for (const auto& [key, index] : file->lastEntry) {
        const Entry& entry = file->entries[index];
        const TextFindings findings = mTexts.Check(*file, entry, fileLocale);
        if (base == nullptr) continue;
        auto baseEntry = base->lastEntry.find(key);
        if (baseEntry == base->lastEntry.end()) {
          Add(*file, entry, Severity::kWarning, "stale-key",
              "\"" + Shown(key) + "\" is not in the base file " + baseName +
                  ": no base text leads to it; remove it, or add it to the base file");
          continue;
        }
        const Entry& baseText = base->entries[baseEntry->second];
        if (entry.text.Length() == 0 && baseText.text.Length() != 0 && !entry.cut) {
          Add(*file, entry, Severity::kWarning, "empty-translation",
              "the translation of \"" + Shown(key) +
                  "\" is empty: the user sees an empty text, not the base text " +
                  Quoted(baseText.text) +
                  "; translate it, or remove the line to fall back to "
                  "the base text");
          continue;
        }
        mTexts.Compare(*file, entry, findings, baseName, baseFindings[key]);
      }
    }

    if (base == nullptr) return;
    for (const std::string& locale : locales) AddCoverage(database, *base, locale);
  }

  // True when the entry that `d` is about silences its check by a comment: the last entry of
  // its file that starts on or before its line, if it has the key of `d`.
  bool Ignored(const Diagnostic& d) const {
    if (!d.key) return false;
    auto file = mParsed.find(d.file);
    if (file == mParsed.end()) return false;
    const std::vector<Entry>& entries = file->second->entries;
    auto after = std::upper_bound(entries.begin(), entries.end(), d.line,
                                  [](int32_t line, const Entry& e) { return line < e.at.line; });
    if (after == entries.begin()) return false;
    const Entry& entry = *(after - 1);
    return entry.key == *d.key && std::find(entry.ignored.begin(), entry.ignored.end(),
                                            d.check.Id()) != entry.ignored.end();
  }

 private:
  const ParsedFile* Parse(const std::string& name) {
    auto it = mParsed.find(name);
    if (it == mParsed.end()) {
      it = mParsed.emplace(name, ParseFile(name, *mContents.at(name), mReport.diagnostics)).first;
    }
    return it->second.get();
  }

  void AddCoverage(const Database& database, const ParsedFile& base, const std::string& locale) {
    std::vector<const ParsedFile*> own;
    for (const std::string& name : OwnFileNames(database.name, locale)) {
      if (mContents.count(name) > 0) own.push_back(Parse(name));
    }
    Coverage coverage;
    coverage.database = database.name;
    coverage.locale = locale;
    coverage.keys = static_cast<int64_t>(base.lastEntry.size());
    std::set<KQ_TString> stale;
    for (const ParsedFile* file : own) {
      for (const auto& [key, index] : file->lastEntry) {
        if (base.lastEntry.count(key) == 0) stale.insert(key);
      }
    }
    for (const auto& [key, index] : base.lastEntry) {
      const bool translated =
          std::any_of(own.begin(), own.end(),
                      [&key = key](const ParsedFile* f) { return f->lastEntry.count(key) > 0; });
      if (translated) {
        ++coverage.translated;
      } else {
        coverage.missingKeys.push_back(key);
      }
    }
    coverage.missing = static_cast<int64_t>(coverage.missingKeys.size());
    coverage.stale = static_cast<int64_t>(stale.size());
    mReport.coverage.push_back(std::move(coverage));
  }

  void AddFileDiagnostic(const std::string& file, const char* check, std::string message) {
    mReport.diagnostics.push_back(
        Diagnostic{file, 1, 1, Severity::kWarning, check, std::nullopt, std::move(message)});
  }

  void Add(const ParsedFile& file, const Entry& entry, Severity severity, const char* check,
           std::string message) {
    mReport.diagnostics.push_back(Diagnostic{file.name, entry.at.line, entry.at.column, severity,
                                             check, entry.key, std::move(message)});
  }

  const std::map<std::string, const std::string*>& mContents;
  const CheckOptions& mOptions;
  CheckReport& mReport;
  TextChecker mTexts;
  std::map<std::string, std::unique_ptr<ParsedFile>> mParsed;
};

}  // namespace

TextPosition PositionOf(const Entry& entry, int32_t unit) {
  if (entry.pieces.empty()) return entry.at;
  // The last piece that starts at or before the unit: a continuation that gives no unit of its
  // own starts where the next piece starts, and the later one holds the unit.
  auto piece = std::upper_bound(entry.pieces.begin(), entry.pieces.end(), unit,
                                [](int32_t u, const TextPieceAt& p) { return u < p.unit; });
  if (piece != entry.pieces.begin()) --piece;
  const int32_t into = std::max(0, std::min(unit, entry.text.Length()) - piece->unit);
  TextPosition at = piece->at;
  if (piece->kind == localization::detail::TextPiece::kEscape) return at;  // one unit, or none
  at.offset += into;
  at.column += into;
  return at;
}

CheckRef::CheckRef(const char* name) {
  const CheckInfo* info = FindCheck(name);
  if (info == nullptr) throw std::logic_error(std::string("no check named ") + name);
  mId = info->id;
}

std::vector<std::string> OwnFileNames(const std::string& database, const std::string& locale) {
  std::vector<std::string> names;
  if (locale == "en_US") return names;
  const icu::Locale icuLocale(locale.c_str());
  auto add = [&](const std::string& part1, const std::string& part2) {
    std::string name = database;
    if (!part1.empty()) name += "_" + part1;
    if (!part2.empty()) name += "_" + part2;
    name += kSuffix;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  add(icuLocale.getLanguage(), "");
  add(icuLocale.getLanguage(), icuLocale.getCountry());
  add(icuLocale.getName(), "");
  return names;
}

int64_t CheckReport::Errors() const {
  return std::count_if(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::kError; });
}

int64_t CheckReport::Warnings() const {
  return static_cast<int64_t>(diagnostics.size()) - Errors();
}

CheckReport CheckFiles(const FileSet& files, const CheckOptions& options) {
  std::map<std::string, const std::string*> contents;
  std::vector<std::string> stems;
  for (const auto& [name, bytes] : files) {
    const size_t suffixLength = sizeof kSuffix - 1;
    if (name.size() <= suffixLength ||
        name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0) {
      continue;
    }
    contents[name] = &bytes;
    stems.push_back(name.substr(0, name.size() - suffixLength));
  }
  const std::map<std::string, Database> databases = SortIntoDatabases(stems);
  for (const std::string& locale : options.locales) CanonicalLocale(locale);
  CanonicalLocale(options.baseLocale);

  std::vector<const Database*> chosen;
  if (options.databases.empty()) {
    for (const auto& [name, database] : databases) chosen.push_back(&database);
    if (chosen.empty()) throw UsageError("no database found: no NAME.properties file", false);
  } else {
    for (const std::string& name : options.databases) {
      auto it = databases.find(name);
      if (it == databases.end()) throw UsageError("no database \"" + name + "\" found", false);
      if (std::find(chosen.begin(), chosen.end(), &it->second) == chosen.end()) {
        chosen.push_back(&it->second);
      }
    }
  }

  CheckReport report;
  DatabaseChecker checker(contents, options, report);
  for (const Database* database : chosen) checker.Check(*database);
  std::vector<Diagnostic>& found = report.diagnostics;
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const Diagnostic& d) {
                               return std::find(options.disabled.begin(), options.disabled.end(),
                                                d.check.Id()) != options.disabled.end() ||
                                      checker.Ignored(d);
                             }),
              found.end());
  std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
                   });
  return report;
}

FileSet ReadDatabaseFiles(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw UsageError(directory + ": no such directory", false);
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > sizeof kSuffix - 1 &&
        name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) == 0 &&
        entry.is_regular_file(error)) {
      names.push_back(name);
    }
  }
  if (error) throw std::runtime_error("cannot list " + directory + ": " + error.message());
  std::sort(names.begin(), names.end());
  FileSet files;
  for (const std::string& name : names) {
    std::ifstream in(fs::path(directory) / name, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error("cannot read " + name);
    std::ostringstream bytes;
    if (in.peek() != std::ifstream::traits_type::eof()) bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + name);
    files.emplace_back(name, bytes.str());
  }
  return files;
}

}  // namespace loc_tool
