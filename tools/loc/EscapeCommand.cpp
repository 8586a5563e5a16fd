// loc escape: UTF-8 properties files into the library's format.
#include "EscapeCommand.h"

#include "CommandSupport.h"
#include "FileRewrite.h"
#include "PropertiesEscapes.h"
#include "PropertiesScanner.h"

namespace loc_tool {

CLI::App* AddEscapeCommand(CLI::App& app, Options& options) {
  CLI::App* escape = app.add_subcommand(
      "escape", "Turn UTF-8 properties files into the library's format (ASCII, \\u escapes)");
  AddRewriteOptions(*escape, options);
  escape->footer(kPlaceHelp);
  return escape;
}

int RunEscape(const Options& options) { return RewriteFiles(options, EscapeProperties); }

}  // namespace loc_tool
