// loc check: the columns, keys and messages of findings, the coverage figures of one fixture, and
// the exit statuses and the JSON form through loc. Each check's findings are FindingsTest's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "CheckSupport.h"
#include "ToolSupport.h"
#include "check/CheckInputError.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckId;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;

// Columns count bytes from 1; a finding about a byte stands at it, one about an entry at its key.
TEST(CheckTest, ColumnsAndKeysOfFindings) {
  const CheckReport report = CheckFiles(
      {{"x.properties", "\xEF\xBB\xBF  k = caf\xC3\xA9\n  p = C:\\data\n  = {n,number}\n"}},
      CheckOptions());
  std::vector<std::tuple<int32_t, int32_t, CheckId, std::string>> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    found.emplace_back(d.line, d.column, d.check.Id(), d.key ? d.key->CharData() : "(none)");
  }
  const std::vector<std::tuple<int32_t, int32_t, CheckId, std::string>> expected = {
      {1, 1, CheckId::kBom, "(none)"},
      {1, 13, CheckId::kHighByte, "k"},
      {2, 9, CheckId::kUnknownEscape, "p"},
      {3, 5, CheckId::kNamedArgument, ""},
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
      {"the directory rather than the root", {"--dir", Dir("clean"), "--root", Dir("root")}, 0},
      {"the samples", {"--dir", LOC_EXAMPLES, "--werror"}, 0},
      {"the database of mistakes", {"--dir", LOC_MISTAKES}, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const tooltest::Result result = Check(row.args);
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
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
// against sources, so the tour in docs/check.md shows them all.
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
