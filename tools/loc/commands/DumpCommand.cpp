// loc dump: the table of the current locale, as the service's GetTexts gives it.
#include "commands/DumpCommand.h"

#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>

#include <iostream>

#include "commands/ServiceSetup.h"
#include "common/CommandSupport.h"
#include "common/TableOutput.h"

namespace loc_tool {

// The parser writes straight into `options`, which must therefore outlive the parse; RunDump reads
// the format and the strict flag from it afterwards.
CLI::App* AddDumpCommand(CLI::App& app, Options& options) {
  CLI::App* dump = app.add_subcommand("dump", "Print the table of the current locale");
  dump->add_option("--format", options.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  dump->add_flag("--strict", options.strict,
                 "Fail (exit 1) when a --db load found no file for the locale or failed");
  return dump;
}

int RunDump(const Setup& setup, const Options& options) {
  // Only the first locale counts, and with none given the default locale stays as it is.
  if (!setup.locales.empty()) SetDefaultLocale(setup.locales.front());
  const std::vector<std::string> problems = LoadDatabases(setup);
  // Without --strict the problems are dropped here and the table is still printed with status 0;
  // with it, each problem gets its error line and no table is written.
  if (options.strict && !problems.empty()) {
    for (const std::string& problem : problems) WriteError(problem);
    return kFailure;
  }
  const KQ_TDict texts = Loc::Instance().GetTexts();
  Table table;
  for (const auto& [key, text] : texts.AllEntries()) {
    // The dictionary's values are not typed as strings, so each is cast before it becomes a row.
    table.emplace_back(key, KQ_DYNAMIC_CAST(KQ_TString, text));
  }
  WriteTable(std::cout, table, options.format);
  return kSuccess;
}

}  // namespace loc_tool
