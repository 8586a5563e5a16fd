/*
 * Turns a finished check report into output and keeps the table of formats that output can take.
 * The text and JSON writers here stream straight to the caller's stream in one pass, while the
 * SARIF, GitHub and HTML entries hand over to writers declared elsewhere. Lookup, name list and
 * help text all read the same table, so a format added there appears in each of them. A null
 * baseline means that none is in use, and both writers here then leave out what concerns it.
 */
#include "check/Reports.h"

#include <algorithm>
#include <cstdio>

#include "check/CheckBaseline.h"
#include "check/History.h"
#include "common/TableOutput.h"

namespace loc_tool {

namespace {

// Rounds to one decimal: 2 of 3 keys give "66.7%", but 9999 of 10000 give "100.0%", so a full
// figure does not prove that no key is missing.
std::string Percentage(const Coverage& coverage) {
  char text[16];
  // A base file without keys leaves nothing to translate: fully covered.
  const double share = coverage.keys == 0 ? 100.0
                                          : 100.0 * static_cast<double>(coverage.translated) /
                                                static_cast<double>(coverage.keys);
  std::snprintf(text, sizeof text, "%.1f%%", share);
  return text;
}

// The result brings its own quotes, so callers put none around it.
std::string Json(const std::string& utf8) {
  return JsonString(KQ_TString(utf8.data(), static_cast<int32_t>(utf8.size())));
}

// The entry's fields go in as they stand, without Json(): they must already hold JSON text, and
// encoding them here would quote them twice.
std::string FixedLine(const BaselineEntry& e) {
  return "baseline finding fixed: {\"file\": " + e.file + ", \"check\": " + e.check +
         ", \"key\": " + e.key + ", \"message\": " + e.message + "}";
}

}  // namespace

void WriteCheckText(std::ostream& out, const CheckReport& report, bool listMissing,
                    const BaselineSummary* baseline) {
  for (const Diagnostic& d : report.diagnostics) {
    out << d.file << ':' << d.line << ':' << d.column << ": " << SeverityName(d.severity) << ": "
        << d.message << " [" << d.check.Name() << "]\n";
  }
  // One outdated finding is enough for the hint, which is printed once however many there are.
  const bool outdated =
      std::any_of(report.diagnostics.begin(), report.diagnostics.end(),
                  [](const Diagnostic& d) { return d.check == CheckId::kOutdatedTranslation; });
  if (outdated) {
    out << "\nTo mark a translation that still fits as reviewed, put the line \""
        << kReviewedComment << "\" directly before its entry and commit it, or commit with the "
        << "trailer \"" << kReviewedTrailer << ": LOCALE KEY...\" in the message.\n";
  }
  if (!report.coverage.empty()) {
    if (!report.diagnostics.empty()) out << '\n';
    std::vector<std::string> heads = {"database",  "locale",  "keys",  "translated",
                                      "unchanged", "missing", "stale", "coverage"};
    // The outdated column stands after translated, whose keys it counts among, with --history.
    if (report.history) heads.insert(heads.begin() + 4, "outdated");
    // The headings are the first row, so that they count for the column widths and are padded like
    // the figures.
    std::vector<std::vector<std::string>> rows = {heads};
    for (const Coverage& c : report.coverage) {
      rows.push_back({c.database, c.locale, std::to_string(c.keys), std::to_string(c.translated),
                      std::to_string(c.unchanged), std::to_string(c.missing),
                      std::to_string(c.stale), Percentage(c)});
      // Must go in at the same index, and under the same condition, as its heading: the widths are
      // sized by the headings, and a longer row would index past their end.
      if (report.history) rows.back().insert(rows.back().begin() + 4, std::to_string(c.outdated));
    }
    std::vector<size_t> widths(heads.size(), 0);
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    }
    for (const auto& row : rows) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) {
        // The width is the largest size in the column, so this unsigned subtraction cannot wrap.
        // With "keys" as heading, 12 gets two spaces before it.
        const std::string pad(widths[i] - row[i].size(), ' ');
        line += i < 2 ? row[i] + pad : pad + row[i];  // names to the left, figures to the right
        if (i + 1 < row.size()) line += "  ";
      }
      out << line << '\n';
    }
    if (listMissing) {
      // An empty list prints nothing, not even its heading, which is why the outdated keys need no
      // test for history below.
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
  if (baseline != nullptr) {
    for (const BaselineEntry& e : baseline->fixed) out << FixedLine(e) << '\n';
  }
  // Written even when there are no findings and no coverage, so the output always ends with the
  // counts.
  out << SummaryLine(report, baseline) << '\n';
}

