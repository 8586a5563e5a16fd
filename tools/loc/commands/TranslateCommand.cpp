// loc translate: the text of one key, formatted with typed arguments.
#include "commands/TranslateCommand.h"

#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "MessageFormatting.h"
#include "commands/ServiceSetup.h"
#include "common/CommandSupport.h"
#include "common/TableOutput.h"
#include "text/TypedArguments.h"

namespace loc_tool {

namespace {

// The typed arguments; throws UsageError naming the first malformed one, and warns of every
// argument whose prefix looks like a type but is none.
KQ_TArray ParseArguments(const std::vector<std::string>& arguments) {
  // Arguments are appended in command-line order, which is what the numbered placeholders of a
  // text refer to.
  KQ_TArray array;
  for (const std::string& argument : arguments) {
    std::string error;
    std::optional<KQ_TAny> value = ParseTypedArgument(argument, error);
    if (!value) throw UsageError("malformed argument \"" + argument + "\": " + error);
    // Asked only once the argument has parsed: an unknown prefix is no error, the whole argument
    // stays a string, and the warning points out a likely typing mistake.
    const std::string prefix = TypeLikePrefix(argument);
    if (!prefix.empty()) {
      WriteWarning("argument \"" + argument + "\" is a string: " + prefix +
                   " is no type prefix (the prefixes are " + kTypePrefixes + ")");
    }
    array.Append(*value);
  }
  return array;
}

}  // namespace

// Only declares the command and binds its values to `options`; RunTranslate does the work after
// parsing. KEY is declared before ARG because positionals are filled in order of declaration: the
// first word is the key, the rest are arguments.
CLI::App* AddTranslateCommand(CLI::App& app, Options& options) {
  CLI::App* translate =
      app.add_subcommand("translate", "Print the text of KEY, formatted with the ARGs if any");
  translate->add_option("KEY", options.key, "Key of the text")->required();
  translate->add_option("ARG", options.arguments,
                        "Argument: a string, or str:, int:, uint:, int64:, uint64:, double: or "
                        "time:YYYY-MM-DDTHH:MM:SS with its value; the date of a time is "
                        "Gregorian, or Julian before 1582-10-15, as ICU's calendar reads it");
  translate->add_flag("--strict", options.strict,
                      "Fail (exit 1) when a --db load found no file or failed, when KEY has no "
                      "text, or when the text cannot be formatted with the ARGs");
  return translate;
}

// The order of steps matters. Arguments are parsed first, so a malformed one ends the command
// before any database is loaded. The default locale comes next, because LoadDatabases loads for
// the locale current at that time. Only the first of the set-up's locales is used.
int RunTranslate(const Setup& setup, const Options& options) {
  const KQ_TArray arguments = ParseArguments(options.arguments);
  if (!setup.locales.empty()) SetDefaultLocale(setup.locales.front());
  if (options.gmt) KQ_TTime::SetTimeZone(1);
  const std::vector<std::string> problems = LoadDatabases(setup);

  const Loc& service = Loc::Instance();
  const KQ_TString key = FromUtf8(options.key);
  bool failed = false;
  // Load problems are printed only with --strict. Every problem and a missing key are reported
  // before the command gives up, so one run shows them all, and nothing reaches the standard
  // output.
  if (options.strict) {
    for (const std::string& problem : problems) WriteError(problem);
    failed = !problems.empty();
    if (!service.GetTexts().Contains(key)) {
      WriteError("no text for key \"" + options.key + "\" in locale " +
                 icu::Locale::getDefault().getName());
      failed = true;
    }
  }
  if (failed) return kFailure;

  const KQ_TString pattern = service.Translate(key);
  // Formatted as Translate(key, arguments) formats it, with ICU's answer whether it could.
  bool formatted = false;
  // Without arguments the text is printed as stored, so its placeholders stay visible. `formatted`
  // then remains false, which is why the check below also asks for the argument count.
  const KQ_TString text = arguments.Count() == 0
                              ? pattern
                              : localization::detail::FormatMessage(
                                    pattern, arguments, icu::Locale::getDefault(), &formatted);
  if (arguments.Count() > 0 && !formatted) {
    // Where a number was given typed, the untyped number is not the cause: say what else is.
    const bool typedNumber =
        std::any_of(options.arguments.begin(), options.arguments.end(), [](const std::string& a) {
          // rfind with position 0 matches only at the start: "int:5" counts as a typed number,
          // "str:int:5" does not.
          for (const char* prefix : {"int:", "uint:", "int64:", "uint64:", "double:"}) {
            if (a.rfind(prefix, 0) == 0) return true;
          }
          return false;
        });
    const std::string message =
        "the text of \"" + options.key + "\" could not be formatted with these arguments " +
        (typedNumber ? "(compare their number and order with the text's placeholders: each "
                       "{N} needs an argument, a date one time:, a select one str:)"
                     : "(a number needs int: or double:)");
    // With --strict a formatting failure prints no text at all; otherwise it is a warning, and
    // whatever FormatMessage returned is still printed with status 0.
    if (options.strict) {
      WriteError(message);
      return kFailure;
    }
    WriteWarning(message);
  }
  std::cout << ToUtf8(text) << '\n';
  return kSuccess;
}

}  // namespace loc_tool
