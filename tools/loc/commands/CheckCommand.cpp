// The check command of loc: options, the choice of the directory, the baseline, the text and
// JSON reports and the choice of the others.
#include "commands/CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "check/CheckBaseline.h"
#include "check/CheckInputError.h"
#include "check/Reports.h"
#include "commands/SourceCommand.h"
#include "common/CommandSupport.h"
#include "common/TableOutput.h"
#include "text/PropertiesScanner.h"

namespace loc_tool {

namespace {

// How a translator says that a translation still fits its changed base text.
constexpr char kReviewedHelp[] =
    "With --history, a translation that still fits its changed base text is marked reviewed by "
    "a comment line \"# loc-check: reviewed\" directly before its entry, or by a commit whose "
    "message has a trailer line \"Loc-Reviewed: LOCALE KEY...\"; the commit counts as the "
    "translation's change.";

// The cap of 1024 is the upper bound that --jobs accepts too.
int32_t DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();  // 0 when it cannot tell
  return cores == 0 ? 1 : static_cast<int32_t>(std::min(cores, 1024U));
}

}  // namespace

// The options are bound by reference: CLI11 fills them when the command line is parsed, so
// `options` has to outlive the parse.
CLI::App* AddCheckCommand(CLI::App& app, Options& options) {
  CLI::App* check = app.add_subcommand(
      "check", "Report the mistakes of the databases' files and the coverage of each locale");
  // Each --locale takes a single value, so a word after it is not swallowed as another locale, and
  // TakeAll gathers the repeats: "--locale L1 --locale L2" gives both.
  check->add_option("--locale", options.locales, "Locale to check; repeatable (default: every one)")
      ->type_name("L")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  check->add_option("--base-locale", options.baseLocale, "Locale of the base files (default en)")
      ->type_name("L");
  check->add_option("--format", options.format, ReportFormatsHelp())
      ->check(CLI::IsMember(ReportFormatNames()));
  check
      ->add_option("-o,--output", options.output,
                   "Write the report to FILE, not to stdout (any format)")
      ->type_name("FILE");
  // The range refuses 0 and negative numbers, which leaves them free to mean "not given" where
  // CheckAsAsked falls back to DefaultJobs.
  check
      ->add_option("--jobs", options.jobs,
                   "Check databases and locales on N threads (default: one per core); the "
                   "report is the same for every N")
      ->type_name("N")
      ->check(CLI::Range(1, 1024));
  check
      ->add_option("--baseline", options.baseline,
                   "Leave out the findings that FILE lists (written by --write-baseline): they "
                   "do not count for the exit status, and those no longer found are listed as "
                   "fixed")
      ->type_name("FILE");
  check
      ->add_option("--write-baseline", options.writeBaseline,
                   "Write every finding to FILE as a baseline, and exit 0 unless the check "
                   "cannot be made or FILE cannot be written")
      ->type_name("FILE");
  check->add_flag("--werror", options.werror, "Exit with 1 for warnings too");
  check->add_flag("--list-missing", options.listMissing,
                  "List the keys each locale lacks, and those it leaves unchanged");
  check->add_option("--disable", options.disabled, "Leave out the check C everywhere; repeatable")
      ->type_name("C")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  check->add_flag("--list-checks", options.listChecks,
                  "List every check: its name, default severity and what it finds");
  // The option is kept so that --since can name it in needs(): --since without --history is then
  // refused at the parse.
  CLI::Option* history = check->add_flag(
      "--history", options.history,
      "Read the files' git history: report translations whose base text changed since");
  check->add_option("--since", options.since, "With --history: walk the history from REV on")
      ->type_name("REV")
      ->needs(history);
  check->footer(
      std::string("A comment line \"# loc-check: ignore C[,C...]\" directly before an entry "
                  "leaves out the findings of the checks C for that entry (in a source, \"// "
                  "loc-check: ignore C\" on the line or alone above it); \"# loc-check: "
                  "same-as-base\" counts a translation that is rightly its base text as "
                  "translated.\n") +
      kReviewedHelp + "\n" + kPlaceHelp);
  AddSourceOptions(*check, options);
  return check;
}

// A first pass finds the longest name, so that the severities line up two blanks after it. The
// severity column is 9 wide, and a severity's name must not be longer, because the padding is an
// unsigned subtraction.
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

