// The pieces of loc check's messages.
#include "check/Messages.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>

#include "common/TableOutput.h"
#include "text/Encodings.h"
#include "text/Utf8.h"

namespace loc_tool {

// The units [from, Length()) of a key or text as one line of UTF-8 for a message: DisplayText.
std::string Shown(const KQ_TString& text, int32_t from) {
  if (from == 0) return DisplayText(text);
  return DisplayText(KQ_TString(text.WideData() + from, text.Length() - from));
}

// `text` in double quotes, cut to its last `keep` characters (after "...") when longer.
std::string Quoted(const KQ_TString& text, int32_t keep) {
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

}  // namespace loc_tool
