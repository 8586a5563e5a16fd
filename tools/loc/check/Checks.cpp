// The checks of loc check. Every file is read by the library's own parser, whose observer gives
// the places of what it read; texts are read as ICU's MessagePattern reads them.
#include "check/Checks.h"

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
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <tuple>

#include "DatabaseFiles.h"
#include "MessageFormatting.h"
#include "PropertiesParser.h"
#include "TextMap.h"
#include "check/Directives.h"
#include "check/ParsedFile.h"
#include "check/SourceCheck.h"
#include "check/TextChecks.h"
#include "check/ThreadPool.h"
#include "common/TableOutput.h"
#include "text/Encodings.h"
#include "text/Utf8.h"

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

// `then` and `now` in double quotes, each cut where the two agree so that what changed shows:
// as Quoted where both are short, otherwise the changed part with a few units around it, and
// "..." where a common part was cut (msgmerge keeps the old source text for the same reason).
std::pair<std::string, std::string> QuotedChange(const KQ_TString& then, const KQ_TString& now) {
  constexpr int32_t kShort = 40;
  constexpr int32_t kAround = 12;
  constexpr int32_t kMiddle = 40;
  if (then.Length() <= kShort && now.Length() <= kShort) return {Quoted(then), Quoted(now)};
  int32_t prefix = 0;
  const int32_t shorter = std::min(then.Length(), now.Length());
  while (prefix < shorter && then.UnitAt(prefix) == now.UnitAt(prefix)) ++prefix;
  int32_t suffix = 0;
  while (suffix < shorter - prefix &&
         then.UnitAt(then.Length() - 1 - suffix) == now.UnitAt(now.Length() - 1 - suffix)) {
    ++suffix;
  }
  auto window = [&](const KQ_TString& text) {
    const int32_t from = std::max(0, prefix - kAround);
    const int32_t middleEnd = text.Length() - suffix;
    const int32_t cutMiddle = std::min(middleEnd, prefix + kMiddle);
    const int32_t to =
        cutMiddle < middleEnd ? cutMiddle : std::min(text.Length(), middleEnd + kAround);
    std::string shown = from > 0 ? "\"..." : "\"";
    shown += Shown(KQ_TString(text.WideData() + from, to - from));
    return shown + (to < text.Length() ? "...\"" : "\"");
  };
  return {window(then), window(now)};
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
// they spell none, the reading of the first one in Windows-1252 (0x80-0x9F) or Latin-1.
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
    // A control character is named, never printed.
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const std::string shown =
        control ? std::string() : "\"" + bytes.substr(offset, index - offset) + "\" ";
    return "the bytes " + spelled + " spell " + shown + "(" + CodePointName(c) +
           ") in UTF-8: write " + EscapesOf(c);
  }
  const uint8_t byte = data[offset];
  if (byte < 0xA0) {
    // 0x80-0x9F are control characters in Latin-1, but quotes, dashes and the euro sign in
    // Windows-1252, which editors on Windows write: the file most likely is in that encoding.
    const UChar32 meant = Windows1252(byte);
    if (meant < 0) {
      return "the byte " + spelled +
             " is no UTF-8 character, nor a character of Windows-1252 (in Latin-1 it is the "
             "control character " +
             CodePointName(byte) +
             "); remove it, or write the character meant as its \\uXXXX "
             "escape";
    }
    std::string shown;
    AppendUtf8(shown, static_cast<char32_t>(meant));
    return "the byte " + spelled +
           " is no UTF-8 character; the file seems to be Windows-1252, where it is \"" + shown +
           "\" (" + CodePointName(meant) + "): write " + EscapesOf(meant);
  }
  std::string shown;
  AppendUtf8(shown, byte);
  return "the byte " + spelled + " is no UTF-8 character (in Latin-1 and Windows-1252 it is \"" +
         shown + "\", " + CodePointName(byte) + "): write the character as " +
         "its \\uXXXX escape, e.g. " + EscapesOf(byte);
}

std::string ByteAt(const std::string& bytes, int64_t offset) {
  return "0x" + Hex(static_cast<uint8_t>(bytes[static_cast<size_t>(offset)]), 2);
}

// ---------------------------------------------------------------------------------------------
// The files of a database.

// What a database's files are, from the library's rule of file names.
using Database = localization::detail::FoundDatabase;

// Sorts the file stems into databases as the library's rule reads file names.
std::map<std::string, Database> SortIntoDatabases(const std::vector<std::string>& stems) {
  return localization::detail::FindDatabases(stems);
}

// ---------------------------------------------------------------------------------------------
// One file, read by the parser with an observer.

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

