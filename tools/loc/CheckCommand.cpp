// The check command of loc: options, the choice of the directory, the text and JSON reports.
#include "CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "PropertiesScanner.h"
#include "SourceCommand.h"
#include "TableOutput.h"

namespace loc_tool {

namespace {

// Only exactly 1 takes the singular, so zero reads as a plural: "1 error", "0 errors", "2
// warnings".
std::string Count(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The share has one decimal and is rounded: 3 translated of 8 keys gives "37.5%", while 2999 of
// 3000 gives "100.0%" with one key still missing. The missing column, not this figure, tells
// whether a locale is complete.
std::string Percentage(const Coverage& coverage) {
  char text[16];
  // A base file without keys leaves nothing to translate: fully covered.
  const double share = coverage.keys == 0 ? 100.0
                                          : 100.0 * static_cast<double>(coverage.translated) /
                                                static_cast<double>(coverage.keys);
  std::snprintf(text, sizeof text, "%.1f%%", share);
  return text;
}

// How a translator says that a translation still fits its changed base text.
constexpr char kReviewedHelp[] =
    "With --history, a translation that still fits its changed base text is marked reviewed by "
    "a comment line \"# loc-check: reviewed\" directly before its entry, or by a commit whose "
    "message has a trailer line \"Loc-Reviewed: LOCALE KEY...\"; the commit counts as the "
    "translation's change.";

// JsonString takes a KQ_TString, so UTF-8 values such as file names and messages are converted
// here first. Keys are KQ_TString already and go to JsonString directly.
std::string Json(const std::string& utf8) {
  return JsonString(KQ_TString(utf8.data(), static_cast<int32_t>(utf8.size())));
}

}  // namespace

// CLI11 keeps references to the fields of `options` and fills them when the command line is
// parsed, so `options` has to outlive the parsing of `app`.
CLI::App* AddCheckCommand(CLI::App& app, Options& options) {
  CLI::App* check = app.add_subcommand(
      "check", "Report the mistakes of the databases' files and the coverage of each locale");
  // An option bound to a vector would otherwise take several values in a row. With
  // allow_extra_args(false) each --locale takes one, and TakeAll collects the repeats: "--locale
  // de --locale fr" gives both.
  check->add_option("--locale", options.locales, "Locale to check; repeatable (default: every one)")
      ->type_name("L")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  check->add_option("--base-locale", options.baseLocale, "Locale of the base files (default en)")
      ->type_name("L");
  // The parser refuses other values, so RunCheck compares with "json" alone and takes the rest as
  // text.
  check->add_option("--format", options.format, "text (default) or json")
      ->check(CLI::IsMember({"text", "json"}));
  check->add_flag("--werror", options.werror, "Exit with 1 for warnings too");
  check->add_flag("--list-missing", options.listMissing,
                  "List the keys each locale lacks, and those it leaves unchanged");
  // The names are only collected here; RunCheck looks them up and refuses an unknown one.
  check->add_option("--disable", options.disabled, "Leave out the check C everywhere; repeatable")
      ->type_name("C")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  check->add_flag("--list-checks", options.listChecks,
                  "List every check: its name, default severity and what it finds");
  // The option is kept in a variable so that --since can require it: CLI11 then refuses --since
  // without --history.
  CLI::Option* history = check->add_flag(
      "--history", options.history,
      "Read the files' git history: report translations whose base text changed since");
  check->add_option("--since", options.since, "With --history: walk the history from REV on")
      ->type_name("REV")
      ->needs(history);
  check->footer(
      std::string("A comment line \"# loc-check: ignore C[,C...]\" directly before an entry "
                  "leaves out the findings of the checks C for that entry.\n") +
      kReviewedHelp + "\n" + kPlaceHelp);
  AddSourceOptions(*check, options);
  return check;
}

// Runs over the table twice, first for the longest name, then to print. Names are padded to that
// width plus two blanks, severities to 9 columns: "warning" gets 2 blanks and "error" 4. A
// severity name longer than 9 would make the unsigned subtraction wrap.
void WriteCheckList(std::ostream& out) {
  size_t width = 0;
  for (const CheckInfo& info : AllChecks()) width = std::max(width, std::string(info.name).size());
  for (const CheckInfo& info : AllChecks()) {
    const std::string name = info.name;
    const std::string severity = SeverityName(info.severity);
    out << name << std::string(width + 2 - name.size(), ' ') << severity
        << std::string(9 - severity.size(), ' ') << info.summary << '\n';
  }
}

// Goes from the cheap requests to the costly ones: the check list needs no directory, and option
// mistakes are thrown before a database file is read.
int RunCheck(const Setup& setup, const Options& options, std::ostream& out) {
  if (options.listChecks) {
    WriteCheckList(out);
    return kSuccess;
  }
  CheckOptions checkOptions;
  // Names become ids here because CheckFiles compares ids when it drops the disabled findings.
  for (const std::string& name : options.disabled) {
    const CheckInfo* info = FindCheck(name);
    if (info == nullptr) throw UsageError("--disable: no check named \"" + name + "\"");
    checkOptions.disabled.push_back(info->id);
  }
  checkOptions.databases = setup.databases;
  checkOptions.locales = setup.locales;
  checkOptions.baseLocale = options.baseLocale;
  checkOptions.sources = ResolveSources(options);
  const std::string& directory = RequireDirectory(setup, "check");
  if (options.history) checkOptions.history = HistoryRequest{directory, options.since};
  // The report comes back sorted by file, line and column, with the disabled findings and those
  // silenced by a comment already removed. They therefore count neither in the totals nor for the
  // exit status.
  const CheckReport report = CheckFiles(ReadDatabaseFiles(directory), checkOptions);
  if (options.format == "json") {
    WriteCheckJson(out, report, options.listMissing);
  } else {
    WriteCheckText(out, report, options.listMissing);
  }
  // Three warnings and no error give kSuccess, but kFailure with --werror.
  const bool failed = report.Errors() > 0 || (options.werror && report.Warnings() > 0);
  return failed ? kFailure : kSuccess;
}

void WriteCheckText(std::ostream& out, const CheckReport& report, bool listMissing) {
  for (const Diagnostic& d : report.diagnostics) {
    out << d.file << ':' << d.line << ':' << d.column << ": " << SeverityName(d.severity) << ": "
        << d.message << " [" << d.check.Name() << "]\n";
  }
  // The hint on reviewed translations is printed once, however many outdated ones there are, and
  // not at all without one.
  const bool outdated =
      std::any_of(report.diagnostics.begin(), report.diagnostics.end(),
                  [](const Diagnostic& d) { return d.check == CheckId::kOutdatedTranslation; });
  if (outdated) {
    out << "\nTo mark a translation that still fits as reviewed, put the line \""
        << kReviewedComment << "\" directly before its entry and commit it, or commit with the "
        << "trailer \"" << kReviewedTrailer << ": LOCALE KEY...\" in the message.\n";
  }
  // A database without a base file gets no coverage, nor does one without translations when no
  // locale is asked for, so the table may be left out altogether.
  if (!report.coverage.empty()) {
    if (!report.diagnostics.empty()) out << '\n';
    std::vector<std::string> heads = {"database",  "locale",  "keys",  "translated",
                                      "unchanged", "missing", "stale", "coverage"};
    // The outdated column stands after translated, whose keys it counts among, with --history.
    if (report.history) heads.insert(heads.begin() + 4, "outdated");
    std::vector<std::vector<std::string>> rows = {heads};
    for (const Coverage& c : report.coverage) {
      rows.push_back({c.database, c.locale, std::to_string(c.keys), std::to_string(c.translated),
                      std::to_string(c.unchanged), std::to_string(c.missing),
                      std::to_string(c.stale), Percentage(c)});
      // Must use the same index as the heading inserted above, or the figures shift under the
      // wrong heads.
      if (report.history) rows.back().insert(rows.back().begin() + 4, std::to_string(c.outdated));
    }
    // Sized after the optional heading is in, since each row is indexed against it. The heading is
    // itself the first row, so it counts for the widths too.
    std::vector<size_t> widths(heads.size(), 0);
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    for (const auto& row : rows) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) {
        const std::string pad(widths[i] - row[i].size(), ' ');
        line += i < 2 ? row[i] + pad : pad + row[i];  // names to the left, figures to the right
        // No gap follows the last column, so lines carry no trailing separator.
        if (i + 1 < row.size()) line += "  ";
      }
      out << line << '\n';
    }
    if (listMissing) {
      // An empty list prints nothing, not even its title, whereas the JSON report writes an empty
      // array.
      auto list = [&out](const Coverage& c, const char* what, const std::vector<KQ_TString>& keys) {
        if (keys.empty()) return;
        out << '\n' << what << " in " << c.database << " for " << c.locale << ":\n";
        for (const KQ_TString& key : keys) {
          out << "  ";
          key.Print(out);
          out << '\n';
        }
      };
      for (const Coverage& c : report.coverage) {
        list(c, "missing", c.missingKeys);
        list(c, "unchanged", c.unchangedKeys);
        list(c, "outdated", c.outdatedKeys);
      }
    }
  }
  // Printed for a report without findings too, as "0 errors, 0 warnings".
  out << Count(report.Errors(), "error", "errors") << ", "
      << Count(report.Warnings(), "warning", "warnings") << '\n';
}

