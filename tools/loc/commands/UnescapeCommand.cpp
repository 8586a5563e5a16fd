// loc unescape: \u escapes into UTF-8.
#include "commands/UnescapeCommand.h"

#include "commands/FileRewrite.h"
#include "text/PropertiesEscapes.h"
#include "text/PropertiesScanner.h"

namespace loc_tool {

// Shares its file and output options with the other rewriting commands through AddRewriteOptions.
CLI::App* AddUnescapeCommand(CLI::App& app, Options& options) {
  CLI::App* unescape = app.add_subcommand(
      "unescape", "Turn the \\u escapes of properties files into UTF-8, for reading and editing");
  AddRewriteOptions(*unescape, options);
  unescape->footer(kPlaceHelp);
  return unescape;
}

// RewriteFiles handles the files and output options; UnescapeProperties is passed in as the
// conversion to apply.
int RunUnescape(const Options& options) { return RewriteFiles(options, UnescapeProperties); }

}  // namespace loc_tool
