// loc check: a table of databases given as bytes and the (file, line, check) findings each must
// give, the coverage figures of one fixture, and the exit statuses and the JSON form through loc.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ToolSupport.h"
#include "check/CheckInputError.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;
using loc_tool::Severity;

// A finding as the table gives it: file, line, check, and 'E' for an error or 'W' for a warning.
using Finding = std::tuple<std::string, int32_t, std::string, char>;

std::multiset<Finding> FindingsOf(const CheckReport& report) {
  std::multiset<Finding> findings;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    findings.emplace(d.file, d.line, d.check.Name(), d.severity == Severity::kError ? 'E' : 'W');
  }
  return findings;
}

// Braces nested `levels` deep: a number argument whose style holds nested braces.
std::string Nested(int levels) {
  return "{0,number," + std::string(levels - 1, '{') + std::string(levels - 1, '}') + "}";
}

TEST(CheckTest, FindingsOfEachCheck) {
  struct Case {
    const char* what;
    FileSet files;
    std::multiset<Finding> expected;
  };
  const std::string kBase = "x.properties";
  const std::string kFr = "x_fr.properties";
  const Case cases[] = {
      // Mistakes of the bytes of a file.
      {"UTF-8 cuts a value", {{kBase, "a=1\nb=premi\xC3\xA8re\n"}}, {{kBase, 2, "high-byte", 'E'}}},
      {"UTF-8 cuts a key; one finding per entry",
       {{kBase, "cl\xC3\xA9=caf\xC3\xA9\n"}},
       {{kBase, 1, "high-byte", 'E'}}},
      {"Latin-1 cuts a value in a CR LF file",
       {{kBase, "a=1\r\nb=caf\xE9\r\n"}},
       {{kBase, 2, "high-byte", 'E'}}},
      {"high bytes between entries",
       {{kBase,
         "a=1\r\xC2\xA0\xC2\xA0"
         "b=2\r"}},
       {{kBase, 2, "high-byte", 'W'}}},
      {"byte-order mark",
       {{kBase,
         "\xEF\xBB\xBF"
         "a=1\n"}},
       {{kBase, 1, "bom", 'W'}}},
      {"\\u with three digits before a line end swallows the next entry",
       {{kBase, "a=x\\u00e\nb=2\n"}},
       {{kBase, 1, "bad-escape", 'E'}}},
      {"\\u with a non-hex digit", {{kBase, "a=\n\nb=\\u12G4\n"}}, {{kBase, 3, "bad-escape", 'E'}}},
      {"\\u cut by the end of the text", {{kBase, "a=\\u00"}}, {{kBase, 1, "bad-escape", 'E'}}},
      {"unknown escapes before letters and digits",
       {{kBase, "path=C:\\data\\file\nn=\\1\n"}},
       {{kBase, 1, "unknown-escape", 'W'},
        {kBase, 1, "unknown-escape", 'W'},
        {kBase, 2, "unknown-escape", 'W'}}},
      {"a backslash in a key, once per key",
       {{kBase, "a=1\na\\b\\c=d\n"}},
       {{kBase, 2, "key-backslash", 'W'}}},
      {"the last key without a text or line end",
       {{kBase, "a=1\nb ="}},
       {{kBase, 2, "lost-entry", 'E'}}},
      {"a key given a text again",
       {{kBase, "a=1\nb=2\na=3\n"}},
       {{kBase, 3, "duplicate-key", 'W'}}},
      // Mistakes of the texts as ICU reads them.
      {"unbalanced braces",
       {{kBase, "a={0\nb=x {1,plural,one{#}\n"}},
       {{kBase, 1, "pattern-syntax", 'E'}, {kBase, 2, "pattern-syntax", 'E'}}},
      {"an apostrophe that quotes a brace",
       {{kBase, "a=l'{0}\n"}},
       {{kBase, 1, "quoted-placeholder", 'E'}}},
      {"three apostrophes quote too",
       {{kBase, "a=l'''{0}'\n"}},
       {{kBase, 1, "quoted-placeholder", 'W'}}},
      {"named arguments, one finding per text",
       {{kBase, "a={count} of {total}\n"}},
       {{kBase, 1, "named-argument", 'W'}}},
      {"braces nested deeper than the library formats",
       {{kBase, "a=" + Nested(101) + "\n"}},
       {{kBase, 1, "too-deep", 'E'}}},
      {"a keyword that the base locale's plural rules do not use",
       {{kBase,
         "a={0,plural,one{#} few{#} other{#}}\nb={0,selectordinal,one{#st} many{#} "
         "other{#th}}\n"}},
       {{kBase, 1, "plural-keyword", 'W'},
        {kBase, 2, "plural-keyword", 'W'},
        {kBase, 2, "plural-missing-category", 'W'}}},
      {"a keyword that the translation's plural rules do not use",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {kFr, "a={0,plural,un{# fichier} other{# fichiers}}\n"}},
       {{kFr, 1, "plural-keyword", 'W'}, {kFr, 1, "plural-missing-category", 'W'}}},
      // A translation against its base file.
      {"an argument missing, extra, or of another type",
       {{kBase,
         "a={0} of {1}\nb={0}\nc={0,number}\nd={0,date,short}\n"
         "e={0,plural,one{#} other{#}}\n"},
        {kFr, "a={0}\nb={0} {1}\nc={0,date}\nd={0,time,short}\ne={0,select,other{#}}\n"}},
       {{kFr, 1, "placeholder-mismatch", 'E'},
        {kFr, 2, "placeholder-mismatch", 'E'},
        {kFr, 3, "placeholder-mismatch", 'E'},
        {kFr, 4, "placeholder-mismatch", 'W'},
        {kFr, 5, "placeholder-mismatch", 'W'}}},
      {"an empty translation of a text",
       {{kBase, "a=Hello\nb=\n"}, {kFr, "b=\na=\n"}},
       {{kFr, 2, "empty-translation", 'W'}}},
      {"a key the base file does not have",
       {{kBase, "a=1\n"}, {kFr, "a=un\nold=vieux\n"}},
       {{kFr, 2, "stale-key", 'W'}}},
      {"files that en_US does not read",
       {{kBase, "a=1\n"}, {"x_en.properties", "a=1\n"}, {"x_en_US.properties", "a=1\n"}},
       {{"x_en.properties", 1, "unread-file", 'W'}, {"x_en_US.properties", 1, "unread-file", 'W'}}},
      {"a translation without its base file",
       {{kBase, "a=1\n"}, {"y_de.properties", "a=1\n"}},
       {{"y_de.properties", 1, "orphan-file", 'W'}}},
      {"a cut text reports the cut alone",
       {{kBase, "a=Caf\\u00e9 {0}\n"}, {kFr, "a=Caf\xC3\xA9 {0}\n"}},
       {{kFr, 1, "high-byte", 'E'}}},
      // Nothing to report.
      {"apostrophes written twice, and one that quotes no brace",
       {{kBase, "a=l''{0}\nb=it's {0}\nc=it's\n"}, {kFr, "a=l''{0}\nb=c''est {0}\nc=c'est\n"}},
       {}},
      {"explicit values in plurals, and the locale's own keywords",
       {{kBase,
         "a={0,plural,=0{none} one{# file} other{# files}}\n"
         "b={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}}\n"},
        {kFr,
         "a={0,plural,=0{aucun} one{# fichier} many{# de fichiers} other{# fichiers}}\n"
         "b={0,selectordinal,one{#er} other{#e}}\n"}},
       {}},
      {"a translation that orders its arguments differently",
       {{kBase, "a={0} of {1,number}\nb=On {0,date,long} at {0,time,short}\n"},
        {kFr, "a={1,number} sur {0}\nb={0,time,short}, le {0,date,long}\n"}},
       {}},
      {"CR LF and CR line ends, continuations, comments",
       {{kBase, "# c\r\na = one \\\r\n    two\r\nb = {0}\rc = 3"},
        {kFr, "! c\r\na = un \\\r\n  deux\r\n\r\nb = {0}\r\nc = 3\r\n"}},
       {}},
      {"escapes that are fine",
       {{kBase, "a=\\t\\n\\r\\u00e9\\uuuu00E9\\\\ \\= \\: \\# \\! \\ x\\\n  y\n"}},
       {}},
      {"UTF-8 in comments changes nothing", {{kBase, "# caf\xC3\xA9\n! \xE9t\xE9\na=1\n"}}, {}},
      {"braces nested as deep as the library formats", {{kBase, "a=" + Nested(100) + "\n"}}, {}},
      {"a translation beside a base of its own name",
       {{"app.properties", "a=1\n"},
        {"app_fr.properties", "a=un\n"},
        {"app_fr_CA.properties", "a=un\n"}},
       {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(FindingsOf(CheckFiles(row.files, CheckOptions())), row.expected);
  }
}

// Columns count bytes from 1; a finding about a byte stands at it, one about an entry at its key.
TEST(CheckTest, ColumnsAndKeysOfFindings) {
  const CheckReport report =
      CheckFiles({{"x.properties", "\xEF\xBB\xBF  k = caf\xC3\xA9\n  p = C:\\data\n  = {n}\n"}},
                 CheckOptions());
  std::vector<std::tuple<int32_t, int32_t, std::string, std::string>> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    found.emplace_back(d.line, d.column, d.check.Name(), d.key ? d.key->CharData() : "(none)");
  }
  const std::vector<std::tuple<int32_t, int32_t, std::string, std::string>> expected = {
      {1, 1, "bom", "(none)"},
      {1, 13, "high-byte", "k"},
      {2, 9, "unknown-escape", "p"},
      {3, 5, "named-argument", ""},
  };
  EXPECT_EQ(found, expected);
}

