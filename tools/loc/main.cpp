// loc: the command-line host of the localization library. It prints translated and formatted
// texts, the merged table of the current locale and what the parser reads from one file,
// converts and pseudo-localizes properties files for translators and testers, checks
// databases for their mistakes and coverage, and writes C++ accessors for a database's texts.
// This file wires the options and the commands; each command lives in files of its own.
#include <CLI/CLI.hpp>
#include <cctype>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands/CheckCommand.h"
#include "commands/DumpCommand.h"
#include "commands/EscapeCommand.h"
#include "commands/HeaderCommand.h"
#include "commands/ParseCommand.h"
#include "commands/PseudoCommand.h"
#include "commands/ServiceSetup.h"
#include "commands/TranslateCommand.h"
#include "commands/UnescapeCommand.h"
#include "common/CommandSupport.h"
#include "common/Options.h"

namespace {

using loc_tool::kFailure;
using loc_tool::kHelpPointer;
using loc_tool::kUsage;
using loc_tool::UsageError;

// A usage error of the command line parser, restated as what was wrong. CLI11 names extra
// arguments without saying whether the first was meant for a command or an option.
std::string DescribeParseError(const CLI::ParseError& error, const CLI::App& app,
                               const std::vector<std::string>& commands) {
  if (app.get_subcommands().empty()) {
    const std::vector<std::string> extras = app.remaining();
    for (const std::string& extra : extras) {
      if (extra.empty() || extra[0] == '-') continue;
      std::string names;
      for (const std::string& command : commands) names += (names.empty() ? "" : ", ") + command;
      return "unknown command \"" + extra + "\"; the commands are " + names;
    }
  }
  for (const std::string& extra : app.remaining(true)) {
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + extra;
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) && !app.remaining(true).empty()) {
    return "unexpected argument \"" + app.remaining(true).front() + "\"";
  }
  if (app.get_subcommands().empty() && dynamic_cast<const CLI::RequiredError*>(&error)) {
    return "no command given";
  }
  return error.what();
}

// The help in the words of the manual page it becomes: a value by its name (PERCENT) or its set of
// words ({text,json}, which the completion offers), not CLI11's type and validator
// ("TEXT:{text,json}", "INT in [0 - 1000]"), and a positional argument by its name alone (not
// "KEY TEXT REQUIRED").
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0) return "";
    std::string out;
    if (!option->get_positional()) {
      std::string type = option->get_type_name();
      if (type.empty()) return "";  // a flag
      const size_t set = type.find('{');
      type = set == std::string::npos ? type.substr(0, type.find(':'))
                                      : type.substr(set, type.find('}', set) + 1 - set);
      if (type == "TEXT" || type == "INT" || type == "UINT" || type == "FLOAT" ||
          type == "NUMBER" || type == "BOOLEAN") {
        type = option->get_single_name();  // CLI11's generic type: the option's own name instead
        for (char& c : type) c = c == '-' ? '_' : static_cast<char>(std::toupper(c));
      }
      out = " " + type;
    }
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
    return out;
  }
};

// Parses the command line and runs the command; returns the exit status.
int Run(int argc, char** argv) {
  loc_tool::Options options;
  CLI::App app{"Translated texts from properties databases, through the localization library.",
               "loc"};
  app.formatter(std::make_shared<HelpFormatter>());  // before the commands, which inherit it
  app.set_version_flag("--version", std::string("loc ") + LOC_VERSION);
  app.require_subcommand(1);
  app.fallthrough();  // the options may also follow the command
  CLI::Option* dir =
      app.add_option("--dir", options.dir, "Directory of the properties files (dev.dat.locale)")
          ->type_name("DIR");
  CLI::Option* root =
      app.add_option("--root", options.root, "Root whose dat/locale/ holds them (kq.client.root)")
          ->type_name("DIR");
  CLI::Option* locale =
      app.add_option("--locale", options.locale,
                     "ICU default locale for the run, e.g. fr_FR; for pseudo, en_XA or ar_XB")
          ->type_name("NAME");
  app.add_option("--db", options.databases, "Database to load; repeatable, loaded in order")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  CLI::Option* debug =
      app.add_option("--debug", options.debug, "Debug level (loc.debug)")
          ->type_name("N")
          ->check(CLI::Validator(
              [](std::string& value) {
                return value.rfind('-', 0) == 0 ? "a negative level is refused" : std::string();
              },
              ""));
  CLI::Option* logPrefix = app.add_option("--log-prefix", options.logPrefix,
                                          "Start of diagnostic lines (loc.log.prefix)");
  app.add_flag("--gmt", options.gmt, "Read the fields of time arguments as GMT");

  CLI::App* translate = loc_tool::AddTranslateCommand(app, options);
  CLI::App* dump = loc_tool::AddDumpCommand(app, options);
  CLI::App* parse = loc_tool::AddParseCommand(app, options);
  CLI::App* escape = loc_tool::AddEscapeCommand(app, options);
  CLI::App* unescape = loc_tool::AddUnescapeCommand(app, options);
  CLI::App* pseudo = loc_tool::AddPseudoCommand(app, options);
  CLI::App* check = loc_tool::AddCheckCommand(app, options);
  CLI::App* header = loc_tool::AddHeaderCommand(app, options);
  std::vector<std::string> commands;
  for (const CLI::App* command : app.get_subcommands({})) commands.push_back(command->get_name());

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    loc_tool::WriteError(DescribeParseError(e, app, commands) + kHelpPointer);
    return kUsage;
  }
  options.hasDir = dir->count() > 0;
  options.hasRoot = root->count() > 0;
  options.hasLocale = locale->count() > 0;
  options.hasDebug = debug->count() > 0;
  options.hasLogPrefix = logPrefix->count() > 0;
  options.hasExpand = pseudo->count("--expand") > 0;

  try {
    // Everything that can be refused is checked before anything is loaded or written; the set-up
    // is resolved once, for every command that takes it.
    const loc_tool::Setup setup = loc_tool::ResolveSetup(options);
    if (translate->parsed()) return loc_tool::RunTranslate(setup, options);
    if (dump->parsed()) return loc_tool::RunDump(setup, options);
    if (parse->parsed()) return loc_tool::RunParse(options);
    if (escape->parsed()) return loc_tool::RunEscape(options);
    if (unescape->parsed()) return loc_tool::RunUnescape(options);
    if (pseudo->parsed()) return loc_tool::RunPseudo(setup, options);
    if (check->parsed()) return loc_tool::RunCheck(setup, options, std::cout);
    if (header->parsed()) return loc_tool::RunHeader(setup, options);
  } catch (const UsageError& e) {
    loc_tool::WriteError(std::string(e.what()) + (e.PointToHelp() ? kHelpPointer : ""));
    return kUsage;
  }
  return kFailure;  // CLI11 requires one command, so none is left unhandled
}

}  // namespace

int main(int argc, char** argv) {
  int status = kFailure;
  try {
    status = Run(argc, argv);
  } catch (const std::exception& e) {
    loc_tool::WriteError(e.what());
    return kFailure;
  }
  std::cout.flush();
  if (!std::cout) {
    loc_tool::WriteError("cannot write the standard output");
    return kFailure;
  }
  return status;
}