namespace {

// ---------------------------------------------------------------------------------------------
// A database: its files for the locales asked for, their checks and the coverage.

// True when `text` holds a letter: a text without one (a number, a format such as {0}: {1})
// stays the same in every language, and is no text left untranslated.
bool HoldsLetter(const KQ_TString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    UChar32 c = text.UnitAt(i);
    if (U16_IS_LEAD(c) && i + 1 < text.Length() && U16_IS_TRAIL(text.UnitAt(i + 1))) {
      c = U16_GET_SUPPLEMENTARY(c, text.UnitAt(++i));
    }
    if (u_isalpha(c)) return true;
  }
  return false;
}

// The locale name that ICU makes of `name`; throws CheckInputError for one that it refuses.
std::string CanonicalLocale(const std::string& name) {
  const icu::Locale locale(name.c_str());
  if (locale.isBogus()) throw CheckInputError("unknown locale \"" + name + "\"");
  return locale.getName();
}

// What every unit of the check reads and none writes while units run: the files' contents, the
// options, and every file that the check reads, parsed before any unit starts.
struct CheckInput {
  const std::map<std::string, const std::string*>& contents;
  const CheckOptions& options;
  std::map<std::string, std::unique_ptr<ParsedFile>> parsed;
  const OutdatedTranslations* outdated = nullptr;  // nullptr: the history is not read

  const ParsedFile& Parsed(const std::string& name) const { return *parsed.at(name); }
};

// One database as the check goes through it: its locales, the files to check (suffix, file
// name), its base file and the findings of its base texts, which its translations compare with.
struct DatabasePlan {
  const Database* database = nullptr;
  std::vector<std::string> locales;
  std::vector<std::pair<std::string, std::string>> files;
  const ParsedFile* base = nullptr;
  std::map<KQ_TString, TextFindings> baseFindings;
  std::set<KQ_TString> baseSplitKeys;  // the keys meant by the split keys of the base file
  // The keys of its translation files (those checked) -> how many of the files carry each.
  std::map<KQ_TString, int32_t> carriedBy;
  int32_t translationFiles = 0;
  std::set<KQ_TString> splitTexts;     // base keys whose text split-text reports as cut in two
  std::set<KQ_TString> swallowedKeys;  // keys that a continued line of the base file took in
  std::vector<std::unique_ptr<ParsedFile>> contextFiles;  // translations read for their keys
};

// The numbers N of the "{N" of `text`: the arguments that a text asks for, read without ICU.
std::set<int32_t> NumbersIn(const KQ_TString& text) {
  std::set<int32_t> numbers;
  for (int32_t i = 0; i + 1 < text.Length(); ++i) {
    if (text.UnitAt(i) != u'{') continue;
    int32_t j = i + 1;
    int32_t n = 0;
    while (j < text.Length() && text.UnitAt(j) >= u'0' && text.UnitAt(j) <= u'9' && n < 100000) {
      n = n * 10 + (text.UnitAt(j++) - u'0');
    }
    if (j > i + 1) numbers.insert(n);
  }
  return numbers;
}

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

// One unit of the check: a database's base texts, one translation file, or one locale's
// coverage. A unit writes only its own findings (and, for the base texts, its plan's base
// findings) and holds its own ICU objects, so that units run on threads of their own.
class UnitChecker {
 public:
  explicit UnitChecker(const CheckInput& input)
      : mContents(input.contents), mOptions(input.options), mInput(input), mTexts(mFound) {}

  std::vector<Diagnostic>& Found() { return mFound; }

  // The checks of the base texts of `plan`, whose findings it keeps for the translations.
  void CheckBase(DatabasePlan& plan) {
    const ParsedFile* base = plan.base;
    const std::string baseLocale = CanonicalLocale(mOptions.baseLocale);
    for (const auto& [key, index] : base->lastEntry) {
      plan.baseFindings.emplace(key, mTexts.CheckBase(*base, base->entries[index], baseLocale));
    }
    for (const Entry& entry : base->entries) CheckKeyWhitespace(*base, entry, nullptr);
    plan.baseSplitKeys = std::move(mBaseSplitKeys);
    // Every translation file of the database, also those that --locale leaves unchecked, so
    // that what the other files tell does not depend on the locales asked for; those are read
    // here for their keys alone, their findings left out.
    std::vector<const ParsedFile*> translations;
    for (const auto& [suffix, name] : plan.database->translations) {
      auto parsed = mInput.parsed.find(name);
      if (parsed != mInput.parsed.end() && parsed->second != nullptr) {
        translations.push_back(parsed->second.get());
      } else {
        std::vector<Diagnostic> unreported;
        plan.contextFiles.push_back(ParseFile(name, *mContents.at(name), unreported));
        translations.push_back(plan.contextFiles.back().get());
      }
      for (const auto& [key, index] : translations.back()->lastEntry) ++plan.carriedBy[key];
    }
    plan.translationFiles = static_cast<int32_t>(translations.size());
    CheckContinuedEntries(*base, base, plan, &plan.swallowedKeys);
    CheckSplitTexts(*base, translations, plan);
  }

