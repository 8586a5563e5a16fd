// One properties file read for the checks of loc check: the library's parser with an observer
// that reports what the parse finds in the file's bytes and lines, and keeps the entries.
#include "check/ParsedFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

#include "check/Directives.h"
#include "check/Messages.h"
#include "common/TableOutput.h"
#include "text/Encodings.h"
#include "text/Utf8.h"

namespace loc_tool {

namespace {

using localization::detail::HighBytePlace;

// Collects the findings of one parse: the observer's events become diagnostics, the entries are
// kept for the checks of the texts.
class FileObserver final : public localization::detail::PropertiesObserver {
 public:
  FileObserver(const std::string& bytes, ParsedFile& file, std::vector<Diagnostic>& out)
      : mBytes(bytes), mFile(file), mSink(out) {}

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
      Add(*mKeyBackslash, CheckId::kKeyBackslash, key,
          "the key \"" + Shown(key) + "\" keeps this backslash: keys take no escapes and end at " +
              "the first '=', ':' or blank, so the text of this entry is " + Quoted(text) +
              "; write the key without a backslash");
      mKeyBackslash.reset();
    }
    auto [it, inserted] = mFile.lastEntry.emplace(key, mFile.entries.size());
    if (!inserted) {
      const Entry& earlier = mFile.entries[it->second];
      Add(at, CheckId::kDuplicateKey, key,
          "\"" + Shown(key) + "\" is given a text again (before at line " +
              std::to_string(earlier.at.line) +
              "): the library keeps only this later text; remove one of them");
      it->second = mFile.entries.size();
    }
    CheckKeyCharacters(key, at);
    CheckContinuedComments(key);
    std::vector<ContinuedKey> continuedKeys = ContinuedKeys();
    int64_t lastLine = at.line;
    for (const TextPieceAt& piece : mPieces) lastLine = std::max(lastLine, piece.at.line);
    mFile.entries.push_back(
        Entry{key, text, at, std::move(mPieces), cut, {}, false, false, false, {}, 0});
    mFile.entries.back().continuedKeys = std::move(continuedKeys);
    mFile.entries.back().lastLine = lastLine;
    mFile.entries.back().brokenContinuation = mBrokenContinuation;
    mBrokenContinuation = false;
    mPieces.clear();
    FlushEscapes(&key);  // the escapes of this entry, which the parser reported before it
  }

  // Entries that a high byte cut so far.
  int32_t Cuts() const { return mCuts; }

  // High bytes in comments are not reported: the parser passes over them with the comment.
  void OnHighByte(HighBytePlace place, const TextPosition& at) override {
    if (place == HighBytePlace::kBetweenEntries) {
      Add(at, CheckId::kHighByte, std::nullopt,
          "byte " + ByteAt(mBytes, at.offset) +
              " stands between entries and the library skips it; " +
              DescribeHighBytes(mBytes, static_cast<size_t>(at.offset)) +
              " inside a text, or remove it",
          FindingGrade::kOther);
    } else {
      mCut = Cut{place, at};
    }
  }