namespace {

// Refuses bad options by throwing, then reads the files, checks them, writes and applies the
// baselines, and writes the report. The result is kFailure both for findings that count and for an
// output file that cannot be written.
int CheckAsAsked(const Setup& setup, const Options& options, std::ostream& out) {
  if (options.listChecks) {
    WriteCheckList(out);
    return kSuccess;
  }
  CheckOptions checkOptions;
  // An unknown name is refused, not skipped: a misspelled check would otherwise stay on without a
  // word.
  for (const std::string& name : options.disabled) {
    const std::optional<CheckId> check = CheckNamed(name);
    if (!check) throw UsageError("--disable: no check named \"" + name + "\"");
    checkOptions.disabled.push_back(*check);
  }
  checkOptions.databases = setup.databases;
  checkOptions.locales = setup.locales;
  checkOptions.baseLocale = options.baseLocale;
  checkOptions.sources = ResolveSources(options);
  checkOptions.jobs = options.jobs > 0 ? options.jobs : DefaultJobs();
  // A baseline that cannot be read is refused before the files are checked.
  std::optional<std::vector<BaselineEntry>> baseline;
  // The optional keeps "no baseline" apart from "a baseline without entries"; the latter still
  // gets a summary in the report.
  if (!options.baseline.empty()) {
    std::string content;
    std::string error;
    if (!ReadWholeFile(options.baseline, content, error)) {
      throw UsageError("--baseline " + options.baseline + ": " + error, false);
    }
    baseline = ReadBaseline(content, options.baseline);
  }
  const std::string& directory = RequireDirectory(setup, "check");
  // Takes the job count settled above, so it has to come after checkOptions.jobs is set.
  if (options.history)
    checkOptions.history = HistoryRequest{directory, options.since, checkOptions.jobs};
  // Reading the directory also fills checkOptions.brokenLinks, so it has to come before CheckFiles
  // is given the options.
  const FileSet files = ReadDatabaseFiles(directory, &checkOptions.brokenLinks);
  const ReportPlace place = PlaceOf(directory, files);
  // Only a warning, and the check goes on. An empty baseline names no file of any directory, so it
  // is left out of the test.
  if (baseline && !baseline->empty() && !NamesAFileOf(*baseline, place)) {
    WriteWarning("--baseline " + options.baseline + ": none of its findings names a file of " +
                 directory + ", so it leaves nothing out: was it written for another directory?");
  }
  CheckReport report = CheckFiles(files, checkOptions);

  // Written from the full report, before ApplyBaseline leaves out the findings already listed.
  // With --baseline and --write-baseline together, the new file would otherwise lose the old
  // findings that still hold.
  if (!options.writeBaseline.empty()) {
    std::string error;
    if (!WriteOutputFile(options.writeBaseline, WriteBaseline(report.diagnostics, place), error)) {
      WriteError(error);
      return kFailure;
    }
  }
  std::optional<BaselineSummary> summary;
  if (baseline) {
    BaselineResult result = ApplyBaseline(report, *baseline, place);
    summary = BaselineSummary{result.suppressed, std::move(result.fixed)};
  }
  // Null tells the format that no baseline was asked for. Otherwise it points into `summary`,
  // which has to live until the report is written.
  const BaselineSummary* applied = summary ? &*summary : nullptr;

  // The report is built in memory first, so that an exception while it is made leaves neither
  // `out` nor the output file half written.
  std::ostringstream text;
  const ReportFormat* format = FindReportFormat(options.format);
  if (format == nullptr) throw UsageError("--format " + options.format + ": no such format");
  format->write(text, ReportInput{report, files, place, applied, options.listMissing, LOC_VERSION});
  if (options.output.empty()) {
    out << text.str();
  } else {
    std::string error;
    if (!WriteOutputFile(options.output, text.str(), error)) {
      WriteError(error);
      return kFailure;
    }
  }
  if (!options.writeBaseline.empty()) return kSuccess;  // the findings are accepted
  // The counts are taken after the baseline was applied, so its findings do not fail the run.
  // Three warnings and no error give kSuccess, or kFailure with --werror.
  const bool failed = report.Errors() > 0 || (options.werror && report.Warnings() > 0);
  return failed ? kFailure : kSuccess;
}

}  // namespace

// Translates the engine's CheckInputError alone, and carries over its message and whether to point
// to the help.
int RunCheck(const Setup& setup, const Options& options, std::ostream& out) {
  // What the check engine cannot check as asked is a mistake of the command line: exit status 2.
  try {
    return CheckAsAsked(setup, options, out);
  } catch (const CheckInputError& e) {
    throw UsageError(e.what(), e.PointToHelp());
  }
}

}  // namespace loc_tool