// The messages are the contract of the text form: the ones that say what the bytes spell.
TEST(CheckTest, HighByteMessagesSayWhatToWrite) {
  const CheckReport report = CheckFiles(
      {{"x.properties", "a=premi\xC3\xA8re\nb=\xF0\x9F\x98\x80\nc=caf\xE9\n"}}, CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 3u);
  EXPECT_EQ(report.diagnostics[0].message,
            "byte 0xC3 cuts the text of \"a\" here: the library keeps \"premi\" and skips the rest "
            "of the entry; the bytes C3 A8 spell \"\xC3\xA8\" (U+00E8 LATIN SMALL LETTER E WITH "
            "GRAVE) in UTF-8: write \\u00e8");
  EXPECT_NE(report.diagnostics[1].message.find("(U+1F600 GRINNING FACE) in UTF-8: write "
                                               "\\ud83d\\ude00"),
            std::string::npos)
      << report.diagnostics[1].message;
  EXPECT_NE(report.diagnostics[2].message.find("the byte E9 is no UTF-8 character (in Latin-1 and "
                                               "Windows-1252 it is \"\xC3\xA9\", U+00E9"),
            std::string::npos)
      << report.diagnostics[2].message;
}

// A message is one line: control characters of a key or text show as the escapes that give them.
TEST(CheckTest, MessagesAreOneLine) {
  const CheckReport report = CheckFiles(
      {{"x.properties", "a=one\\ntwo\\u0001\n"}, {"x_fr.properties", "a=\n"}}, CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 1u);
  EXPECT_NE(report.diagnostics[0].message.find("the base text \"one\\ntwo\\u0001\""),
            std::string::npos)
      << report.diagnostics[0].message;
}

