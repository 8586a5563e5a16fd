// loc escape: UTF-8 properties files into the library's format.
#include "EscapeCommand.h"

#include "CommandSupport.h"
#include "Encodings.h"
#include "FileRewrite.h"
#include "PropertiesScanner.h"
#include "Utf8.h"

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
        AppendEscaped(out, text, pos, next, newCase);
        pos = next;
      }
    } else {
      AppendEscaped(out, text, segment.begin, segment.end, newCase);
    }
  }
  return true;
}

CLI::App* AddEscapeCommand(CLI::App& app, Options& options) {
  CLI::App* escape = app.add_subcommand(
      "escape",
      "Turn properties files in UTF-8 (or --from-encoding) into the library's format (ASCII, "
      "\\u escapes)");
  AddRewriteOptions(*escape, options);
  escape
      ->add_option("--from-encoding", options.fromEncoding,
                   "Read each FILE in encoding NAME, any that ICU converts (ISO-8859-1, "
                   "windows-1252, Shift_JIS...), instead of UTF-8")
      ->type_name("NAME")
      ->check(CLI::Validator(
          [](std::string& name) {
            return IsKnownEncoding(name) ? std::string()
                                         : "no encoding \"" + name + "\" is known to ICU";
          },
          ""));
  escape
      ->add_option("--hex-case", options.hexCase,
                   "Case of the hex digits of new escapes; without it, the case that most of "
                   "FILE's escapes use (lower where none or as many use each)")
      ->check(CLI::IsMember({"upper", "lower"}));
  return escape;
}

int RunEscape(const Options& options) {
  const std::string& encoding = options.fromEncoding;  // checked by the command line parser
  std::optional<HexCase> hexCase;
  if (!options.hexCase.empty()) {
    hexCase = options.hexCase == "upper" ? HexCase::kUpper : HexCase::kLower;
  }
  return RewriteFiles(options, [&](const std::string& in, std::string& out, std::string& error) {
    if (encoding.empty()) return EscapeProperties(in, out, error, hexCase);
    std::string utf8;
    return DecodeToUtf8(in, encoding, utf8, error) && EscapeProperties(utf8, out, error, hexCase);
  });
}

}  // namespace loc_tool
