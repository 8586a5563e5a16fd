// loc escape: UTF-8 properties files into the library's format.
#include "EscapeCommand.h"

#include "CommandSupport.h"
#include "FileRewrite.h"
#include "PropertiesScanner.h"
#include "Utf8.h"

namespace loc_tool {

namespace {

// Appends text[pos, end) with every character U+0080 and above escaped.
void AppendEscaped(std::string& out, const std::string& text, size_t pos, size_t end) {
  char32_t c = 0;
  while (pos < end) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      out.push_back(text[pos++]);
    } else {
      DecodeUtf8(text, pos, c);  // the text was checked to be valid
      AppendCharEscape(out, c);
    }
  }
}

}  // namespace

bool EscapeProperties(const std::string& in, std::string& out, std::string& error) {
  if (!CheckUtf8(in, error)) return false;
  const std::string text = in.compare(0, 3, "\xEF\xBB\xBF") == 0 ? in.substr(3) : in;
  out.clear();
  out.reserve(text.size());
  for (const Segment& segment : ScanProperties(text)) {
    if (segment.region == Region::kKey) {
      for (size_t i = segment.begin; i < segment.end; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
          error = LocationOf(text, segment.begin) + "key \"" +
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
            out.append(text, pos, 2);
            pos += 2;
            continue;
          }
        }
        size_t next = pos + 1;
        while (next < segment.end && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
          ++next;
        }
        AppendEscaped(out, text, pos, next);
        pos = next;
      }
    } else {
      AppendEscaped(out, text, segment.begin, segment.end);
    }
  }
  return true;
}

CLI::App* AddEscapeCommand(CLI::App& app, Options& options) {
  CLI::App* escape = app.add_subcommand(
      "escape", "Turn UTF-8 properties files into the library's format (ASCII, \\u escapes)");
  AddRewriteOptions(*escape, options);
  return escape;
}

int RunEscape(const Options& options) { return RewriteFiles(options, EscapeProperties); }

}  // namespace loc_tool