  void OnByteOrderMark() override {
    Add(TextPosition{}, CheckId::kBom, std::nullopt,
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
    mPendingEscapes.push_back({backslash, CheckId::kBadEscape, what});
  }

  void OnPlainEscape(char escaped, const TextPosition& backslash) override {
    const auto byte = static_cast<unsigned char>(escaped);
    if (escaped == ' ' || escaped == '\t') CheckEscapedBlankAtLineEnd(backslash);
    if (byte >= 0x80 || !std::isalnum(byte)) return;  // \\, \=, \: and the like mean themselves
    if (StartsAWord(backslash)) return;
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
    mPendingEscapes.push_back({backslash, CheckId::kUnknownEscape, what});
  }

  void OnKeyBackslash(const TextPosition& at) override {
    if (!mKeyBackslash) mKeyBackslash = at;  // one per key: the first backslash
  }

  void OnLostEntry(const KQ_TString& key, const TextPosition& at) override {
    mKeyBackslash.reset();
    mPieces.clear();
    Add(at, CheckId::kLostEntry, key,
        "the file ends in the key \"" + Shown(key) +
            "\" with no text and no line end: the library does not store it; end the line (the "
            "key then gets the empty text) or give it a text");
  }

  // True when the escape at `backslash` starts a line of the text (the text itself, a continued
  // line, or the line after a \n escape and blanks) and a word of two letters or more.
  // Choice: a backslash there is a known way to mark where a line of the text starts
  // ("key=\Options ...", "...:\n\Options ..." as the JDK writes them), and the library drops it
  // as the author means, so it is no unknown-escape; "\1" or "\x41" there still is.
  bool StartsAWord(const TextPosition& backslash) const {
    const auto at = static_cast<size_t>(backslash.offset);
    if (at + 2 >= mBytes.size() || !std::isalpha(static_cast<unsigned char>(mBytes[at + 1])) ||
        !std::isalpha(static_cast<unsigned char>(mBytes[at + 2]))) {
      return false;
    }
    // The parser reports the escape's own piece, then the escape: the piece before it tells
    // whether the text or a continued line starts here.
    if (mPieces.size() < 2) return false;
    const TextPieceAt& before = mPieces[mPieces.size() - 2];
    if (before.at.offset == backslash.offset &&
        (before.kind == localization::detail::TextPiece::kStart ||
         before.kind == localization::detail::TextPiece::kContinuation)) {
      return true;
    }
    // Or a \n escape, then blanks that the text keeps: the piece after the escape starts there.
    size_t start = at;
    while (start > 0 && (mBytes[start - 1] == ' ' || mBytes[start - 1] == '\t')) --start;
    for (size_t i = mPieces.size() - 1; i-- > 0;) {
      const TextPieceAt& piece = mPieces[i];
      if (piece.at.offset < static_cast<int64_t>(start)) break;
      if (piece.at.offset == static_cast<int64_t>(start) &&
          piece.kind == localization::detail::TextPiece::kAfterEscape) {
        return start >= 2 && mBytes[start - 1] == 'n' && mBytes[start - 2] == '\\';
      }
    }
    return false;
  }

  // The escapes of the entry stored last take its key: called after every entry, and at the end.
  void FlushEscapes(const KQ_TString* key) {
    for (const Pending& pending : mPendingEscapes) {
      Add(pending.at, pending.check,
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
    CheckId check;
    std::string message;
  };

  // The line of `bytes` from `from` to its line end, without it, cut to `keep` bytes ("...").
  std::string RestOfLine(size_t from, size_t keep = 30) const {
    size_t end = mBytes.find_first_of("\r\n", from);
    if (end == std::string::npos) end = mBytes.size();
    std::string line = mBytes.substr(from, std::min(end - from, keep));
    if (end - from > keep) line += "...";
    return DisplayText(KQ_TString::FromStorage(false, line.data(), line.size()));  // as 8-bit text
  }

  // continuation: a backslash that escapes a blank at the end of its line, where a continuation
  // was meant. Choice: it was meant when more than one blank follows the backslash, or when the
  // next line is indented as continued lines are; a single "\ " before an unindented line is
  // how a text is written to end in a blank, and is left alone.
  void CheckEscapedBlankAtLineEnd(const TextPosition& backslash) {
    size_t i = static_cast<size_t>(backslash.offset) + 1;
    size_t blanks = 0;
    for (; i < mBytes.size() && (mBytes[i] == ' ' || mBytes[i] == '\t'); ++i) ++blanks;
    if (i >= mBytes.size() || (mBytes[i] != '\n' && mBytes[i] != '\r')) return;
    size_t next = i + (mBytes.compare(i, 2, "\r\n") == 0 ? 2 : 1);
    const bool indented = next < mBytes.size() && (mBytes[next] == ' ' || mBytes[next] == '\t');
    while (next < mBytes.size() && (mBytes[next] == ' ' || mBytes[next] == '\t')) ++next;
    if (next >= mBytes.size() || mBytes[next] == '\n' || mBytes[next] == '\r') return;
    if (blanks < 2 && !indented) return;
    const bool comment = mBytes[next] == '#' || mBytes[next] == '!';
    mBrokenContinuation = true;
    mFile.splitOffLines.insert(backslash.line + 1);
    std::string nextKey;
    for (size_t k = next; k < mBytes.size() && !std::strchr(" \t\r\n=:", mBytes[k]); ++k) {
      nextKey += mBytes[k];
    }
    mPendingEscapes.push_back(
        {backslash, CheckId::kContinuation,
         std::string("the backslash at the end of this line is followed by ") +
             (blanks == 1 ? "a blank" : std::to_string(blanks) + " blanks") +
             ": it escapes the blank and does not continue the line, so the text ends here and "
             "the library reads the next line as " +
             (comment ? std::string("a comment")
                      : "an entry of its own (the key \"" +
                            DisplayText(
                                KQ_TString::FromStorage(false, nextKey.data(), nextKey.size())) +
                            "\")") +
             "; remove the blanks after the backslash"});
  }

  // The continued lines of the entry under way that start as an entry does: a key of letters,
  // digits, '.', '_' and '-' (a letter among them), blanks, then '=' or ':'. Which of them ate an
  // entry is told against the other files of the database (swallowed-entry).
  std::vector<ContinuedKey> ContinuedKeys() const {
    std::vector<ContinuedKey> found;
    for (const TextPieceAt& piece : mPieces) {
      if (piece.kind != localization::detail::TextPiece::kContinuation) continue;
      size_t i = static_cast<size_t>(piece.at.offset);
      const size_t start = i;
      bool letter = false;
      while (i < mBytes.size()) {
        const auto c = static_cast<unsigned char>(mBytes[i]);
        if (c >= 0x80 || !(std::isalnum(c) || c == '.' || c == '_' || c == '-')) break;
        letter = letter || std::isalpha(c);
        ++i;
      }
      if (i == start || !letter) continue;
      const size_t keyEnd = i;
      while (i < mBytes.size() && (mBytes[i] == ' ' || mBytes[i] == '\t')) ++i;
      if (i >= mBytes.size() || (mBytes[i] != '=' && mBytes[i] != ':')) continue;
      const bool before = i > keyEnd;
      const bool after = i + 1 < mBytes.size() && (mBytes[i + 1] == ' ' || mBytes[i + 1] == '\t');
      const std::string name = mBytes.substr(start, keyEnd - start);
      found.push_back(ContinuedKey{KQ_TString::FromStorage(false, name.data(), name.size()),
                                   piece.at, before && after});
    }
    return found;
  }

  // continuation: a continued line that starts with '#' or '!', which the text takes in.
  void CheckContinuedComments(const KQ_TString& key) {
    for (const TextPieceAt& piece : mPieces) {
      if (piece.kind != localization::detail::TextPiece::kContinuation) continue;
      const auto at = static_cast<size_t>(piece.at.offset);
      if (at >= mBytes.size() || (mBytes[at] != '#' && mBytes[at] != '!')) continue;
      Add(piece.at, CheckId::kContinuation, key,
          "the line before ends in a backslash, so this line continues the text of \"" +
              Shown(key) + "\": the library reads \"" + RestOfLine(at) +
              "\" as text, not as a comment; remove the backslash at the end of the line before "
              "if this is a comment");
    }
  }

  // key-whitespace: a control character in a key, which keeps it (only a blank, TAB, '=', ':'
  // or a line end ends a key), unseen.
  void CheckKeyCharacters(const KQ_TString& key, const TextPosition& at) {
    for (int32_t i = 0; i < key.Length(); ++i) {
      const char16_t unit = key.UnitAt(i);
      if (unit >= 0x20 && unit != 0x7F) continue;
      TextPosition place = at;
      place.offset += i;
      place.column += i;
      Add(place, CheckId::kKeyWhitespace, key,
          "the key \"" + Shown(key) + "\" holds " + CodePointName(unit) +
              ", which does not end a key as a blank or TAB does: the library keeps it in the "
              "key; remove it");
      return;  // one per key
    }
  }

  void AddCut(const KQ_TString& key, const KQ_TString& text, const Cut& cut) {
    ++mCuts;
    const std::string describe = DescribeHighBytes(mBytes, static_cast<size_t>(cut.at.offset));
    if (cut.place == HighBytePlace::kKey) {
      Add(cut.at, CheckId::kHighByte, key,
          "byte " + ByteAt(mBytes, cut.at.offset) + " ends the key \"" + Shown(key) +
              "\" here: the library stores that key with the empty text and skips the rest of "
              "the entry; keys take ASCII only (" +
              describe + " in a text)");
    } else {
      Add(cut.at, CheckId::kHighByte, key,
          "byte " + ByteAt(mBytes, cut.at.offset) + " cuts the text of \"" + Shown(key) +
              "\" here: the library keeps " + Quoted(text, 20) +
              " and skips the rest of the entry; " + describe);
    }
  }

  void Add(const TextPosition& at, CheckId check, std::optional<KQ_TString> key,
           std::string message, FindingGrade grade = FindingGrade::kUsual) {
    mSink.Report(check, mFile.name, at.line, at.column, std::move(key), std::move(message), grade);
  }

  const std::string& mBytes;
  ParsedFile& mFile;
  FindingSink mSink;
  std::optional<Cut> mCut;
  std::optional<TextPosition> mKeyBackslash;
  std::vector<Pending> mPendingEscapes;
  std::vector<TextPieceAt> mPieces;  // of the entry under way
  int32_t mCuts = 0;
  bool mBrokenContinuation = false;  // the entry under way ends in a blank escaped at a line end
};

// True when `bytes` hold a byte outside ASCII and are valid UTF-8 throughout.
bool IsUtf8Text(const std::string& bytes) {
  bool high = false;
  for (size_t pos = 0; pos < bytes.size();) {
    if ((bytes[pos] & 0x80) == 0) {
      ++pos;
      continue;
    }
    char32_t c = 0;
    if (!DecodeUtf8(bytes, pos, c)) return false;
    high = true;
  }
  return high;
}

// Reads the "# loc-check: ignore CHECK[,CHECK...]" comments right above each entry into its
// `ignored`. Choice: every comment line of the block of comment lines that touches the entry
// counts, so that several may stand above it; a blank line or an entry ends the block. A
// loc-check comment that names no check, or names one that the table does not have, is reported
// at the comment.
void ReadSuppressions(const std::string& bytes, ParsedFile& file, std::vector<Diagnostic>& out) {
  const FindingSink sink(out);
  for (Entry& entry : file.entries) {
    const size_t lineStart = static_cast<size_t>(entry.at.lineStart);
    int64_t line = entry.at.line;
    for (const CommentLine& comment : CommentsAbove(bytes, lineStart)) {
      --line;
      const Directive directive = ReadDirective(CommentText(bytes, comment));
      switch (directive.verb) {
        case DirectiveVerb::kNone:
        case DirectiveVerb::kReviewed:  // a mark for --history, which silences nothing
          continue;
        case DirectiveVerb::kUsedAtRuntime:  // a key built at run time (see SourceCheck.h)
          entry.usedAtRuntime = true;
          continue;
        case DirectiveVerb::kSameAsBase:
          entry.sameAsBase = true;
          continue;
        case DirectiveVerb::kIgnore:
        case DirectiveVerb::kOther:
          break;
      }
      entry.ignored.insert(entry.ignored.end(), directive.checks.begin(), directive.checks.end());
      const std::string problem = SuppressionProblem(directive, "#");
      if (problem.empty()) continue;
      sink.Report(CheckId::kBadSuppression, file.name, line,
                  static_cast<int32_t>(comment.mark - comment.lineBegin) + 1, entry.key, problem);
    }
  }
}

}  // namespace

std::unique_ptr<ParsedFile> ParseFile(const std::string& name, const std::string& bytes,
                                      std::vector<Diagnostic>& out) {
  auto file = std::make_unique<ParsedFile>();
  file->name = name;
  // A UTF-16 file is no text of 8-bit characters at all: one verdict, and nothing read from it,
  // for what the library reads there is its keys and texts cut by NULs.
  const std::string utf16 = Utf16Form(bytes);
  if (!utf16.empty()) {
    const std::string from = utf16 == "UTF-16" ? std::string() : " --from-encoding " + utf16;
    FindingSink(out).ReportFile(
        CheckId::kEncoding, name,
        "this file is in " +
            (utf16 == "UTF-16" ? std::string("UTF-16 (it starts with its "
                                             "byte-order mark)")
                               : utf16) +
            ": the library reads properties files as 8-bit text, and finds in it keys and texts "
            "cut by NUL bytes; convert the file with loc escape" +
            from + " --in-place " + name);
    return file;
  }
  FileObserver observer(bytes, *file, out);
  KQ_TMemoryStream stream(bytes);
  localization::detail::ParseProperties(stream, file->map, observer);
  observer.FlushEscapes(nullptr);  // an escape in an entry that the end of a failed read dropped
  // Choice: three cut entries make "a few"; fewer are stray characters, which the per-entry
  // errors describe well enough.
  constexpr int32_t kFewCuts = 3;
  if (observer.Cuts() >= kFewCuts && IsUtf8Text(bytes)) {
    // A note, of the other kind: no error.
    FindingSink(out).ReportFile(
        CheckId::kHighByte, name,
        "this file is UTF-8, and its characters outside ASCII cut " +
            std::to_string(observer.Cuts()) +
            " entries: the library reads properties files as 8-bit text in which such a character "
            "is written as its \\uXXXX escape; convert the file with loc escape --in-place " +
            name,
        FindingGrade::kOther);
  }
  if (observer.Cuts() >= kFewCuts && LooksLikeWindows1252(bytes)) {
    // One verdict for the file in place of one error per entry: the cause and its mend are one
    // (CheckFiles leaves the entries' errors out while the verdict is reported).
    file->encodingVerdict = true;
    FindingSink(out).ReportFile(
        CheckId::kEncoding, name,
        "this file seems to be in Windows-1252 (or Latin-1), and its characters outside ASCII "
        "cut " +
            std::to_string(observer.Cuts()) +
            " entries: the library reads properties files as 8-bit text in which such a character "
            "is written as its \\uXXXX escape; convert the file with loc escape --from-encoding "
            "windows-1252 --in-place " +
            name);
  }
  ReadSuppressions(bytes, *file, out);
  return file;
}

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

}  // namespace loc_tool
