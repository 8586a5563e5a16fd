// The regions of a properties text, by the rules of the library's parser.
#include "text/PropertiesScanner.h"

#include <algorithm>

#include "text/Utf8.h"

namespace loc_tool {

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<Segment> ScanProperties(const std::string& text) {
  std::vector<Segment> segments;
  const size_t n = text.size();
  size_t pos = 0;
  // Empty ranges are dropped, so "=x" yields no kKey segment and "a=" no kText; the segments still
  // join up because each begins where the last one stopped.
  const auto add = [&segments](Region region, size_t begin, size_t end) {
    if (end > begin) segments.push_back({region, begin, end});
  };
  // Each pass moves pos forward: after the layout, text[pos] is a comment sign, a key byte or a
  // separator, and one of the steps below consumes it.
  while (pos < n) {
    size_t start = pos;
    while (pos < n && (IsLineEnd(text[pos]) || IsBlank(text[pos]))) ++pos;
    add(Region::kLayout, start, pos);
    if (pos == n) break;
    if (text[pos] == '#' || text[pos] == '!') {
      start = pos;
      while (pos < n && !IsLineEnd(text[pos])) ++pos;
      add(Region::kComment, start, pos);
      continue;
    }
    start = pos;
    // A backslash has no special meaning here, so the key of "a\=b" ends before the '='.
    while (pos < n && text[pos] != '=' && text[pos] != ':' && !IsBlank(text[pos]) &&
           !IsLineEnd(text[pos])) {
      ++pos;
    }
    add(Region::kKey, start, pos);
    start = pos;
    while (pos < n && IsBlank(text[pos])) ++pos;
    // At most one separator is taken: in "a = =b" the text is "=b".
    if (pos < n && (text[pos] == '=' || text[pos] == ':')) ++pos;
    while (pos < n && IsBlank(text[pos])) ++pos;
    add(Region::kLayout, start, pos);
    start = pos;
    while (pos < n && !IsLineEnd(text[pos])) {
      // EscapeEnd steps over an escaped line end, which keeps a continued line in the same kText
      // segment instead of starting a new key.
      pos = text[pos] == '\\' ? EscapeEnd(text, pos, n) : pos + 1;
    }
    add(Region::kText, start, pos);
  }
  return segments;
}

size_t EscapeEnd(const std::string& text, size_t pos, size_t end) {
  if (pos + 1 >= end) return end;  // a backslash at the end
  if (text[pos + 1] == 'u') {
    size_t digits = pos + 2;
    while (digits < end && text[digits] == 'u') ++digits;
    return std::min(digits + 4, end);
  }
  if (text[pos + 1] == '\r' && pos + 2 < end && text[pos + 2] == '\n') return pos + 3;
  return pos + 2;  // an escape, or a continuation by LF or CR
}

void LineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    // The CR of a CR LF is passed over, so the pair counts once, at its LF.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  // In "a\nbc", offset 3 has lineStart 2 and so column 2.
  column = std::min(offset, text.size()) - lineStart + 1;
}

std::string LocationOf(const std::string& text, size_t offset) {
  size_t line = 0;
  size_t column = 0;
  LineAndColumn(text, offset, line, column);
  return std::to_string(line) + ":" + std::to_string(column) + ": ";
}

bool CheckUtf8(const std::string& text, std::string& error) {
  size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size() && DecodeUtf8(text, pos, c)) {
  }
  if (pos == text.size()) return true;
  static const char kHex[] = "0123456789abcdef";
  // Unsigned, so that byte >> 4 stays within 0 to 15 as an index into kHex.
  const auto byte = static_cast<unsigned char>(text[pos]);
  error =
      LocationOf(text, pos) + "invalid UTF-8 (byte 0x" + kHex[byte >> 4] + kHex[byte & 0xF] + ")";
  return false;
}

}  // namespace loc_tool