TEST(CheckTest, CoverageOfEachLocale) {
  const FileSet files = {
      {"x.properties", "a=1\nb=2\nc=3\nd=4\n"},
      {"x_fr.properties", "a=un\nb=\nz=stale\n"},
      {"x_fr_CA.properties", "c=trois\n"},
      {"x_en.properties", "a=one\n"},
      {"x_en_US.properties", "a=one\nb=two\n"},
      {"x_b.properties", "a=1\n"},        // "b" is no language: a database of its own
      {"x_b_de.properties", "a=eins\n"},  // so this is x_b in de
  };
  struct Row {
    std::string database;
    std::string locale;
    int64_t keys, translated, missing, stale;
    std::vector<std::string> missingKeys;
  };
  auto rowsOf = [](const CheckReport& report) {
    std::vector<Row> rows;
    for (const loc_tool::Coverage& c : report.coverage) {
      Row row{c.database, c.locale, c.keys, c.translated, c.missing, c.stale, {}};
      for (const KQ_TString& key : c.missingKeys) row.missingKeys.push_back(key.CharData());
      rows.push_back(row);
    }
    return rows;
  };
  auto expectRows = [](const std::vector<Row>& actual, const std::vector<Row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(expected[i].database + " " + expected[i].locale);
      EXPECT_EQ(actual[i].database, expected[i].database);
      EXPECT_EQ(actual[i].locale, expected[i].locale);
      EXPECT_EQ(
          std::make_tuple(actual[i].keys, actual[i].translated, actual[i].missing, actual[i].stale),
          std::make_tuple(expected[i].keys, expected[i].translated, expected[i].missing,
                          expected[i].stale));
      EXPECT_EQ(actual[i].missingKeys, expected[i].missingKeys);
    }
  };

  // Every locale that the files have. fr_CA reads the fr file too; en_US reads no file of its
  // own; an empty text counts as translated.
  expectRows(rowsOf(CheckFiles(files, CheckOptions())),
             {{"x", "en", 4, 1, 3, 0, {"b", "c", "d"}},
              {"x", "en_US", 4, 0, 4, 0, {"a", "b", "c", "d"}},
              {"x", "fr", 4, 2, 2, 1, {"c", "d"}},
              {"x", "fr_CA", 4, 3, 1, 1, {"d"}},
              {"x_b", "de", 1, 1, 0, 0, {}}});

  // The locales asked for, in the order given, in ICU's form of their names.
  CheckOptions chosen;
  chosen.databases = {"x"};
  chosen.locales = {"fr_FR", "de", "en_GB"};
  expectRows(rowsOf(CheckFiles(files, chosen)), {{"x", "fr_FR", 4, 2, 2, 1, {"c", "d"}},
                                                 {"x", "de", 4, 0, 4, 0, {"a", "b", "c", "d"}},
                                                 {"x", "en_GB", 4, 1, 3, 0, {"b", "c", "d"}}});
}

