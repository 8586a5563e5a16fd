// The SARIF, GitHub and HTML reports of loc check.
#include "check/CheckFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/TableOutput.h"
#include "text/Utf8.h"

namespace loc_tool {

namespace {

// Renders a finished CheckReport in three forms: a SARIF log, GitHub workflow commands and a
// single HTML page. PlaceOf comes first: it looks for the repository around the database directory
// and fills the ReportPlace through which the writers turn a finding's file name into a path that
// readers of the report can follow. Text is escaped at the point of output, by the helper that
// fits the format, so findings hold plain text until then. The HTML page also takes source lines
// from the checked files, and its script works on the data attributes that WriteCheckHtml puts on
// rows and findings.
std::string Count(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The result brings its own quotes, so the SARIF writer puts none around it.
std::string Json(const std::string& utf8) {
  return JsonString(KQ_TString(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string Utf8Of(const KQ_TString& text) {
  std::ostringstream utf8;
  text.Print(utf8);  // a lone surrogate becomes U+FFFD
  return utf8.str();
}

// A path as a relative URI reference: every byte but the unreserved characters and '/' as %XX.
std::string UriOf(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    // isalnum needs a value that is not negative, and the shift below needs the plain byte. A
    // blank becomes %20, and the two bytes of é become %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("-._~/", c) != nullptr) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0xF]);
    }
  }
  return uri;
}

// The GitHub writer uses these words too, for its commands have the same names.
std::string SarifLevel(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

}  // namespace

// The path from the repository root, for links and annotations. Names of database files are joined
// to the prefix without asking the file system; another file is resolved, and comes back as given
// when there is no root, when resolving fails or when it lies outside the root.
std::string ReportPlace::Path(const std::string& file) const {
  namespace fs = std::filesystem;
  if (databaseFiles.count(file) > 0) return prefix + file;
  if (root.empty()) return file;
  std::error_code error;
  // `root` comes from a canonical path, so the file must be made canonical as well, or a symbolic
  // link on the way would make it look as if it lay elsewhere. The weak form accepts a path whose
  // last parts do not exist.
  const fs::path absolute = fs::weakly_canonical(fs::absolute(file, error), error);
  if (error) return file;
  const fs::path relative = absolute.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return file;
  return relative.generic_string();
}

// Unlike Path, this measures from the database directory and keeps leading ".." parts: with
// /work/app/loc as the directory, /work/app/src/a.cpp is ../src/a.cpp. The baseline thus depends
// neither on the current directory nor on whether a repository is found.
std::string ReportPlace::BaselinePath(const std::string& file) const {
  namespace fs = std::filesystem;
  if (databaseFiles.count(file) > 0 || directory.empty()) return file;
  std::error_code error;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(file, error), error);
  if (error) return file;
  const fs::path relative = absolute.lexically_relative(directory);
  // An empty result means that no relative path exists, as between two drives on Windows.
  return relative.empty() ? file : relative.generic_string();
}

// Walks from the database directory up to the nearest repository root. For /work/app/res/loc with
// .git in /work/app, the root is /work/app, the prefix res/loc/ and the title app/res/loc/.
ReportPlace PlaceOf(const std::string& directory, const FileSet& files) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(fs::absolute(directory, error), error);
  ReportPlace place;
  // The title as the command line gave it, kept when no repository is found.
  place.title = directory;
  // Filled before the error is looked at, so that Path and BaselinePath know the database files
  // even when the directory cannot be resolved.
  for (const auto& [name, bytes] : files) place.databaseFiles.insert(name);
  if (error) return place;
  place.directory = absolute.string();
  for (fs::path at = absolute;; at = at.parent_path()) {
    // A worktree or submodule has a .git file rather than a directory: either marks the root.
    if (fs::exists(at / ".git", error)) {
      const fs::path relative = absolute.lexically_relative(at);
      // When the database directory is itself the root, the relative path is "." and the prefix
      // stays empty, so that paths do not begin with "./".
      if (!relative.empty() && relative != ".") place.prefix = relative.generic_string() + "/";
      place.title = at.filename().string() + "/" + place.prefix;  // the repository's own name
      place.root = at.string();
      return place;
    }
    // The root of the file system is its own parent; it is tested for .git like the others before
    // the walk ends here.
    if (at == at.parent_path()) break;
  }
  return place;
}

// Reads like "1 error, 3 warnings (4 more in the baseline, 2 of its findings fixed)". A null
// `baseline` means that none was used and leaves out the parentheses. The counts are those of
// `report` as it stands, so ApplyBaseline has to run first for "more" to be true.
std::string SummaryLine(const CheckReport& report, const BaselineSummary* baseline) {
  std::string line = Count(report.Errors(), "error", "errors") + ", " +
                     Count(report.Warnings(), "warning", "warnings");
  if (baseline != nullptr) {
    line += " (" + std::to_string(baseline->suppressed) + " more in the baseline, " +
            std::to_string(baseline->fixed.size()) + " of its findings fixed)";
  }
  return line;
}

// Written by hand as text, so each string that comes from data passes through Json or JsonString,
// and the commas go before the items rather than after them.
void WriteCheckSarif(std::ostream& out, const CheckReport& report, const ReportPlace& place,
                     const std::string& version) {
  out << "{\n  \"$schema\": "
         "\"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/"
         "sarif-schema-2.1.0.json\",\n"
      << "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n      \"tool\": {\n"
      << "        \"driver\": {\n          \"name\": \"loc\",\n          \"version\": "
      << Json(version) << ",\n          \"rules\": [";
  // All checks are listed as rules, also those without a finding, because a result points to its
  // rule by position in this list.
  const std::vector<CheckInfo>& checks = AllChecks();
  for (size_t i = 0; i < checks.size(); ++i) {
    const CheckInfo& info = checks[i];
    out << (i == 0 ? "\n" : ",\n") << "            {\"id\": " << Json(info.name)
        << ", \"shortDescription\": {\"text\": " << Json(info.summary)
        << "}, \"defaultConfiguration\": {\"level\": \"" << SarifLevel(info.severity) << "\"}}";
  }
  out << "\n          ]\n        }\n      },\n      \"results\": [";
  for (size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& d = report.diagnostics[i];
    // ruleIndex is the number of the check's id, so AllChecks must keep the order of the CheckId
    // values; a check inserted in one of them alone would tie results to the wrong rules. The path
    // is made a URI first and a JSON string after that.
    out << (i == 0 ? "\n" : ",\n") << "        {\"ruleId\": " << Json(d.check.Name())
        << ", \"ruleIndex\": " << static_cast<int>(d.check.Id()) << ", \"level\": \""
        << SarifLevel(d.severity) << "\", \"message\": {\"text\": " << Json(d.message)
        << "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
        << Json(UriOf(place.Path(d.file))) << "}, \"region\": {\"startLine\": " << d.line
        << ", \"startColumn\": " << d.column << "}}}]";
    // The key goes straight from UTF-16 to JSON; by way of Utf8Of a lone surrogate would turn into
    // U+FFFD and the key would no longer be the one in the file.
    if (d.key) out << ", \"properties\": {\"key\": " << JsonString(*d.key) << "}";
    out << "}";
  }
  out << (report.diagnostics.empty() ? "]" : "\n      ]") << "\n    }\n  ]\n}\n";
}

// A line end would cut the command short, so it is encoded, and the percent sign with it, so that
// a literal %0A in a message is not read as a line end. Each input character is handled once: "5%"
// and a line feed give 5%25%0A.
std::string GithubData(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '%') {
      escaped += "%25";
    } else if (c == '\r') {
      escaped += "%0D";
    } else if (c == '\n') {
      escaped += "%0A";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// Properties are separated by commas and end at a colon, so these two are encoded on top of
// GithubData's. The order of the two passes is free of clashes: GithubData adds no comma or colon,
// and this pass leaves percent signs alone.
std::string GithubProperty(const std::string& text) {
  std::string escaped;
  for (const char c : GithubData(text)) {
    if (c == ':') {
      escaped += "%3A";
    } else if (c == ',') {
      escaped += "%2C";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// One command a line for each finding, then the summary as an ordinary line of the log.
void WriteCheckGithub(std::ostream& out, const CheckReport& report, const ReportPlace& place,
                      const BaselineSummary* baseline) {
  for (const Diagnostic& d : report.diagnostics) {
    out << "::" << SarifLevel(d.severity) << " file=" << GithubProperty(place.Path(d.file))
        << ",line=" << d.line << ",col=" << d.column << ",title=" << GithubProperty(d.check.Name())
        << "::" << GithubData(d.message) << '\n';
  }
  out << SummaryLine(report, baseline) << '\n';
}

// Both kinds of quote are escaped, so the result fits into attribute values as well as into text.
// Going byte by byte is enough for UTF-8, since bytes of longer characters are never ASCII.
std::string HtmlEscape(const std::string& utf8) {
  std::string escaped;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

namespace {

// A text of an entry for the page: escaped, its line ends and TABs shown as \n, \r and \t, other
// control characters as their \u escapes, and the blanks at its end marked.
std::string HtmlText(const KQ_TString& text) {
  std::string shown;
  // Plain blanks alone count: a TAB at the end is shown as \t by the loop, and blanks before that
  // TAB are not at the end. A text of nothing but blanks gives 0, so that each of them is marked.
  int32_t trailing = text.Length();  // where the blanks at the end start
  while (trailing > 0 && text.UnitAt(trailing - 1) == u' ') --trailing;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (i >= trailing) {
      shown += "<span class=\"blank\"> </span>";  // a blank at the end, which shows nothing
    } else if (unit == u'\n' || unit == u'\r' || unit == u'\t') {
      shown += std::string("<span class=\"esc\">\\") +
               (unit == u'\n'   ? 'n'
                : unit == u'\r' ? 'r'
                                : 't') +
               "</span>";
    } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
      std::string escape;
      AppendUnitEscape(escape, unit);
      shown += "<span class=\"esc\">" + escape + "</span>";
    } else {
      // A surrogate pair stays together; a lone surrogate becomes U+FFFD.
      int32_t end = i + 1;
      // A high surrogate takes the low one after it along; converted one by one, the two halves
      // would each become U+FFFD.
      if ((unit & 0xFC00) == 0xD800 && end < text.Length() &&
          (text.UnitAt(end) & 0xFC00) == 0xDC00) {
        ++end;
      }
      const std::u16string units(text.WideData() + i, text.WideData() + end);
      shown += HtmlEscape(Utf8Of(KQ_TString(units.data(), static_cast<int32_t>(units.size()))));
      // The loop adds one more: for a pair at 4 and 5, `end` is 6, `i` becomes 5 and the next
      // round starts at 6.
      i = end - 1;
    }
  }
  return shown;
}

// The bytes of a file's line for the page: UTF-8 as it stands, any other byte as \xNN, TAB as
// it is; the character at byte `column` (from 1) marked, or a mark after the end of the line.
std::string HtmlLine(const std::string& bytes, int64_t column) {
  std::string shown;
  size_t at = 0;
  // From a column counted from 1 to an offset counted from 0; a column below 1 is taken as the
  // first.
  const auto markAt = static_cast<size_t>(std::max<int64_t>(column, 1) - 1);
  bool marked = false;
  while (at < bytes.size()) {
    const size_t start = at;
    char32_t c = 0;
    std::string piece;
    if (DecodeUtf8(bytes, at, c) && (c >= 0x20 || c == u'\t') && c != 0x7F) {
      piece = HtmlEscape(bytes.substr(start, at - start));
    } else {
      // DecodeUtf8 may have moved `at`, so it is set again to just past the one byte shown;
      // decoding resumes at the next byte, and one bad byte does not hide the text after it.
      at = start + 1;
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bytes[start]));
      piece = std::string("<span class=\"esc\">") + hex + "</span>";
    }
    // The mark covers whole characters: if é takes the offsets 3 and 4, a column of 4 or 5 marks
    // all of it. An escaped byte is marked as a whole in the same way.
    if (!marked && markAt >= start && markAt < at) {
      shown += "<mark>" + piece + "</mark>";
      marked = true;
    } else {
      shown += piece;
    }
  }
  // Reached when the column lies past the last byte, as for something missing at the end of a
  // line, and for an empty line.
  if (!marked) shown += "<mark class=\"end\"> </mark>";
  return shown;
}

// The line `line` (from 1) of `bytes`, without its line end; empty past the end.
std::string LineOf(const std::string& bytes, int64_t line) {
  size_t start = 0;
  for (int64_t i = 1; i < line; ++i) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) return "";
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  // `start` is 0 on the first line alone, as each line end passed moves it on.
  if (start == 0 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // a BOM is no text
  const size_t end = bytes.find_first_of("\r\n", start);
  return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// One decimal, such as 66.7 for 2 of 3. A whole of 0 gives 0.0 rather than a division by zero; the
// coverage column chooses another value for that case itself.
std::string Percent(int64_t part, int64_t whole) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f",
                whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

// The class names are those that HtmlText, HtmlLine and WriteCheckHtml write; translated,
// unchanged, outdated and missing colour both the legend and the bars. A raw string, so that the
// backslash of \25B2 reaches the style sheet. It is written into the page unescaped and must not
// contain a closing style tag.
constexpr char kStyle[] = R"(
* { box-sizing: border-box; }
body { font: 15px/1.45 system-ui, sans-serif; margin: 1.5em auto; max-width: 72em; padding: 0 1em; color: #1c1c1c; background: #fff; overflow-wrap: anywhere; }
h1 { font-size: 1.5em; margin-bottom: .2em; }
h2 { font-size: 1.1em; margin: 1.6em 0 .4em; font-family: ui-monospace, monospace; }
.summary { color: #444; }
table { border-collapse: collapse; }
#coverage th, #coverage td { padding: .25em .6em; border-bottom: 1px solid #ddd; text-align: right; white-space: nowrap; }
#coverage .bar { display: inline-flex; vertical-align: middle; margin-right: .5em; }
#coverage th:nth-child(-n+2), #coverage td:nth-child(-n+2) { text-align: left; }
#coverage th button { font: inherit; font-weight: bold; border: 0; background: none; cursor: pointer; padding: 0; }
#coverage th[aria-sort=ascending] button::after { content: " \25B2"; }
#coverage th[aria-sort=descending] button::after { content: " \25BC"; }
.bar { display: flex; width: 16em; height: 1em; background: #eee; border: 1px solid #bbb; }
.bar span { display: block; height: 100%; }
.translated { background: #2e8b57; } .unchanged { background: #e0b000; }
.outdated { background: #d2691e; } .missing { background: #c8c8c8; }
.legend span { display: inline-block; width: .9em; height: .9em; vertical-align: middle; margin: 0 .3em 0 1em; }
#filter { margin: 1em 0; } #filter label { margin-right: 1.5em; }
.finding { border-left: 4px solid #999; margin: .6em 0; padding: .3em .8em; background: #fafafa; }
.finding.error { border-color: #c0392b; } .finding.warning { border-color: #d4a017; }
.finding p { margin: .2em 0; }
.severity { font-weight: bold; text-transform: uppercase; font-size: .8em; }
.error .severity { color: #c0392b; } .warning .severity { color: #8a6d00; }
.check { font-family: ui-monospace, monospace; color: #555; }
.where { font-family: ui-monospace, monospace; }
.texts { width: 100%; table-layout: fixed; margin: .3em 0; }
.texts th { text-align: left; font-weight: normal; color: #666; font-size: .85em; }
.texts td { vertical-align: top; padding: .2em .4em; background: #fff; border: 1px solid #e4e4e4; font-family: ui-monospace, monospace; white-space: pre-wrap; word-break: break-all; }
pre.source { margin: .3em 0; padding: .2em .4em; background: #fff; border: 1px solid #e4e4e4; white-space: pre-wrap; word-break: break-all; }
.lineno { color: #999; user-select: none; margin-right: .8em; }
mark { background: #ffcf4a; outline: 1px solid #b8860b; }
.esc { color: #8b008b; }
.blank { background: #f4b4b4; }
.share { display: inline-block; min-width: 3.2em; }
)";

// Sorts the coverage table by a column when its head is clicked, and shows the findings that
// the filter chooses; the state is kept in the address's fragment
// (#sort=COLUMN&order=ascending|descending&severity=S&check=C), so that a view can be linked to.
constexpr char kScript[] = R"(
(function () {
  var table = document.getElementById('coverage');
  var form = document.getElementById('filter');
  var severity = document.getElementById('filter-severity');
  var check = document.getElementById('filter-check');
  var state = {};
  function readState() {
    state = {};
    location.hash.replace(/^#/, '').split('&').forEach(function (part) {
      var pair = part.split('=');
      if (pair.length === 2) state[decodeURIComponent(pair[0])] = decodeURIComponent(pair[1]);
    });
  }
  function writeState() {
    var parts = [];
    Object.keys(state).forEach(function (name) {
      if (state[name]) parts.push(encodeURIComponent(name) + '=' + encodeURIComponent(state[name]));
    });
    history.replaceState(null, '', parts.length ? '#' + parts.join('&') : location.pathname);
  }
  function sortBy(column, order) {
    var heads = table.tHead.rows[0].cells;
    var index = -1;
    for (var i = 0; i < heads.length; i++) {
      if (heads[i].dataset.column === column) index = i;
      heads[i].removeAttribute('aria-sort');
    }
    if (index < 0) return;
    heads[index].setAttribute('aria-sort', order);
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    var numeric = heads[index].dataset.type === 'number';
    rows.sort(function (a, b) {
      var x = a.cells[index].dataset.value, y = b.cells[index].dataset.value;
      var c = numeric ? Number(x) - Number(y) : (x < y ? -1 : x > y ? 1 : 0);
      if (order === 'descending') c = -c;
      // Rows that tie keep the report's order, whichever way the column is sorted.
      return c !== 0 ? c : Number(a.dataset.order) - Number(b.dataset.order);
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  function filter() {
    var s = severity.value, c = check.value;
    var findings = document.querySelectorAll('.finding');
    var shown = 0;
    findings.forEach(function (f) {
      var show = (!s || f.dataset.severity === s) && (!c || f.dataset.check === c);
      f.hidden = !show;
      if (show) shown++;
    });
    document.querySelectorAll('section.file').forEach(function (section) {
      section.hidden = section.querySelector('.finding:not([hidden])') === null;
    });
    document.getElementById('filter-count').textContent =
        shown + ' of ' + findings.length + ' findings shown';
  }
  if (table) {
    var heads = table.tHead.rows[0].cells;
    for (var i = 0; i < heads.length; i++) {
      (function (head) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = head.textContent;
        head.textContent = '';
        head.appendChild(button);
        button.addEventListener('click', function () {
          var order = head.getAttribute('aria-sort') === 'ascending' ? 'descending' : 'ascending';
          state.sort = head.dataset.column;
          state.order = order;
          sortBy(state.sort, order);
          writeState();
        });
      })(heads[i]);
    }
  }
  if (form) {
    form.hidden = false;
    severity.addEventListener('change', function () { state.severity = severity.value; filter(); writeState(); });
    check.addEventListener('change', function () { state.check = check.value; filter(); writeState(); });
  }
  function apply() {
    readState();
    if (table && state.sort) sortBy(state.sort, state.order === 'descending' ? 'descending' : 'ascending');
    if (form) {
      severity.value = state.severity || '';
      check.value = state.check || '';
      if (severity.value !== (state.severity || '')) severity.value = '';
      if (check.value !== (state.check || '')) check.value = '';
      filter();
    }
  }
  window.addEventListener('hashchange', apply);
  apply();
  document.documentElement.dataset.script = 'ready';
})();
)";

// The nonce that lets the page's own script run and no other: a script that escaping let
// through would lack it. Choice: a fixed value, for the page is a file and not served, and one
// check gives the same bytes every time.
constexpr char kNonce[] = "loc-check-report";

}  // namespace

// The page stands alone: styles, script, findings and source lines are all in it. It can be read
// without the script, which adds sorting and the filter. What comes from data goes through
// HtmlEscape, HtmlText or HtmlLine; the markup around it is written as it is.
void WriteCheckHtml(std::ostream& out, const CheckReport& report, const FileSet& files,
                    const ReportPlace& place, const BaselineSummary* baseline) {
  std::map<std::string, const std::string*> contents;
  // Pointers into `files`, which spare a copy of each file's bytes and are good as long as `files`
  // is.
  for (const auto& [name, bytes] : files) contents[name] = &bytes;

  // The policy forbids loading anything from elsewhere. Inline styles must be allowed as a whole,
  // since the bar parts carry their widths in style attributes, which a nonce does not cover.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      << "style-src 'unsafe-inline'; script-src 'nonce-" << kNonce << "'\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<title>loc check: " << HtmlEscape(place.title) << "</title>\n<style>" << kStyle
      << "</style>\n</head>\n<body>\n<h1>loc check: " << HtmlEscape(place.title) << "</h1>\n"
      << "<p class=\"summary\" id=\"summary\">" << HtmlEscape(SummaryLine(report, baseline))
      << "</p>\n";
  // A null `baseline` and one with nothing fixed look the same here: no list.
  if (baseline != nullptr && !baseline->fixed.empty()) {
    out << "<p>Fixed since the baseline (remove them from it with --write-baseline):</p>\n<ul "
           "id=\"fixed\">\n";
    // The fields of an entry are JSON strings, so they show with their quotes and escapes, as they
    // stand in the baseline file, where the reader has to find them.
    for (const BaselineEntry& e : baseline->fixed) {
      out << "<li><code>" << HtmlEscape(e.file) << " " << HtmlEscape(e.check) << " "
          << HtmlEscape(e.key) << "</code> " << HtmlEscape(e.message) << "</li>\n";
    }
    out << "</ul>\n";
  }

  // The coverage.
  out << "<h2>Coverage</h2>\n";
  // Without coverage there is no table element either; the script tests for that before it sorts.
  if (report.coverage.empty()) {
    out << "<p>No locale with a base file was checked.</p>\n";
  } else {
    out << "<p class=\"legend\"><span class=\"translated\"></span>translated"
           "<span class=\"unchanged\"></span>unchanged<span class=\"outdated\"></span>outdated"
           "<span class=\"missing\"></span>missing</p>\n"
        << "<table id=\"coverage\">\n<thead><tr>"
        << "<th data-column=\"database\" data-type=\"text\">database</th>"
        << "<th data-column=\"locale\" data-type=\"text\">locale</th>";
    // Same order as the values of each row below: the script finds a column by its head and then
    // reads the cell at the same index. The names also end up in the address fragment, so renaming
    // one breaks saved links.
    for (const char* column : {"keys", "translated", "unchanged", "outdated", "missing", "stale"}) {
      out << "<th data-column=\"" << column << "\" data-type=\"number\">" << column << "</th>";
    }
    out << "<th data-column=\"coverage\" "
           "data-type=\"number\">coverage</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < report.coverage.size(); ++i) {
      const Coverage& c = report.coverage[i];
      // The outdated keys are translated keys too: the bar shows them apart.
      const int64_t current = std::max<int64_t>(0, c.translated - c.outdated);
      // data-order holds the row's place in the report, by which the script orders rows that tie.
      out << "<tr data-order=\"" << i << "\" data-database=\"" << HtmlEscape(c.database)
          << "\" data-locale=\"" << HtmlEscape(c.locale) << "\">"
          << "<td data-value=\"" << HtmlEscape(c.database) << "\">" << HtmlEscape(c.database)
          << "</td><td data-value=\"" << HtmlEscape(c.locale) << "\">" << HtmlEscape(c.locale)
          << "</td>";
      for (int64_t value : {c.keys, c.translated, c.unchanged, c.outdated, c.missing, c.stale}) {
        out << "<td data-value=\"" << value << "\">" << value << "</td>";
      }
      // A base file without keys has nothing left to translate and counts as fully covered.
      // Outdated keys are included in the share, unlike in the bar's first part. The value has no
      // percent sign, so that the script can sort it as a number.
      const std::string share = c.keys == 0 ? "100.0" : Percent(c.translated, c.keys);
      // The bar is made of coloured spans without text, so the label tells its numbers to screen
      // readers.
      out << "<td data-value=\"" << share << "\"><div class=\"bar\" role=\"img\" aria-label=\""
          << "translated " << current << ", unchanged " << c.unchanged << ", outdated "
          << c.outdated << ", missing " << c.missing << " of " << c.keys << "\">";
      // Each name serves as the class that gives the colour and as the tooltip's word.
      const std::pair<const char*, int64_t> parts[] = {{"translated", current},
                                                       {"unchanged", c.unchanged},
                                                       {"outdated", c.outdated},
                                                       {"missing", c.missing}};
      for (const auto& [name, count] : parts) {
        if (count == 0) continue;
        out << "<span class=\"" << name << "\" data-count=\"" << count
            << "\" style=\"width:" << Percent(count, c.keys) << "%\" title=\"" << name << " "
            << count << "\"></span>";
      }
      out << "</div><span class=\"share\">" << share << "%</span></td></tr>\n";
    }
    out << "</tbody>\n</table>\n";
  }

  // The findings, by file.
  out << "<h2>Findings</h2>\n";
  // The names of the checks that have findings, each once, so that the filter offers no choice
  // that would show nothing.
  std::vector<std::string> checks;
  for (const Diagnostic& d : report.diagnostics) {
    if (std::find(checks.begin(), checks.end(), d.check.Name()) == checks.end()) {
      checks.push_back(d.check.Name());
    }
  }
  std::sort(checks.begin(), checks.end());
  // The form starts hidden and the script reveals it, so that a page without script shows no dead
  // controls. An empty value stands for no restriction; the others are compared with data-severity
  // and data-check.
  out << "<form id=\"filter\" hidden><label>Severity <select id=\"filter-severity\">"
      << "<option value=\"\">all</option><option value=\"error\">error</option>"
      << "<option value=\"warning\">warning</option></select></label>"
      << "<label>Check <select id=\"filter-check\"><option value=\"\">all</option>";
  for (const std::string& name : checks) {
    out << "<option value=\"" << HtmlEscape(name) << "\">" << HtmlEscape(name) << "</option>";
  }
  out << "</select></label><output id=\"filter-count\"></output></form>\n";
  if (report.diagnostics.empty()) out << "<p>No findings.</p>\n";
  for (size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& d = report.diagnostics[i];
    // A section opens whenever the file differs from that of the finding before, so findings of
    // one file must stand together in the report, or the file gets several sections.
    if (i == 0 || report.diagnostics[i - 1].file != d.file) {
      if (i != 0) out << "</section>\n";
      // The heading shows the path from the repository, while data-file keeps the name that the
      // finding has.
      out << "<section class=\"file\" data-file=\"" << HtmlEscape(d.file) << "\"><h2>"
          << HtmlEscape(place.Path(d.file)) << "</h2>\n";
    }
    const char* severity = SeverityName(d.severity);
    out << "<article class=\"finding " << severity << "\" data-severity=\"" << severity
        << "\" data-check=\"" << d.check.Name() << "\">\n<p><span class=\"severity\">" << severity
        << "</span> <span class=\"where\">" << HtmlEscape(d.file) << ":" << d.line << ":"
        << d.column << "</span> <span class=\"check\">[" << d.check.Name() << "]</span></p>\n"
        << "<p class=\"message\">" << HtmlEscape(d.message) << "</p>\n";
    if (d.key) {
      // Texts are looked up by file and key together, since the same key occurs in several files.
      // A finding whose entry has no texts recorded is shown without the table.
      auto texts = report.texts.find(std::make_pair(d.file, *d.key));
      if (texts != report.texts.end()) {
        const EntryTexts& entry = texts->second;
        std::string base;
        std::string translation;
        // For the base file itself `entry.text` is the base text, so it goes into that column and
        // a note takes the place of the translation. In a translation file, `baseText` is empty
        // when the base file lacks the key.
        if (entry.inBaseFile) {
          base = HtmlText(entry.text);
          translation = "<i>this is the base file</i>";
        } else {
          base = entry.baseText ? HtmlText(*entry.baseText) : "<i>not in the base file</i>";
          translation = HtmlText(entry.text);
        }
        // `base` and `translation` are markup already, from HtmlText or a note in italics;
        // escaping them again would show the tags.
        out << "<table class=\"texts\"><tr><th>key</th><th>base text</th><th>translation</th>"
            << "</tr><tr><td class=\"key\">" << HtmlText(*d.key) << "</td><td class=\"base\">"
            << base << "</td><td class=\"translation\">" << translation << "</td></tr></table>\n";
      }
    }
    auto file = contents.find(d.file);
    // A finding about a whole file stands at its first byte, which the line would mark for nothing.
    const bool wholeFile = !d.key && d.line == 1 && d.column == 1;
    // A finding in a file that is not among `files` gets no source line, as there are no bytes to
    // take it from.
    if (file != contents.end() && !wholeFile) {
      out << "<pre class=\"source\"><span class=\"lineno\">" << d.line << "</span>"
          << HtmlLine(LineOf(*file->second, d.line), d.column) << "</pre>\n";
    }
    out << "</article>\n";
  }
  // Closes the last section, which the loop leaves open; the condition is the one under which a
  // section was opened at all.
  if (!report.diagnostics.empty()) out << "</section>\n";
  // The script comes last so that the table, the form and the findings exist when it runs. Its
  // nonce must equal the one in the policy above, or the browser refuses to run it. It is written
  // unescaped and must not contain a closing script tag.
  out << "<script nonce=\"" << kNonce << "\">" << kScript << "</script>\n</body>\n</html>\n";
}

}  // namespace loc_tool
