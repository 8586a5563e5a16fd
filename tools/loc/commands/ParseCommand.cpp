// loc parse: the parser alone on one file. It takes the parser and its map from the internal
// library, so that translate and dump run the shared library's code.
#include "commands/ParseCommand.h"

#include <kqtypes/kqtypes.h>

#include <iostream>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "common/CommandSupport.h"
#include "common/TableOutput.h"

namespace loc_tool {

CLI::App* AddParseCommand(CLI::App& app, Options& options) {
  CLI::App* parse =
      app.add_subcommand("parse", "Print what the properties parser reads from FILE alone");
  parse->add_option("FILE", options.file, "Properties file")->required();
  parse->add_option("--format", options.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  return parse;
}

bool ReadPropertiesFile(const std::string& path, Table& table) {
  const KQ_TURL url = KQ_TURL::LocalToURL(FromUtf8(path));
  if (!KQ_TFileInfo::Exists(url)) {
    WriteError("cannot open " + path + ": no such file");
    return false;
  }
  localization::detail::TextMap map;
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // raises KQ_EIOError naming the file
    localization::detail::ParseProperties(file.Stream(), map);
  }
  map.ForEachInOrder(
      [&table](const KQ_TString& key, const KQ_TString& text) { table.emplace_back(key, text); });
  return true;
}

int RunParse(const Options& options) {
  // parse loads nothing, so a --db given with it is refused rather than ignored.
  if (!options.databases.empty()) throw UsageError("parse reads one file; --db does not apply");
  Table table;
  if (!ReadPropertiesFile(options.file, table)) return kFailure;
  WriteTable(std::cout, table, options.format);
  return kSuccess;
}

}  // namespace loc_tool
