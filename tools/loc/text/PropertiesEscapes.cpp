// escape and unescape of properties text, by the regions that the scanner finds.
#include "text/PropertiesEscapes.h"

#include "text/Encodings.h"
#include "text/PropertiesScanner.h"
#include "text/Utf8.h"

namespace loc_tool {

namespace {

// Appends text[pos, end) with every character U+0080 and above escaped.
void AppendEscaped(std::string& out, const std::string& text, size_t pos, size_t end,
                   HexCase hexCase) {
  char32_t c = 0;
  while (pos < end) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      out.push_back(text[pos++]);
    } else {
      DecodeUtf8(text, pos, c);  // the text was checked to be valid
      AppendCharEscape(out, c, hexCase);
    }
  }
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Counts the escape "\uXXXX" at text[pos] (before `end`) as upper or lower case, if it is one
// whose letters all share a case; returns the length of the escape, 0 when there is none.
size_t CountEscape(const std::string& text, size_t pos, size_t end, int& upper, int& lower) {
  if (pos + 6 > end || text[pos] != '\\' || text[pos + 1] != 'u') return 0;
  bool hasUpper = false;
  bool hasLower = false;
  for (size_t i = pos + 2; i < pos + 6; ++i) {
    if (!IsHexDigit(text[i])) return 0;
    hasUpper = hasUpper || (text[i] >= 'A' && text[i] <= 'F');
    hasLower = hasLower || (text[i] >= 'a' && text[i] <= 'f');
  }
  if (hasUpper && !hasLower) ++upper;
  if (hasLower && !hasUpper) ++lower;
  return 6;
}

}  // namespace

HexCase HexCaseOf(const std::string& text) {
  int upper = 0;
  int lower = 0;
  for (const Segment& segment : ScanProperties(text)) {
    if (segment.region == Region::kComment) {
      for (size_t pos = segment.begin; pos < segment.end; ++pos) {
        CountEscape(text, pos, segment.end, upper, lower);
      }
    } else if (segment.region == Region::kText) {
      // In a text a backslash escapes the character after it, so "\\u00E9" is no escape.
      for (size_t pos = segment.begin; pos < segment.end;) {
        const size_t length = CountEscape(text, pos, segment.end, upper, lower);
        pos += length > 0 ? length : text[pos] == '\\' ? 2 : 1;
      }
    }
  }
  return upper > lower ? HexCase::kUpper : HexCase::kLower;
}

bool EscapeProperties(const std::string& in, std::string& out, std::string& error,
                      std::optional<HexCase> hexCase) {
  if (!CheckUtf8(in, error)) {
    error += LooksLikeWindows1252(in)
                 ? "; the file looks like windows-1252 text: read it with --from-encoding "
                   "windows-1252"
                 : "; for a file in another encoding, name it with --from-encoding";
    return false;
  }
  const HexCase newCase = hexCase ? *hexCase : HexCaseOf(in);
  const std::string text = in.compare(0, 3, "\xEF\xBB\xBF") == 0 ? in.substr(3) : in;
  out.clear();
  out.reserve(text.size());
  for (const Segment& segment : ScanProperties(text)) {
    if (segment.region == Region::kKey) {
      for (size_t i = segment.begin; i < segment.end; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
          // The place in the file as it was, its byte-order mark included, as check counts it.
          error = LocationOf(in, segment.begin + (in.size() - text.size())) + "key \"" +
                  text.substr(segment.begin, segment.end - segment.begin) +
                  "\" holds a character outside ASCII, and keys take no escapes";
          return false;
        }
      }
      out.append(text, segment.begin, segment.end - segment.begin);
    } else if (segment.region == Region::kText) {
      for (size_t pos = segment.begin; pos < segment.end;) {
        if (text[pos] == '\\' && pos + 1 < segment.end) {
          if (static_cast<unsigned char>(text[pos + 1]) >= 0x80) {
            // "\é" stands for "é" in the text: the escape of the character alone says the same,
            // where the backslash before it would escape the backslash of "\u".
            ++pos;
          } else {
            // An escape stays as it is; a character that the four positions of a short "\u"
            // cut is escaped whole.
            size_t next = EscapeEnd(text, pos, segment.end);
            while (next < segment.end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
              ++next;
            }
            AppendEscaped(out, text, pos, next, newCase);
            pos = next;
            continue;
          }
        }
        size_t next = pos + 1;
        while (next < segment.end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
          ++next;
        }
        AppendEscaped(out, text, pos, next, newCase);
        pos = next;
      }
    } else {
      AppendEscaped(out, text, segment.begin, segment.end, newCase);
    }
  }
  return true;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The unit of a \u escape at text[pos] (a backslash, one or more 'u', four hex digits) before
// `end`; sets `next` past it. False when text[pos] starts no such escape.
bool ReadUnitEscape(const std::string& text, size_t pos, size_t end, char16_t& unit, size_t& next) {
  if (pos + 1 >= end || text[pos] != '\\' || text[pos + 1] != 'u') return false;
  size_t digits = pos + 1;
  while (digits < end && text[digits] == 'u') ++digits;
  if (digits + 4 > end) return false;
  unsigned value = 0;
  for (size_t i = digits; i < digits + 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  unit = static_cast<char16_t>(value);
  next = digits + 4;
  return true;
}

// If text[pos] starts an escape of a character that escape gives back exactly, appends that
// character in UTF-8, moves `pos` past the escape (or the pair) and returns true.
bool AppendUnescaped(std::string& out, const std::string& text, size_t& pos, size_t end) {
  char16_t unit = 0;
  size_t next = 0;
  if (!ReadUnitEscape(text, pos, end, unit, next)) return false;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    char16_t low = 0;
    size_t after = 0;
    if (!ReadUnitEscape(text, next, end, low, after) || low < 0xDC00 || low > 0xDFFF) {
      return false;
    }
    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    pos = after;
    return true;
  }
  // Below U+00A0 lie the controls (and ASCII, which needs no escape); U+FEFF at the start of a
  // file would be taken for a byte-order mark and dropped.
  if (unit < 0xA0 || (unit >= 0xDC00 && unit <= 0xDFFF) || unit == 0xFEFF) return false;
  AppendUtf8(out, unit);
  pos = next;
  return true;
}

}  // namespace

bool UnescapeProperties(const std::string& in, std::string& out, std::string& error) {
  if (!CheckUtf8(in, error)) return false;
  out.clear();
  out.reserve(in.size());
  for (const Segment& segment : ScanProperties(in)) {
    const size_t end = segment.end;
    if (segment.region == Region::kComment) {
      // A comment reads no escapes: every "\u" in it counts, whatever stands before it.
      for (size_t pos = segment.begin; pos < end;) {
        if (!AppendUnescaped(out, in, pos, end)) out.push_back(in[pos++]);
      }
    } else if (segment.region == Region::kText) {
      // In a text a backslash escapes the character after it, so "\\u00e9" is no \u escape.
      // A \u escape that stays takes its four positions with it, as the parser reads them.
      for (size_t pos = segment.begin; pos < end;) {
        if (AppendUnescaped(out, in, pos, end)) continue;
        const size_t next = in[pos] == '\\' ? EscapeEnd(in, pos, end) : pos + 1;
        out.append(in, pos, next - pos);
        pos = next;
      }
    } else {
      out.append(in, segment.begin, end - segment.begin);
    }
  }
  return true;
}

}  // namespace loc_tool