// The JSON is written by hand: each element puts its separator before itself, a bare line end for
// the first and a comma for later ones, so no comma trails.
void WriteCheckJson(std::ostream& out, const CheckReport& report, bool listMissing) {
  out << "{\n  \"diagnostics\": [";
  for (size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& d = report.diagnostics[i];
    // Severity and check names go out between plain quotes, unescaped, so they must stay free of
    // quotes and backslashes. File, key and message can hold other characters and pass through
    // JsonString.
    out << (i == 0 ? "\n" : ",\n") << "    {\"file\": " << Json(d.file) << ", \"line\": " << d.line
        << ", \"column\": " << d.column << ", \"severity\": \"" << SeverityName(d.severity)
        << "\", \"check\": \"" << d.check.Name()
        << "\", \"key\": " << (d.key ? JsonString(*d.key) : std::string("null"))
        << ", \"message\": " << Json(d.message) << "}";
  }
  // An empty array closes on the same line as "[]".
  out << (report.diagnostics.empty() ? "]" : "\n  ]") << ",\n  \"coverage\": [";
  for (size_t i = 0; i < report.coverage.size(); ++i) {
    const Coverage& c = report.coverage[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"database\": " << Json(c.database)
        << ", \"locale\": " << Json(c.locale) << ", \"keys\": " << c.keys
        << ", \"translated\": " << c.translated << ", \"unchanged\": " << c.unchanged
        << ", \"missing\": " << c.missing << ", \"stale\": " << c.stale;
    // The member is absent without history, rather than 0, so readers can tell "not examined" from
    // "none outdated".
    if (report.history) out << ", \"outdated\": " << c.outdated;
    if (listMissing) {
      // Writes a leading comma, so it can only follow a member already written in the same object.
      auto list = [&out](const char* name, const std::vector<KQ_TString>& keys) {
        out << ", \"" << name << "\": [";
        for (size_t k = 0; k < keys.size(); ++k) {
          out << (k == 0 ? "" : ", ") << JsonString(keys[k]);
        }
        out << "]";
      };
      list("missing_keys", c.missingKeys);
      list("unchanged_keys", c.unchangedKeys);
      if (report.history) list("outdated_keys", c.outdatedKeys);
    }
    out << "}";
  }
  out << (report.coverage.empty() ? "]" : "\n  ]") << ",\n  \"errors\": " << report.Errors()
      << ",\n  \"warnings\": " << report.Warnings() << "\n}\n";
}

}  // namespace loc_tool
