// loc unescape: \u escapes into UTF-8.
#include "UnescapeCommand.h"

#include "FileRewrite.h"
#include "PropertiesScanner.h"
#include "Utf8.h"

namespace loc_tool {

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
      for (size_t pos = segment.begin; pos < end;) {
        if (AppendUnescaped(out, in, pos, end)) continue;
        const size_t length = in[pos] == '\\' && pos + 1 < end ? 2 : 1;
        out.append(in, pos, length);
        pos += length;
      }
    } else {
      out.append(in, segment.begin, end - segment.begin);
    }
  }
  return true;
}

CLI::App* AddUnescapeCommand(CLI::App& app, Options& options) {
  CLI::App* unescape = app.add_subcommand(
      "unescape", "Turn the \\u escapes of properties files into UTF-8, for reading and editing");
  AddRewriteOptions(*unescape, options);
  return unescape;
}

int RunUnescape(const Options& options) { return RewriteFiles(options, UnescapeProperties); }

}  // namespace loc_tool
