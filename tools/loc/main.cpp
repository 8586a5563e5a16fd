// loc: the command-line host of the localization library. It prints translated and formatted
// texts, the merged table of the current locale, and what the parser reads from one file.
#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TableOutput.h"
#include "TableProbe.h"
#include "TypedArguments.h"

// Internals, for the parse command alone: only the parser and its map are taken from the
// internal library, so that translate and dump run the shared library's code.
#include "PropertiesParser.h"
#include "TextMap.h"

namespace {

// A command line that cannot be run as given: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kFailure = 1;
constexpr int kUsage = 2;

struct Options {
  std::string dir;
  std::string root;
  std::string locale;
  std::vector<std::string> databases;
  int32_t debug = 0;
  std::string logPrefix;
  bool gmt = false;
  std::string key;
  std::vector<std::string> arguments;
  std::string format = "text";
  std::string file;
};

// Writes the tool's own error as one line on the standard error stream, after "loc: ".
void WriteError(const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::cerr << "loc: " << line << std::endl;
}

// A command-line text (UTF-8) as a KQ_TString.
KQ_TString FromUtf8(const std::string& text) {
  return KQ_TString(text.data(), static_cast<int32_t>(text.size()));
}

// Writes `table` on the standard output in `format`, "text" or "json".
void Write(const loc_tool::Table& table, const std::string& format) {
  if (format == "json") {
    loc_tool::WriteJson(std::cout, table);
  } else {
    loc_tool::WriteText(std::cout, table);
  }
}

// The typed arguments of translate; throws UsageError naming the first malformed one.
KQ_TArray ParseArguments(const std::vector<std::string>& arguments) {
  KQ_TArray array;
  for (const std::string& argument : arguments) {
    std::string error;
    std::optional<KQ_TAny> value = loc_tool::ParseTypedArgument(argument, error);
    if (!value) throw UsageError("malformed argument \"" + argument + "\": " + error);
    array.Append(*value);
  }
  return array;
}

// The settings of the service that the options give; an option not given leaves the
// library's default.
KQ_TDict ContextProperties(const CLI::App& app, const Options& options) {
  KQ_TDict properties;
  if (app.count("--dir") > 0) properties["dev.dat.locale"].SetObject(FromUtf8(options.dir));
  if (app.count("--root") > 0) properties["kq.client.root"].SetObject(FromUtf8(options.root));
  if (app.count("--debug") > 0) properties["loc.debug"].SetInt32(options.debug);
  if (app.count("--log-prefix") > 0) {
    properties["loc.log.prefix"].SetObject(FromUtf8(options.logPrefix));
  }
  return properties;
}

// Makes `name` ICU's default locale; throws UsageError for a name that ICU refuses.
void SetDefaultLocale(const std::string& name) {
  icu::Locale locale(name.c_str());
  if (locale.isBogus()) throw UsageError("unknown locale \"" + name + "\"");
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(locale, status);
  if (U_FAILURE(status)) {
    throw std::runtime_error("cannot make \"" + name +
                             "\" the default locale: " + u_errorName(status));
  }
}

// The parse command: the parser alone on one file. Returns the exit status. A file that cannot
// be opened or read to its end raises KQ_EIOError naming it, and nothing is printed.
int RunParse(const Options& options) {
  const KQ_TURL url = KQ_TURL::LocalToURL(FromUtf8(options.file));
  if (!KQ_TFileInfo::Exists(url)) {
    WriteError("cannot open " + options.file + ": no such file");
    return kFailure;
  }
  localization::detail::TextMap map;
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // raises KQ_EIOError naming the file
    localization::detail::ParseProperties(file.Stream(), map);
  }
  loc_tool::Table table;
  map.ForEachInOrder(
      [&table](const KQ_TString& key, const KQ_TString& text) { table.emplace_back(key, text); });
  Write(table, options.format);
  return 0;
}

// Parses the command line, sets up the service and runs the command; returns the exit status.
int Run(int argc, char** argv) {
  Options options;
  CLI::App app{"Translated texts from properties databases, through the localization library.",
               "loc"};
  app.set_version_flag("--version", std::string("loc ") + LOC_VERSION);
  app.require_subcommand(1);
  app.fallthrough();  // the options may also follow the command
  app.add_option("--dir", options.dir, "Directory of the properties files (dev.dat.locale)")
      ->type_name("DIR");
  app.add_option("--root", options.root, "Root whose dat/locale/ holds them (kq.client.root)")
      ->type_name("DIR");
  app.add_option("--locale", options.locale, "ICU default locale for the run, e.g. fr_FR")
      ->type_name("NAME");
  app.add_option("--db", options.databases, "Database to load; repeatable, loaded in order")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--debug", options.debug, "Debug level (loc.debug)")->type_name("N");
  app.add_option("--log-prefix", options.logPrefix, "Start of diagnostic lines (loc.log.prefix)");
  app.add_flag("--gmt", options.gmt, "Read the fields of time arguments as GMT");

  CLI::App* translate =
      app.add_subcommand("translate", "Print the text of KEY, formatted with the ARGs if any");
  translate->add_option("KEY", options.key, "Key of the text")->required();
  translate->add_option("ARG", options.arguments,
                        "Argument: a string, or str:, int:, uint:, int64:, uint64:, double: or "
                        "time:YYYY-MM-DDTHH:MM:SS with its value; the date of a time is "
                        "Gregorian, or Julian before 1582-10-15, as ICU's calendar reads it");

  CLI::App* dump = app.add_subcommand("dump", "Print the table of the current locale");
  dump->add_option("--format", options.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));

  CLI::App* parse =
      app.add_subcommand("parse", "Print what the properties parser reads from FILE alone");
  parse->add_option("FILE", options.file, "Properties file")->required();
  parse->add_option("--format", options.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    WriteError(e.what());
    return kUsage;
  }

  try {
    // Everything that can be refused is checked before anything is loaded.
    KQ_TArray arguments;
    if (translate->parsed()) arguments = ParseArguments(options.arguments);
    if (parse->parsed()) {
      // parse loads nothing, so a --db given with it is refused rather than ignored.
      if (!options.databases.empty()) throw UsageError("parse reads one file; --db does not apply");
      return RunParse(options);
    }
    if (app.count("--locale") > 0) SetDefaultLocale(options.locale);
    if (options.gmt) KQ_TTime::SetTimeZone(1);

    Loc& service = Loc::Instance();
    service.SetContextProperties(ContextProperties(app, options));
    // The copy that dump replays the loads on: taken before them, with the same settings.
    Loc probe(service);
    std::vector<KQ_TString> databases;
    for (const std::string& name : options.databases) databases.push_back(FromUtf8(name));
    for (const KQ_TString& name : databases) service.AddDatabase(name);

    if (translate->parsed()) {
      const KQ_TString key = FromUtf8(options.key);
      const KQ_TString text =
          arguments.Count() == 0 ? service.Translate(key) : service.Translate(key, arguments);
      text.Print(std::cout);
      std::cout << '\n';
    } else if (dump->parsed()) {
      loc_tool::Table table;
      for (const KQ_TString& key : loc_tool::ListedKeys(probe, databases)) {
        table.emplace_back(key, service.Translate(key));
      }
      Write(table, options.format);
    }
  } catch (const UsageError& e) {
    WriteError(e.what());
    return kUsage;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = kFailure;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {
    WriteError(e.what());
    return kFailure;
  }
  std::cout.flush();
  if (!std::cout) {
    WriteError("cannot write the standard output");
    return kFailure;
  }
  return status;
}