TEST(CheckTest, RequestsThatCannotBeChecked) {
  const FileSet files = {{"x.properties", "a=1\n"}, {"notes.txt", "a=1\n"}};
  CheckOptions unknown;
  unknown.databases = {"y"};
  EXPECT_THROW(CheckFiles(files, unknown), loc_tool::CheckInputError);
  EXPECT_THROW(CheckFiles({{"notes.txt", "a=1\n"}}, CheckOptions()), loc_tool::CheckInputError);
  EXPECT_THROW(loc_tool::ReadDatabaseFiles("/nonexistent/loc-check"), loc_tool::CheckInputError);
}

// --- end to end through loc ---------------------------------------------------------------------

namespace fs = std::filesystem;

class CheckToolTest : public tooltest::ToolFixture {
 protected:
  void SetUp() override {
    mDir.Write("clean/x.properties", "a=1\nb={0}\n");
    mDir.Write("clean/x_fr.properties", "a=un\nb={0}\n");
    mDir.Write("warned/x.properties", "a=1\nb={0}\n");
    mDir.Write("warned/x_fr.properties", "a=un\nold=vieux\n");
    mDir.Write("root/dat/locale/x.properties", "a=1\nb=caf\xC3\xA9\n");
    fs::create_directories(mDir.Path() / "empty");
  }

  tooltest::Result Check(std::vector<std::string> args) const {
    args.insert(args.begin(), "check");
    return Run(LOC_TOOL, args);
  }
  std::string Dir(const char* name) const { return mDir / name; }
};

TEST_F(CheckToolTest, ExitStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"no finding", {"--dir", Dir("clean")}, 0},
      {"warnings alone", {"--dir", Dir("warned")}, 0},
      {"warnings with --werror", {"--dir", Dir("warned"), "--werror"}, 1},
      {"no finding with --werror", {"--dir", Dir("clean"), "--werror"}, 0},
      {"an error, in the root's dat/locale", {"--root", Dir("root")}, 1},
      {"a directory that does not exist, also beside a root",
       {"--dir", Dir("missing"), "--root", Dir("root")},
       2},
      {"the directory rather than the root", {"--dir", Dir("clean"), "--root", Dir("root")}, 0},
      {"a root without dat/locale", {"--root", Dir("clean")}, 2},
      {"the samples", {"--dir", LOC_EXAMPLES, "--werror"}, 0},
      {"the database of mistakes", {"--dir", LOC_MISTAKES}, 1},
      {"an unknown option", {"--dir", Dir("clean"), "--strange"}, 2},
      {"a directory that does not exist", {"--dir", Dir("missing")}, 2},
      {"no directory", {}, 2},
      {"no database in the directory", {"--dir", Dir("empty")}, 2},
      {"a database that is not there", {"--dir", Dir("clean"), "--db", "y"}, 2},
      {"a format that does not exist", {"--dir", Dir("clean"), "--format", "xml"}, 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const tooltest::Result result = Check(row.args);
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
    if (row.status == 2) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind("loc: ", 0), 0u) << result.err;
    }
  }
}