void WriteCheckJson(std::ostream& out, const CheckReport& report, bool listMissing,
                    const BaselineSummary* baseline) {
  out << "{\n  \"diagnostics\": [";
  // Each separator is written before its element, a bare newline for the first and a comma for the
  // rest, so no comma trails the last one, which JSON forbids. The other arrays work alike.
  for (size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& d = report.diagnostics[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"file\": " << Json(d.file) << ", \"line\": " << d.line
        << ", \"column\": " << d.column << ", \"severity\": \"" << SeverityName(d.severity)
        << "\", \"check\": \"" << d.check.Name()
        << "\", \"key\": " << (d.key ? JsonString(*d.key) : std::string("null"))
        << ", \"message\": " << Json(d.message) << "}";
  }
  // An empty array closes on the line where it opened, as "[]".
  out << (report.diagnostics.empty() ? "]" : "\n  ]") << ",\n  \"coverage\": [";
  for (size_t i = 0; i < report.coverage.size(); ++i) {
    const Coverage& c = report.coverage[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"database\": " << Json(c.database)
        << ", \"locale\": " << Json(c.locale) << ", \"keys\": " << c.keys
        << ", \"translated\": " << c.translated << ", \"unchanged\": " << c.unchanged
        << ", \"missing\": " << c.missing << ", \"stale\": " << c.stale;
    if (report.history) out << ", \"outdated\": " << c.outdated;
    if (listMissing) {
      // Unlike the text form, an empty list is still written, as "[]", so a reader finds the field
      // whenever the lists were asked for.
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
      << ",\n  \"warnings\": " << report.Warnings();
  // Without a baseline both fields are absent rather than zero and empty, which tells "no
  // baseline" from "nothing left out".
  if (baseline != nullptr) {
    out << ",\n  \"baselined\": " << baseline->suppressed << ",\n  \"fixed\": [";
    for (size_t i = 0; i < baseline->fixed.size(); ++i) {
      const BaselineEntry& e = baseline->fixed[i];
      // Raw fields again, as in FixedLine: they are JSON already.
      out << (i == 0 ? "\n" : ",\n") << "    {\"file\": " << e.file << ", \"check\": " << e.check
          << ", \"key\": " << e.key << ", \"message\": " << e.message << "}";
    }
    out << (baseline->fixed.empty() ? "]" : "\n  ]");
  }
  out << "\n}\n";
}

// Built on the first call and constant from then on, so pointers into it stay valid until the
// program ends. The lambdas capture nothing, as they must to convert to the plain function pointer
// of ReportFormat; each passes on just the inputs that its writer takes.
const std::vector<ReportFormat>& ReportFormats() {
  static const std::vector<ReportFormat> kFormats = {
      {"text", "(default)",
       [](std::ostream& out, const ReportInput& in) {
         WriteCheckText(out, in.report, in.listMissing, in.baseline);
       }},
      {"json", "",
       [](std::ostream& out, const ReportInput& in) {
         WriteCheckJson(out, in.report, in.listMissing, in.baseline);
       }},
      {"sarif", "(SARIF 2.1.0)",
       [](std::ostream& out, const ReportInput& in) {
         WriteCheckSarif(out, in.report, in.place, in.version);
       }},
      {"github", "(workflow commands of GitHub Actions)",
       [](std::ostream& out, const ReportInput& in) {
         WriteCheckGithub(out, in.report, in.place, in.baseline);
       }},
      {"html", "(one page for a browser)",
       [](std::ostream& out, const ReportInput& in) {
         WriteCheckHtml(out, in.report, in.files, in.place, in.baseline);
       }},
  };
  return kFormats;
}

const ReportFormat* FindReportFormat(const std::string& name) {
  for (const ReportFormat& format : ReportFormats()) {
    // Compares the characters, not the pointers, and exactly: "JSON" finds nothing.
    if (name == format.name) return &format;
  }
  return nullptr;
}

std::vector<std::string> ReportFormatNames() {
  std::vector<std::string> names;
  for (const ReportFormat& format : ReportFormats()) names.emplace_back(format.name);
  return names;
}

std::string ReportFormatsHelp() {
  std::string help;
  const std::vector<ReportFormat>& formats = ReportFormats();
  for (size_t i = 0; i < formats.size(); ++i) {
    // The test for the first entry comes before that for the last, so a table of one would get no
    // " or ". With five entries, indexes 1 to 3 get a comma and index 4 gets " or ".
    help += i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ";
    help += formats[i].name;
    // The json entry has an empty help, and skipping it avoids a stray space before the next
    // comma.
    if (formats[i].help[0] != '\0') help += std::string(" ") + formats[i].help;
  }
  return help;
}

}  // namespace loc_tool
