// The reports of loc check for other programs and for people in a browser: SARIF 2.1.0 for code
// scanning, GitHub Actions workflow commands, and one self-contained HTML page.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "check/CheckBaseline.h"
#include "check/Checks.h"

namespace loc_tool {

// Where the report's files are: `prefix` goes before a file name of the database directory to
// make the path that a report names (the directory relative to the repository root, with a
// trailing '/', or empty), and `title` names the directory for people.
struct ReportPlace {
  std::string prefix;
  std::string title;
  std::string root;                     // the repository root, absolute; empty for none
  std::set<std::string> databaseFiles;  // the names of the database directory's files
  std::string directory;                // the database directory, absolute; empty if unknown

  // The path that the report gives for a finding's file: a database file's with the prefix;
  // another (a C++ source, named as the command line reached it) relative to the repository
  // root when it lies under it, and as it is otherwise.
  std::string Path(const std::string& file) const;
  // The path that a baseline gives for a finding's file: a database file's name; another
  // relative to the database directory (../src/main.cpp), however the command line named it, or
  // as it is when the directory is unknown.
  std::string BaselinePath(const std::string& file) const;
};

// The place of `directory`, which holds `files`: relative to the nearest directory above it
// (itself included) that holds a .git, or, with none, relative to `directory` itself (an empty
// prefix).
ReportPlace PlaceOf(const std::string& directory, const FileSet& files);

// What a baseline left out of the report, for its summary; null without a baseline.
struct BaselineSummary {
  int64_t suppressed = 0;
  std::vector<BaselineEntry> fixed;
};

// The summary line of the text and GitHub forms: "N errors, M warnings", and with a baseline
// what it left out and what of it is fixed.
std::string SummaryLine(const CheckReport& report, const BaselineSummary* baseline);

// The report as a SARIF 2.1.0 log: one run of the tool loc of `version`, a rule per check of the
// table, a result per finding with its place. Choice: columns are counted in bytes, as the text
// form counts them, though SARIF's default is UTF-16 units; the files are ASCII where they are
// right, and a finding at a stray byte stands at that byte.
void WriteCheckSarif(std::ostream& out, const CheckReport& report, const ReportPlace& place,
                     const std::string& version);

// A text escaped as the data of a GitHub Actions workflow command: '%', CR and LF as %25, %0D
// and %0A.
std::string GithubData(const std::string& text);
// A text escaped as a property value of a workflow command: as data, and ':' and ',' as %3A and
// %2C.
std::string GithubProperty(const std::string& text);

// The report as one workflow command per finding ("::error file=F,line=L,col=C,title=CHECK::
// MESSAGE", or ::warning), then the summary line.
void WriteCheckGithub(std::ostream& out, const CheckReport& report, const ReportPlace& place,
                      const BaselineSummary* baseline);

// A text escaped for HTML, in text and in quoted attribute values alike.
std::string HtmlEscape(const std::string& utf8);

// The report as one HTML page that needs nothing else: the coverage as a sortable table with a
// bar per database and locale, and the findings by file, each with its entry's base text and
// translation and the line of the file with the finding's place marked; a filter by severity
// and check. `files` gives the lines of the files.
void WriteCheckHtml(std::ostream& out, const CheckReport& report, const FileSet& files,
                    const ReportPlace& place, const BaselineSummary* baseline);

}  // namespace loc_tool