TEST_F(CheckToolTest, TextForm) {
  const tooltest::Result result = Check({"--dir", Dir("warned"), "--list-missing"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "x_fr.properties:2:1: warning: \"old\" is not in the base file x.properties: no base "
            "text leads to it; remove it, or add it to the base file [stale-key]\n"
            "\n"
            "database  locale  keys  translated  unchanged  missing  stale  coverage\n"
            "x         fr         2           1          0        1      1     50.0%\n"
            "\n"
            "missing in x for fr:\n"
            "  b\n"
            "0 errors, 1 warning\n");
}

TEST_F(CheckToolTest, JsonForm) {
  const tooltest::Result result =
      Check({"--root", Dir("root"), "--format", "json", "--list-missing", "--locale", "de"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "{\n"
            "  \"diagnostics\": [\n"
            "    {\"file\": \"x.properties\", \"line\": 2, \"column\": 6, \"severity\": \"error\", "
            "\"check\": \"high-byte\", \"key\": \"b\", \"message\": \"byte 0xC3 cuts the text of "
            "\\\"b\\\" here: the library keeps \\\"caf\\\" and skips the rest of the entry; the "
            "bytes C3 A9 spell \\\"\\u00e9\\\" (U+00E9 LATIN SMALL LETTER E WITH ACUTE) in UTF-8: "
            "write \\\\u00e9\"}\n"
            "  ],\n"
            "  \"coverage\": [\n"
            "    {\"database\": \"x\", \"locale\": \"de\", \"keys\": 2, \"translated\": 0, "
            "\"unchanged\": 0, \"missing\": 2, \"stale\": 0, \"missing_keys\": [\"a\", \"b\"], "
            "\"unchanged_keys\": []}\n"
            "  ],\n"
            "  \"errors\": 1,\n"
            "  \"warnings\": 0\n"
            "}\n");

  // Whole-file findings have no key; without --list-missing there are no missing keys.
  const tooltest::Result mistakes = Check({"--dir", LOC_MISTAKES, "--format", "json"});
  EXPECT_NE(mistakes.out.find("\"check\": \"orphan-file\", \"key\": null"), std::string::npos);
  EXPECT_EQ(mistakes.out.find("missing_keys"), std::string::npos);
  EXPECT_TRUE(std::all_of(mistakes.out.begin(), mistakes.out.end(),
                          [](char c) { return c == '\n' || (c >= 0x20 && c <= 0x7E); }));
}

// A *.properties name that is a dangling link or a loop of links is a finding, wherever it
// stands in the directory's order, and the rest of the directory is checked; the library loads
// the directory alike.
TEST_F(CheckToolTest, BrokenLinksAreFindings) {
  const fs::path db = mDir.Path() / "linked";
  mDir.Write("linked/x.properties", "a=1\n");
  mDir.Write("linked/x_de.properties", "a=eins\n");
  fs::create_symlink("x_fr_FR.properties", db / "x_fr.properties");  // dangling
  fs::create_symlink("x_it.properties", db / "x_it.properties");     // a loop
  fs::create_symlink("zz.properties", db / "zz_de.properties");      // last in every order
  const std::string message =
      ": warning: this name is a symbolic link that leads to no file (its target is missing, or "
      "the links loop): loading finds no file by this name and goes on as if it were absent; "
      "point the link at the file, or remove it [broken-link]\n";
  const tooltest::Result result = Check({"--dir", db.string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.substr(0, result.out.find("\n\n") + 1),
            "x_fr.properties:1:1" + message + "x_it.properties:1:1" + message +
                "zz_de.properties:1:1" + message);
  EXPECT_NE(result.out.find("\nx         de         1           1"), std::string::npos)
      << result.out;
  // --db leaves out the links of other databases, --disable all of them.
  const tooltest::Result x = Check({"--dir", db.string(), "--db", "x", "--werror"});
  EXPECT_EQ(x.status, 1);
  EXPECT_EQ(x.out.find("zz_de"), std::string::npos) << x.out;
  EXPECT_EQ(
      Check({"--dir", db.string(), "--db", "x", "--disable", "broken-link", "--werror"}).status, 0);
}

// The database of mistakes holds each check's finding, and the sources sample those of the checks
// against sources, so the README's tour shows them all.
TEST_F(CheckToolTest, TheDatabaseOfMistakesShowsEveryCheck) {
  const tooltest::Result result = Check({"--dir", LOC_MISTAKES});
  const tooltest::Result sources = Check({"--dir", LOC_EXAMPLES, "--db", "demo", "--locale", "de",
                                          "--sources", std::string(LOC_EXAMPLES) + "/../sources"});
  // Every row of the check table, so that a new check comes with its sample.
  for (const loc_tool::CheckInfo& check : loc_tool::AllChecks()) {
    // A finding of the history needs a repository of its own: HistoryTest builds them. A link
    // to no file would break the copies that other tests make of the sample directory:
    // BrokenLinksAreFindings makes its own.
    if (check.id == loc_tool::CheckId::kOutdatedTranslation ||
        check.id == loc_tool::CheckId::kBrokenLink) {
      continue;
    }
    const std::string id = std::string("[") + check.name + "]";
    EXPECT_TRUE(result.out.find(id) != std::string::npos ||
                sources.out.find(id) != std::string::npos)
        << check.name;
  }
  EXPECT_NE(result.out.find("error: byte 0x"), std::string::npos);
  EXPECT_NE(result.out.find("warning: byte 0x"), std::string::npos);
}

}  // namespace