  // The checks of the translation file `name`, of locale suffix `suffix`, of `plan`.
  void CheckTranslation(const DatabasePlan& plan, const std::string& suffix,
                        const std::string& name) {
    const Database& database = *plan.database;
    const std::string baseName = database.name + kSuffix;
    const ParsedFile* base = plan.base;
    const std::map<KQ_TString, TextFindings>& baseFindings = plan.baseFindings;
    const ParsedFile* file = &mInput.Parsed(name);
    if (!database.hasBase && !database.meant.empty()) {
      const std::string meant = database.meant + name.substr(database.name.size());
      AddFileDiagnostic(name, CheckId::kOrphanFile,
                        "there is no base file " + baseName + " beside it, but there is " +
                            database.meant + kSuffix +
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
      const std::string meant = database.name + "_" + renamed + kSuffix;
      AddFileDiagnostic(
          name, CheckId::kMisnamedFile,
          "loading never reads this file: \"" + suffix.substr(0, 2) +
              "\" is Java's old code for the language that ICU and loading name \"" +
              renamed.substr(0, 2) + "\", so users of " + renamed +
              (mContents.count(meant) > 0 ? " get " + meant +
                                                " alone; move the texts that it lacks there "
                                                "and remove this file"
                                          : " get the base texts; rename the file " + meant));
    } else if (database.misnamed.count(suffix) > 0) {
      const std::string meant =
          database.name + "_" + icu::Locale(suffix.c_str()).getName() + kSuffix;
      AddFileDiagnostic(name, CheckId::kMisnamedFile,
                        "loading never reads this file: it builds the locale part of a file "
                        "name from ICU's name of the locale, and for the locale that \"" +
                            suffix + "\" names it reads " + meant + "; rename the file " + meant);
    }
    // Choice: a file without entries (empty, or comments alone) loses no text by being unread.
    if ((suffix == "en" || suffix == "en_US") && !file->entries.empty()) {
      AddFileDiagnostic(name, CheckId::kUnreadFile,
                        "for the locale en_US the library reads only the base file " + baseName +
                            ", never this one (" +
                            (suffix == "en" ? std::string("en_GB and en_US_POSIX do read it")
                                            : std::string("en_US_POSIX does read it")) +
                            "); put the texts for en_US in the base file");
    }
    const std::string fileLocale = CanonicalLocale(suffix);
    if (base != nullptr) {
      for (const Entry& entry : file->entries) CheckKeyWhitespace(*file, entry, base);
      CheckContinuedEntries(*file, base, plan);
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
        if (mSplitKeys.count(&entry) > 0 || file->splitOffLines.count(entry.at.line) > 0 ||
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
        if (IsLocaleData(plan, key) || plan.swallowedKeys.count(key) > 0) continue;
        Add(*file, entry, CheckId::kStaleKey,
            "\"" + Shown(key) + "\" is not in the base file " + baseName +
                ": no base text leads to it; remove it, or add it to the base file");
        continue;
      }
      const Entry& baseText = base->entries[baseEntry->second];
      if (const OutdatedTranslation* outdated = OutdatedOf(name, key)) {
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

  // The coverage of `locale` by the files of `plan`, which has a base file.
  Coverage CoverageOf(const DatabasePlan& plan, const std::string& locale) const {
    const Database& database = *plan.database;
    const ParsedFile& base = *plan.base;
    std::vector<const ParsedFile*> own;
    for (const std::string& name : OwnFileNames(database.name, locale)) {
      if (mContents.count(name) > 0) own.push_back(&mInput.Parsed(name));
    }
    Coverage coverage;
    coverage.database = database.name;
    coverage.locale = locale;
    coverage.keys = static_cast<int64_t>(base.lastEntry.size());
    std::set<KQ_TString> stale;
    for (const ParsedFile* file : own) {
      for (const auto& [key, index] : file->lastEntry) {
        if (base.lastEntry.count(key) == 0 && !IsLocaleData(plan, key)) stale.insert(key);
      }
    }
    for (const auto& [key, index] : base.lastEntry) {
      // The text the locale shows: the one of its file loaded last that has the key.
      const Entry* shown = nullptr;
      const ParsedFile* shownFile = nullptr;
      for (const ParsedFile* file : own) {
        auto it = file->lastEntry.find(key);
        if (it != file->lastEntry.end()) {
          shown = &file->entries[it->second];
          shownFile = file;
        }
      }
      const KQ_TString& baseText = base.entries[index].text;
      // Choice: a text cut by a stray byte counts as missing: the user sees a fragment of it, not
      // the translation (high-byte says where).
      if (shown == nullptr || shown->cut) {
        coverage.missingKeys.push_back(key);
      } else if (shown->text == baseText && HoldsLetter(baseText) && !shown->sameAsBase) {
        coverage.unchangedKeys.push_back(key);
      } else {
        ++coverage.translated;
        // An outdated translation still counts as translated.
        if (OutdatedOf(shownFile->name, key) != nullptr) coverage.outdatedKeys.push_back(key);
      }
    }
    coverage.outdated = static_cast<int64_t>(coverage.outdatedKeys.size());
    coverage.missing = static_cast<int64_t>(coverage.missingKeys.size());
    coverage.unchanged = static_cast<int64_t>(coverage.unchangedKeys.size());
    coverage.stale = static_cast<int64_t>(stale.size());
    return coverage;
  }

 private:
  // True when `key`, which the base file lacks, is a locale's own data (Slavic plural word lists
  // and the like) rather than a key that the base file dropped or a file's own slip. Choice: it
  // is when two translation files or more carry it, but fewer than half of them: a dropped key
  // stays in most of them, a slip stands in one.
  static bool IsLocaleData(const DatabasePlan& plan, const KQ_TString& key) {
    auto it = plan.carriedBy.find(key);
    const int32_t carriers = it == plan.carriedBy.end() ? 0 : it->second;
    return carriers >= 2 && 2 * carriers < plan.translationFiles;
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

  // swallowed-entry: a continued line of `file` that starts as an entry, where the database
  // shows that it was one: in a translation, a key of the base file that the file lacks; in the
  // base file, a key that a translation has and the base file lacks. Choice: in the base file,
  // with no such proof, a key with parts ('.' or '_') written "key = text" is a warning.
  // The keys that the base file swallows so go to `swallowed`, if given: their translations are
  // no stale keys.
  void CheckContinuedEntries(const ParsedFile& file, const ParsedFile* base,
                             const DatabasePlan& plan, std::set<KQ_TString>* swallowed = nullptr) {
    const bool inBase = &file == base;
    for (const Entry& entry : file.entries) {
      for (const ContinuedKey& continued : entry.continuedKeys) {
        const KQ_TString& key = continued.key;
        bool proof = false;
        if (inBase) {
          if (base->lastEntry.count(key) > 0) continue;
          proof = plan.carriedBy.count(key) > 0;
        } else {
          proof = base->lastEntry.count(key) > 0 && file.lastEntry.count(key) == 0;
        }
        bool parts = false;
        for (int32_t i = 0; i < key.Length(); ++i) {
          parts = parts || key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_';
        }
        if (!proof && !(inBase && parts && continued.spaced)) continue;
        if (inBase && swallowed != nullptr) swallowed->insert(key);
        const std::string where =
            inBase ? proof ? "the translations give \"" + Shown(key) + "\" a text of its own"
                           : "it reads like an entry of its own"
                   : "the base file has the key \"" + Shown(key) + "\", which this file then lacks";
        mSink.Report(CheckId::kSwallowedEntry, file.name, continued.at.line, continued.at.column,
                     entry.key,
                     "the line before ends in a backslash, so this line continues the text of \"" +
                         Shown(entry.key) + "\", and the user sees " + Quoted(entry.text, 60) +
                         "; " + where + "; remove the backslash at the end of the line before",
                     proof ? FindingGrade::kUsual : FindingGrade::kOther);
      }
    }
  }

  static bool HasParts(const KQ_TString& key) {
    for (int32_t i = 0; i < key.Length(); ++i) {
      if (key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_') return true;
    }
    return false;
  }

  // True when `entry` reads as a line of prose: its key a word of lowercase letters, a blank as
  // its separator, and a text of words.
  bool ReadsAsProse(const ParsedFile& file, const Entry& entry) const {
    const KQ_TString& key = entry.key;
    if (key.Length() == 0 || entry.text.Length() == 0) return false;
    for (int32_t i = 0; i < key.Length(); ++i) {
      if (key.UnitAt(i) < u'a' || key.UnitAt(i) > u'z') return false;
    }
    const char16_t first = entry.text.UnitAt(0);
    return SplitOf(file, entry).has_value() && first < 0x80 && std::isalpha(first);
  }

  // split-text: a base text that lost the backslash at the end of a line, whose next line became
  // an entry of its own: an entry right below another whose key no translation has, while the
  // translations of the entry above hold arguments that only the entry below has.
  void CheckSplitTexts(const ParsedFile& base, const std::vector<const ParsedFile*>& translations,
                       DatabasePlan& plan) {
    for (size_t i = 0; i + 1 < base.entries.size(); ++i) {
      const Entry& above = base.entries[i];
      const Entry& below = base.entries[i + 1];
      if (below.at.line != above.lastLine + 1 || plan.carriedBy.count(below.key) > 0) continue;
      if (above.cut || below.cut || base.lastEntry.at(above.key) != i) continue;
      const std::set<int32_t> ownNumbers = NumbersIn(above.text);
      const std::set<int32_t> belowNumbers = NumbersIn(below.text);
      const ParsedFile* proof = nullptr;
      for (const ParsedFile* translation : translations) {
        auto it = translation->lastEntry.find(above.key);
        if (it == translation->lastEntry.end()) continue;
        const std::set<int32_t> theirs = NumbersIn(translation->entries[it->second].text);
        bool extra = false;
        bool explained = true;
        for (int32_t n : theirs) {
          if (ownNumbers.count(n) > 0) continue;
          extra = true;
          explained = explained && belowNumbers.count(n) > 0;
        }
        if (extra && explained) {
          proof = translation;
          break;
        }
      }
      if (proof != nullptr) {
        plan.splitTexts.insert(above.key);
        mSink.Report(CheckId::kSplitText, base.name, below.at.line, below.at.column, below.key,
                     "this line reads as the key \"" + Shown(below.key) + "\" with the text " +
                         Quoted(below.text) +
                         ", which no translation has, while the translation of \"" +
                         Shown(above.key) + "\" in " + proof->name +
                         " holds its arguments: the text of the line above lost the backslash that "
                         "continued it here; end the line above in a backslash");
        continue;
      }
      // Choice: without arguments to prove it, a warning where the line reads as prose: a
      // lowercase word, a blank, then words (no '=' or ':'), below a key with parts that a
      // translation has.
      if (!ReadsAsProse(base, below) || !HasParts(above.key)) continue;
      bool carried = false;
      for (const ParsedFile* translation : translations) {
        carried = carried || translation->lastEntry.count(above.key) > 0;
      }
      if (!carried) continue;
      mSink.Report(
          CheckId::kSplitText, base.name, below.at.line, below.at.column, below.key,
          "this line reads as the key \"" + Shown(below.key) + "\" with the text " +
              Quoted(below.text) +
              ", which no translation has: it reads like the rest of the text above, which lost "
              "the backslash that continued it here; end the line above in a backslash",
          FindingGrade::kOther);
    }
  }

  // What the history says of the translation of `key` in `file`: nullptr when it is current, or
  // when the history was not read.
  const OutdatedTranslation* OutdatedOf(const std::string& file, const KQ_TString& key) const {
    if (mInput.outdated == nullptr) return nullptr;
    auto it = mInput.outdated->find(std::make_pair(file, key));
    return it == mInput.outdated->end() ? nullptr : &it->second;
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

  // How a blank after a key ends it: the blank, its place, and the start of the text as far as
  // it could go on a key.
  struct KeySplit {
    char blank = ' ';
    TextPosition at;
    KQ_TString word;    // the text's first run of letters, digits, '.', '_' and '-'
    char16_t next = 0;  // the first unit after the word and the blanks after it (0: none)
  };

  // The split of `entry`'s key by the blank after it, when no '=' or ':' follows the blanks.
  std::optional<KeySplit> SplitOf(const ParsedFile& file, const Entry& entry) const {
    if (entry.cut || entry.pieces.empty()) return std::nullopt;
    const std::string& bytes = *mContents.at(file.name);
    const auto keyEnd = static_cast<size_t>(entry.at.offset) + entry.key.Length();
    if (keyEnd >= bytes.size() || (bytes[keyEnd] != ' ' && bytes[keyEnd] != '\t')) {
      return std::nullopt;
    }
    KeySplit split;
    split.blank = bytes[keyEnd];
    split.at = entry.at;
    split.at.offset = static_cast<int64_t>(keyEnd);
    split.at.column += entry.key.Length();
    size_t i = keyEnd;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    if (i < bytes.size() && (bytes[i] == '=' || bytes[i] == ':')) return std::nullopt;
    const KQ_TString& text = entry.text;
    int32_t end = 0;
    while (end < text.Length()) {
      const char16_t c = text.UnitAt(end);
      if (c >= 0x80 || !(std::isalnum(c) || c == '.' || c == '_' || c == '-')) break;
      ++end;
    }
    split.word = KQ_TString(text.WideData(), end);
    while (end < text.Length() && (text.UnitAt(end) == u' ' || text.UnitAt(end) == u'\t')) ++end;
    if (end < text.Length()) split.next = text.UnitAt(end);
    return split;
  }

  // True when `entry`, a key that the base file lacks, is a key of the base file that a blank
  // cut in two: its key and the first word of its text, joined, are a key of the base file.
  bool JoinedKey(const ParsedFile& file, const Entry& entry, const ParsedFile* base) const {
    if (base == nullptr || base->lastEntry.count(entry.key) > 0) return false;
    const std::optional<KeySplit> split = SplitOf(file, entry);
    if (!split || split->word.Length() == 0) return false;
    KQ_TString joined = entry.key;
    joined.Append(split->word);
    return base->lastEntry.count(joined) > 0;
  }

  // key-whitespace: a blank that ends what looks like one key. Choice: it looks like one key
  // when (1) in a translation, the key is not in the base file but the key joined with the
  // first word of its text is; or (2) the key is no key of the base file, holds a '.' or '_'
  // (a key with parts), and its text starts with a word followed by '=' (or by ':' when the
  // split falls at a '.'), so that the author wrote a separator after what the library took for
  // the text. `key value`, with a blank or TAB as the separator, is left alone.
  void CheckKeyWhitespace(const ParsedFile& file, const Entry& entry, const ParsedFile* base) {
    const std::optional<KeySplit> split = SplitOf(file, entry);
    if (!split || split->word.Length() == 0) return;
    const KQ_TString& key = entry.key;
    const std::string blank = split->blank == '\t' ? "TAB" : "blank";
    const std::string read =
        "the library reads the key \"" + Shown(key) + "\" with the text " + Quoted(entry.text);
    if (JoinedKey(file, entry, base)) {
      mSplitKeys.insert(&entry);
      KQ_TString joined = key;
      joined.Append(split->word);
      AddAt(file, entry, split->at, CheckId::kKeyWhitespace,
            "the " + blank + " after \"" + Shown(key) + "\" ends the key: " + read +
                ", while the base file has the key \"" + Shown(joined) + "\"; remove the " + blank);
      return;
    }
    if (key.Length() == 0 || (base != nullptr && base->lastEntry.count(key) > 0)) return;
    bool parts = false;
    for (int32_t i = 0; i < key.Length(); ++i) {
      parts = parts || key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_';
    }
    const bool atDot = key.UnitAt(key.Length() - 1) == u'.' || split->word.UnitAt(0) == u'.';
    // A ':' after the word is often a text's own ("label\tTime: {0}"): only at a split dot.
    const bool separator = split->next == u'=' || (split->next == u':' && atDot);
    if (!parts || !separator) return;
    mSplitKeys.insert(&entry);
    if (base == nullptr) {
      KQ_TString joined = key;
      joined.Append(split->word);
      mBaseSplitKeys.insert(joined);
    }
    AddAt(file, entry, split->at, CheckId::kKeyWhitespace,
          "the " + blank + " after \"" + Shown(key) + "\" ends the key: " + read +
              ", which looks like the rest of the key and its separator; remove the " + blank +
              " (a key ends at the first blank, '=' or ':')");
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

  void AddFileDiagnostic(const std::string& file, CheckId check, std::string message) {
    mSink.ReportFile(check, file, std::move(message));
  }

  void Add(const ParsedFile& file, const Entry& entry, CheckId check, std::string message) {
    AddAt(file, entry, entry.at, check, std::move(message));
  }

  const std::map<std::string, const std::string*>& mContents;
  const CheckOptions& mOptions;
  const CheckInput& mInput;
  std::vector<Diagnostic> mFound;
  FindingSink mSink{mFound};
  TextChecker mTexts;                   // writes to mFound
  std::set<const Entry*> mSplitKeys;    // entries whose key key-whitespace reports as split
  std::set<KQ_TString> mBaseSplitKeys;  // the keys meant by the split keys of the base file
};

// True when the entry that `d` is about silences its check by a comment: the last entry of its
// file that starts on or before its line, if it has the key of `d`.
bool Ignored(const CheckInput& input, const Diagnostic& d) {
  if (!d.key) return false;
  auto file = input.parsed.find(d.file);
  if (file == input.parsed.end()) return false;
  const std::vector<Entry>& entries = file->second->entries;
  auto after = std::upper_bound(entries.begin(), entries.end(), d.line,
                                [](int64_t line, const Entry& e) { return line < e.at.line; });
  if (after == entries.begin()) return false;
  const Entry& entry = *(after - 1);
  return entry.key == *d.key &&
         std::find(entry.ignored.begin(), entry.ignored.end(), d.check.Id()) != entry.ignored.end();
}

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

std::vector<std::string> OwnFileNames(const std::string& database, const std::string& locale) {
  // The candidate files as loading names them, each once.
  std::vector<std::string> names;
  for (const std::string& part : localization::detail::CandidateParts(locale)) {
    std::string name = localization::detail::DatabaseFileName(database, part);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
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
    if (chosen.empty()) throw CheckInputError("no database found: no NAME.properties file", false);
  } else {
    for (const std::string& name : options.databases) {
      auto it = databases.find(name);
      if (it == databases.end()) throw CheckInputError("no database \"" + name + "\" found", false);
      if (std::find(chosen.begin(), chosen.end(), &it->second) == chosen.end()) {
        chosen.push_back(&it->second);
      }
    }
  }

  CheckReport report;
  OutdatedTranslations outdated;
  if (options.history) {
    std::vector<TranslationFile> translations;
    for (const Database* database : chosen) {
      if (!database->hasBase) continue;
      for (const auto& [suffix, file] : database->translations) {
        translations.push_back(TranslationFile{file, database->name + kSuffix, suffix});
      }
    }
    outdated = FindOutdatedTranslations(*options.history, files, translations);
    report.history = true;
  }

  // The plan of each database: its locales, the files to check, and every file to read.
  CheckInput input{contents, options, {}, options.history ? &outdated : nullptr};
  std::vector<DatabasePlan> plans;
  std::vector<std::string> toParse;  // in the order in which one job would first read them
  auto read = [&](const std::string& name) {
    if (input.parsed.emplace(name, nullptr).second) toParse.push_back(name);
  };
  for (const Database* database : chosen) {
    DatabasePlan plan;
    plan.database = database;
    if (options.locales.empty()) {
      for (const auto& [suffix, file] : database->translations) plan.locales.push_back(suffix);
    } else {
      for (const std::string& locale : options.locales) {
        plan.locales.push_back(CanonicalLocale(locale));
      }
    }
    // The translation files to check: all of them, or those that the locales asked for read.
    std::set<std::string> wantedNames;
    for (const std::string& locale : plan.locales) {
      for (std::string& name : OwnFileNames(database->name, locale)) {
        wantedNames.insert(std::move(name));
      }
    }
    for (const auto& [suffix, file] : database->translations) {
      bool wanted = options.locales.empty() || wantedNames.count(file) > 0;
      if (suffix == "en" || suffix == "en_US") {
        wanted = wanted ||
                 std::find(plan.locales.begin(), plan.locales.end(), suffix) != plan.locales.end();
      }
      if (wanted) plan.files.emplace_back(suffix, file);
    }
    // A misnamed file belongs to no locale: checked only when every file is.
    if (options.locales.empty()) {
      for (const auto& [suffix, file] : database->misnamed) plan.files.emplace_back(suffix, file);
    }
    if (database->hasBase) read(database->name + kSuffix);
    for (const auto& [suffix, file] : plan.files) read(file);
    if (database->hasBase) {
      for (const std::string& locale : plan.locales) {
        for (const std::string& name : OwnFileNames(database->name, locale)) {
          if (contents.count(name) > 0) read(name);
        }
      }
    }
    plans.push_back(std::move(plan));
  }

  // The units run in parallel, each into findings of its own; joined in the order of the units,
  // the findings come out as one job makes them, whatever the number of jobs. Choice: 0 jobs
  // (or fewer) is taken as one.
  const int32_t jobs = options.jobs;
  std::vector<std::vector<Diagnostic>> parseFound(toParse.size());
  ForEachInParallel(toParse.size(), jobs, [&](size_t, size_t i) {
    const std::string& name = toParse[i];
    input.parsed.at(name) = ParseFile(name, *contents.at(name), parseFound[i]);
  });
  for (DatabasePlan& plan : plans) {
    if (plan.database->hasBase) plan.base = &input.Parsed(plan.database->name + kSuffix);
  }
  std::vector<std::vector<Diagnostic>> baseFound(plans.size());
  ForEachInParallel(plans.size(), jobs, [&](size_t, size_t i) {
    if (plans[i].base == nullptr) return;
    UnitChecker unit(input);
    unit.CheckBase(plans[i]);
    baseFound[i] = std::move(unit.Found());
  });
  std::vector<std::pair<const DatabasePlan*, size_t>> fileUnits;  // (plan, index of its file)
  std::vector<std::pair<const DatabasePlan*, size_t>> localeUnits;
  for (const DatabasePlan& plan : plans) {
    for (size_t f = 0; f < plan.files.size(); ++f) fileUnits.emplace_back(&plan, f);
    if (plan.base == nullptr) continue;
    for (size_t l = 0; l < plan.locales.size(); ++l) localeUnits.emplace_back(&plan, l);
  }
  std::vector<std::vector<Diagnostic>> fileFound(fileUnits.size());
  ForEachInParallel(fileUnits.size(), jobs, [&](size_t, size_t i) {
    const auto& [plan, f] = fileUnits[i];
    UnitChecker unit(input);
    unit.CheckTranslation(*plan, plan->files[f].first, plan->files[f].second);
    fileFound[i] = std::move(unit.Found());
  });
  report.coverage.resize(localeUnits.size());
  ForEachInParallel(localeUnits.size(), jobs, [&](size_t, size_t i) {
    const auto& [plan, l] = localeUnits[i];
    report.coverage[i] = UnitChecker(input).CoverageOf(*plan, plan->locales[l]);
  });

  // The sources are checked against the chosen databases only: --db narrows the keys that a
  // source may use as well as those that it should.
  std::vector<std::vector<Diagnostic>> sourceFound(1);
  if (options.sources.given) {
    std::vector<CheckedBase> bases;
    for (const DatabasePlan& plan : plans)
      bases.push_back(CheckedBase{plan.database->name, plan.base});
    CheckSourceKeys(bases, options.sources, sourceFound[0]);
  }

  auto isDisabled = [&options](CheckId id) {
    return std::find(options.disabled.begin(), options.disabled.end(), id) !=
           options.disabled.end();
  };
  // A link that leads to no file: loading finds no file by that name.
  std::vector<std::vector<Diagnostic>> linkFound(1);
  for (const std::string& name : options.brokenLinks) {
    // Choice: without --db every such link counts, of a database that has files or not.
    const bool checked = options.databases.empty() ||
                         std::any_of(chosen.begin(), chosen.end(), [&name](const Database* d) {
                           return name == d->name + kSuffix ||
                                  name.compare(0, d->name.size() + 1, d->name + "_") == 0;
                         });
    if (!checked) continue;
    FindingSink(linkFound[0])
        .ReportFile(
            CheckId::kBrokenLink, name,
            "this name is a symbolic link that leads to no file (its target is missing, or the "
            "links "
            "loop): loading finds no file by this name and goes on as if it were absent; point the "
            "link at the file, or remove it");
  }

  for (auto* found : {&parseFound, &baseFound, &fileFound, &sourceFound, &linkFound}) {
    for (std::vector<Diagnostic>& unit : *found) {
      for (Diagnostic& d : unit) {
        // The bytes of a file that has its encoding verdict are told by the verdict.
        auto parsed = input.parsed.find(d.file);
        const bool told = d.check == CheckId::kHighByte && !isDisabled(CheckId::kEncoding) &&
                          parsed != input.parsed.end() && parsed->second != nullptr &&
                          parsed->second->encodingVerdict;
        if (!told && !isDisabled(d.check.Id()) && !Ignored(input, d)) {
          report.diagnostics.push_back(std::move(d));
        }
      }
    }
  }
  std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
                   });

  // The texts of the entries that findings are about, for reports that show them.
  std::map<std::string, const DatabasePlan*> planOf;
  std::set<std::string> baseFiles;
  for (const DatabasePlan& plan : plans) {
    if (plan.base != nullptr) baseFiles.insert(plan.base->name);
    for (const auto& [suffix, file] : plan.files) planOf.emplace(file, &plan);
  }
  for (const Diagnostic& d : report.diagnostics) {
    if (!d.key) continue;
    auto parsed = input.parsed.find(d.file);
    if (parsed == input.parsed.end() || !parsed->second) continue;
    const ParsedFile& file = *parsed->second;
    auto entry = file.lastEntry.find(*d.key);
    if (entry == file.lastEntry.end()) continue;
    EntryTexts texts;
    texts.text = file.entries[entry->second].text;
    texts.inBaseFile = baseFiles.count(d.file) > 0;
    auto plan = planOf.find(d.file);
    if (plan != planOf.end() && plan->second->base != nullptr) {
      const ParsedFile& base = *plan->second->base;
      auto baseEntry = base.lastEntry.find(*d.key);
      if (baseEntry != base.lastEntry.end()) texts.baseText = base.entries[baseEntry->second].text;
    }
    report.texts.emplace(std::make_pair(d.file, *d.key), std::move(texts));
  }
  return report;
}

FileSet ReadDatabaseFiles(const std::string& directory, std::vector<std::string>* brokenLinks) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw CheckInputError(directory + ": no such directory", false);
  }
  std::vector<std::string> names;
  fs::directory_iterator listing(directory, error);
  if (error) throw std::runtime_error("cannot list " + directory + ": " + error.message());
  for (; listing != fs::directory_iterator(); listing.increment(error)) {
    const fs::directory_entry& entry = *listing;
    const std::string name = entry.path().filename().string();
    if (name.size() <= sizeof kSuffix - 1 ||
        name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) != 0) {
      continue;
    }
    // Each entry's own error: a link that leads nowhere is that entry's, not the listing's.
    std::error_code own;
    if (entry.is_regular_file(own)) {
      names.push_back(name);
    } else if (own && entry.is_symlink(own) && brokenLinks != nullptr) {
      brokenLinks->push_back(name);
    }
  }
  if (error) throw std::runtime_error("cannot list " + directory + ": " + error.message());
  if (brokenLinks != nullptr) std::sort(brokenLinks->begin(), brokenLinks->end());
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
