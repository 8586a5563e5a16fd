// loc escape: properties files in UTF-8 or another encoding into the library's format.
#include "commands/EscapeCommand.h"

#include <optional>

#include "commands/FileRewrite.h"
#include "common/CommandSupport.h"
#include "text/Encodings.h"
#include "text/PropertiesEscapes.h"
#include "text/PropertiesScanner.h"

namespace loc_tool {

CLI::App* AddEscapeCommand(CLI::App& app, Options& options) {
  CLI::App* escape = app.add_subcommand(
      "escape",
      "Turn properties files in UTF-8 (or --from-encoding) into the library's format (ASCII, "
      "\\u escapes)");
  AddRewriteOptions(*escape, options);
  escape->footer(kPlaceHelp);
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
    // A UTF-16 byte-order mark names its encoding, which no UTF-8 file starts with.
    const std::string from =
        encoding.empty() && Utf16Form(in) == "UTF-16" ? std::string("UTF-16") : encoding;
    if (from.empty()) return EscapeProperties(in, out, error, hexCase);
    std::string utf8;
    if (!DecodeToUtf8(in, from, utf8, error)) return false;
    // The byte-order mark, which ICU's UTF-16 converters keep as U+FEFF, is no character of the
    // file's first key.
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
    return EscapeProperties(utf8, out, error, hexCase);
  });
}

}  // namespace loc_tool
