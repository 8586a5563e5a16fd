// loc check's frame and its checks of files and lines, beyond each check's findings
// (FindingsTest's table): the table of checks, the places of the units of a text, the rule of
// misnamed files, the messages of the file checks, suppression, and unchanged texts.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "CheckSupport.h"
#include "ToolSupport.h"
#include "check/CheckTable.h"
#include "check/Checks.h"
#include "check/Finding.h"
#include "check/ParsedFile.h"
#include "commands/CheckCommand.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckId;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;

using checktest::Describe;
using checktest::Finding;
using checktest::FindingsOf;

const std::string kBase = "x.properties";
const std::string kDe = "x_de.properties";

struct Case {
  const char* what;
  FileSet files;
  // A multiset ignores the order in which the report lists its findings, yet a finding reported
  // twice still fails the case.
  std::multiset<Finding> expected;
};

// Each row is a CheckFiles run of its own, so no row sees another's files, while the options hold
// for them all. Place, check and severity are compared; the messages appear just in the failure's
// text.
void RunCases(const std::vector<Case>& cases, const CheckOptions& options = CheckOptions()) {
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const CheckReport report = CheckFiles(row.files, options);
    EXPECT_EQ(FindingsOf(report), row.expected) << Describe(report);
  }
}

TEST(CheckTableTest, NamesAreUniqueAndFoundAgain) {
  std::set<std::string> names;
  for (const loc_tool::CheckInfo& info : loc_tool::AllChecks()) {
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(names.insert(info.name).second);
    EXPECT_EQ(loc_tool::CheckNamed(info.name), info.id);
    // Addresses are compared, so InfoOf has to hand out the table's own row; an equal copy would
    // fail.
    EXPECT_EQ(&loc_tool::InfoOf(info.id), &info);
    EXPECT_NE(std::string(info.summary), "");
  }
  EXPECT_EQ(loc_tool::CheckNamed("no-such-check"), std::nullopt);
}

// A finding's severity is its row's, or its row's other kind's: never the reporting code's.
TEST(CheckTableTest, AFindingTakesItsSeverityFromItsRow) {
  for (const loc_tool::CheckInfo& info : loc_tool::AllChecks()) {
    SCOPED_TRACE(info.name);
    std::vector<loc_tool::Diagnostic> found;
    const loc_tool::FindingSink sink(found);
    sink.Report(info.id, "x.properties", 2, 3, std::nullopt, "usual");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].severity, info.severity);
    EXPECT_EQ(found[0].check, info.id);
    if (info.otherKind) {
      EXPECT_NE(*info.otherKind, info.severity);
      sink.ReportFile(info.id, "x.properties", "other", loc_tool::FindingGrade::kOther);
      ASSERT_EQ(found.size(), 2U);
      EXPECT_EQ(found[1].severity, *info.otherKind);
    } else {
      // Asking a row without a second kind for kOther is a mistake in the calling check, so it
      // throws instead of falling back on the usual severity.
      EXPECT_THROW(
          sink.ReportFile(info.id, "x.properties", "other", loc_tool::FindingGrade::kOther),
          std::logic_error);
    }
  }
}

// loc check --list-checks prints the table, one line a row in the table's order: name,
// severity, summary. (docs/check.md shows the list, and its transcript test compares it with
// the command's output.)
TEST(CheckTableTest, TheListPrintsEveryRow) {
  std::ostringstream listed;
  loc_tool::WriteCheckList(listed);
  std::istringstream rows(listed.str());
  size_t count = 0;
  for (std::string row; std::getline(rows, row); ++count) {
    // at() throws if the list prints more lines than the table has rows; the comparison of count
    // after the loop catches a list that is too short.
    const loc_tool::CheckInfo& info = loc_tool::AllChecks().at(count);
    // rfind with start 0 can match only at position 0, so this asks whether the line begins with
    // the name.
    EXPECT_EQ(row.rfind(info.name, 0), 0u) << row;
    EXPECT_NE(row.find(loc_tool::SeverityName(info.severity)), std::string::npos) << row;
  }
  EXPECT_EQ(count, loc_tool::AllChecks().size());
}

// Every unit of a text maps to the byte it was read from: its own character, or the backslash
// of the escape that gave it. Checked against the bytes, and on a few hand-counted places.
TEST(CheckPositionTest, EveryUnitMapsToItsByte) {
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> places;  // unit, line, column
  };
  const Row rows[] = {
      {"a plain text", "k = abc\n", {{0, 1, 5}, {2, 1, 7}, {3, 1, 8}}},
      {"escapes",
       "k=a\\tb\\u00e9c\\\\d\n",
       {{0, 1, 3}, {1, 1, 4}, {2, 1, 6}, {3, 1, 7}, {4, 1, 13}, {5, 1, 14}, {6, 1, 16}}},
      {"continuations, LF and CR LF",
       "k=ab\\\n   cd\\\r\n\tef\n",
       {{1, 1, 4}, {2, 2, 4}, {3, 2, 5}, {4, 3, 2}, {5, 3, 3}}},
      {"a CR alone ends a line", "a=1\rk=x\\\r y\n", {{0, 2, 3}, {1, 3, 2}}},
      {"a bad \\u escape, whose next characters are text",
       "k=\\u0Gz\n",
       {{0, 1, 3}, {1, 1, 6}, {2, 1, 7}, {3, 1, 8}}},
      {"after the key, as many escapes as letters",
       "k=\\u0041\\u0042C\n",
       {{0, 1, 3}, {1, 1, 9}, {2, 1, 15}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<loc_tool::Diagnostic> out;
    const auto file = loc_tool::ParseFile("x.properties", row.bytes, out);
    const loc_tool::Entry& entry = file->entries.back();
    for (const auto& [unit, line, column] : row.places) {
      SCOPED_TRACE(unit);
      const loc_tool::TextPosition at = loc_tool::PositionOf(entry, unit);
      EXPECT_EQ(std::make_pair(at.line, at.column), std::make_pair(int64_t{line}, int64_t{column}));
    }
    // Against the bytes: an escaped unit stands at a backslash, any other at its own character;
    // the column agrees with the offset's line.
    for (int32_t unit = 0; unit < entry.text.Length(); ++unit) {
      SCOPED_TRACE(unit);
      const loc_tool::TextPosition at = loc_tool::PositionOf(entry, unit);
      ASSERT_LT(static_cast<size_t>(at.offset), row.bytes.size());
      const char byte = row.bytes[static_cast<size_t>(at.offset)];
      const char16_t shown = entry.text.UnitAt(unit);
      EXPECT_TRUE(byte == '\\' || byte == static_cast<char>(shown)) << byte;
      // The search starts one byte before the unit. Offset 0 would wrap around to a search of all
      // the bytes, but a text here stands after its key and the equals sign. In the row with a
      // lone CR, y has offset 10 and the CR before it index 8, hence column 2.
      const size_t lineStart = row.bytes.find_last_of("\r\n", static_cast<size_t>(at.offset) - 1);
      const size_t column = lineStart == std::string::npos ? at.offset + 1 : at.offset - lineStart;
      EXPECT_EQ(static_cast<size_t>(at.column), column);
    }
  }
}

// A suffix is taken for a file name of its own locale exactly when loading reads it for that
// locale: the rule of LoadingBuilds against OwnFileNames, the rule of loading.
TEST(CheckFrameTest, MisnamedFilesAreThoseLoadingNeverReads) {
  for (const char* suffix : {"de", "de_CH", "pt_BR", "zh_Hant_TW", "zh_Hant", "sr_Latn", "es_419",
                             "de_CH_1996", "fr", "pt_br", "de-CH", "zh_hant", "DE", "de_at"}) {
    SCOPED_TRACE(suffix);
    const std::string file = std::string("x_") + suffix + ".properties";
    const CheckReport report = CheckFiles({{kBase, "a=1\n"}, {file, "a=1\n"}}, CheckOptions());
    const bool misnamed = std::any_of(
        report.diagnostics.begin(), report.diagnostics.end(),
        [](const loc_tool::Diagnostic& d) { return d.check == CheckId::kMisnamedFile; });
    // ICU turns the suffix into its own form of the name, pt_br into pt_BR. The std::string copies
    // it, since getName points into a temporary Locale that is gone after this statement.
    const std::string canonical = icu::Locale(suffix).getName();
    const std::vector<std::string> read = loc_tool::OwnFileNames("x", canonical);
    // Both directions count: a file that loading reads must not be reported, and one absent from
    // its list must be. For pt_br the list is made from pt_BR.
    EXPECT_EQ(misnamed, std::find(read.begin(), read.end(), file) == read.end());
    // A misnamed file is no locale of the coverage; a well-named one is.
    EXPECT_EQ(report.coverage.size(), misnamed ? 0u : 1u);
    if (misnamed) {
      EXPECT_NE(report.diagnostics[0].message.find("reads x_" + canonical + ".properties"),
                std::string::npos)
          << report.diagnostics[0].message;
    }
  }
}

TEST(CheckFrameTest, MessagesOfFileChecks) {
  struct Row {
    FileSet files;
    std::string message;  // the message of the only finding, or a part of it
  };
  const Row rows[] = {
      {{{kBase, "a=\x93q\n"}},
       "byte 0x93 cuts the text of \"a\" here: the library keeps \"\" and skips the rest of the "
       "entry; the byte 93 is no UTF-8 character; the file seems to be Windows-1252, where it is "
       "\"\xE2\x80\x9C\" (U+201C LEFT DOUBLE QUOTATION MARK): write \\u201c"},
      {{{kBase, "a=\x81q\n"}},
       "byte 0x81 cuts the text of \"a\" here: the library keeps \"\" and skips the rest of the "
       "entry; the byte 81 is no UTF-8 character, nor a character of Windows-1252 (in Latin-1 it "
       "is the control character U+0081); remove it, or write the character meant as its "
       "\\uXXXX escape"},
      {{{kBase, "settings.language=Language\n"}, {kDe, "settings.lan\tguage=Sprache\n"}},
       "the TAB after \"settings.lan\" ends the key: the library reads the key \"settings.lan\" "
       "with the text \"guage=Sprache\", while the base file has the key \"settings.language\"; "
       "remove the TAB"},
      {{{kBase, "a=one \\  \n  two\n"}},
       "the backslash at the end of this line is followed by 2 blanks: it escapes the blank and "
       "does not continue the line, so the text ends here and the library reads the next line as "
       "an entry of its own (the key \"two\"); remove the blanks after the backslash"},
      {{{kBase, "a=one \\\n  # two\n"}},
       "the line before ends in a backslash, so this line continues the text of \"a\": the "
       "library reads \"# two\" as text, not as a comment; remove the backslash at the end of "
       "the line before if this is a comment"},
      {{{kBase, "a=1\n"}, {"x_pt_br.properties", "a=1\n"}},
       "loading never reads this file: it builds the locale part of a file name from ICU's name "
       "of the locale, and for the locale that \"pt_br\" names it reads x_pt_BR.properties; "
       "rename the file x_pt_BR.properties"},
      {{{kBase, "a=Hello\n"}, {kDe, "a=Hallo  \n"}},
       "the translation ends in blanks where the base text \"Hello\" does not: the user sees "
       "them; remove them"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.files.back().second);
    const CheckReport report = CheckFiles(row.files, CheckOptions());
    ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
    EXPECT_EQ(report.diagnostics[0].message, row.message);
  }
  // A message never holds a raw control character, C1 ones (UTF-8 C2 80-C2 9F) included.
  std::string bytes = "a=x";
  // The range holds the 32 C1 controls. For 0x85, which is 133, the file gets k133 with the byte
  // 85 and u133 with C2 85; the number in each key keeps the keys distinct.
  for (int b = 0x80; b <= 0x9F; ++b) {
    // The byte alone, and the UTF-8 form of the C1 control character it names.
    bytes += "\nk" + std::to_string(b) + "=" + static_cast<char>(b);
    bytes += "\nu" + std::to_string(b) + "=\xC2" + static_cast<char>(b);
  }
  // The range is a member of the returned report, and binding it keeps that temporary alive until
  // the loop ends.
  for (const loc_tool::Diagnostic& d : CheckFiles({{kBase, bytes + "\n"}}, {}).diagnostics) {
    SCOPED_TRACE(d.message);
    for (size_t i = 0; i < d.message.size(); ++i) {
      // char may be signed, and a byte such as 0xE2 would then be negative and fail the comparison
      // with 0x20.
      const auto c = static_cast<unsigned char>(d.message[i]);
      EXPECT_GE(c, 0x20);
      // In UTF-8 the lead byte C2 covers U+0080 to U+00BF, and its second byte equals the code
      // point, so a second byte below A0 is a C1 control.
      if (c == 0xC2 && i + 1 < d.message.size()) {
        EXPECT_GE(static_cast<unsigned char>(d.message[i + 1]), 0xA0);
      }
    }
  }
}

TEST(CheckFrameTest, SuppressionComments) {
  // A suppression holds for one entry with its continued lines, hides just the checks that it
  // names, and hides nothing where the name is unknown. An unknown escape stands at its backslash:
  // in c=\t\Tab the known \t at column 3 is no finding, \T at column 5 is. A bad suppression
  // stands at its comment sign, so the two blanks before the first one in the last case give
  // column 3.
  RunCases({
      {"a comment silences its check for the entry below",
       {{kBase, "# loc-check: ignore key-backslash\na\\b=1\n"}},
       {}},
      {"names in a list, and a block of comments",
       {{kBase, "# loc-check: ignore unknown-escape, key-backslash\n# other\na\\b=\\q\n"}},
       {}},
      {"a backslash that starts a text before a digit or mid-word is still reported",
       {{kBase, "# loc-check: ignore nothing-else\na=\\1\nb=x\\\n  \\x41\nc=\\t\\Tab\n"}},
       {{kBase, 1, 1, CheckId::kBadSuppression, 'W'},
        {kBase, 2, 3, CheckId::kUnknownEscape, 'W'},
        {kBase, 4, 3, CheckId::kUnknownEscape, 'W'},
        {kBase, 5, 5, CheckId::kUnknownEscape, 'W'}}},
      {"a finding on a continued line of the entry",
       {{kBase, "! loc-check: ignore unknown-escape\na=x\\\n  \\q\n"}},
       {}},
      {"only the checks named",
       {{kBase, "# loc-check: ignore unknown-escape\na\\b=\\q\n"}},
       {{kBase, 2, 2, CheckId::kKeyBackslash, 'W'}}},
      {"only the entry below",
       {{kBase, "# loc-check: ignore unknown-escape\na=\\q\nb=\\q\n"}},
       {{kBase, 3, 3, CheckId::kUnknownEscape, 'W'}}},
      {"a blank line ends the block",
       {{kBase, "# loc-check: ignore unknown-escape\n\na=\\q\n"}},
       {{kBase, 3, 3, CheckId::kUnknownEscape, 'W'}}},
      {"a check of the translation against its base",
       {{kBase, "a=1\n"}, {kDe, "# loc-check: ignore stale-key\nold=alt\n"}},
       {}},
      {"a name that no check has",
       {{kBase, "# loc-check: ignore unknown-escapes\na=\\q\n"}},
       {{kBase, 1, 1, CheckId::kBadSuppression, 'W'}, {kBase, 2, 3, CheckId::kUnknownEscape, 'W'}}},
      {"a loc-check comment without names",
       {{kBase, "  # loc-check: ignore\na=1\n#loc-check:skip high-byte\nb=1\n"}},
       {{kBase, 1, 3, CheckId::kBadSuppression, 'W'},
        {kBase, 3, 1, CheckId::kBadSuppression, 'W'}}},
  });
  // --disable leaves a check out everywhere.
  CheckOptions disabled;
  // Four mistakes could be reported for the files below: \q in each, the key old that the base
  // lacks, and the backslash in b\c. This set removes the first three, so 2:2 of the base file is
  // left.
  disabled.disabled = {CheckId::kUnknownEscape, CheckId::kStaleKey};
  RunCases({{"disabled checks",
             {{kBase, "a=\\q\nb\\c=1\n"}, {kDe, "old=\\q\n"}},
             {{kBase, 2, 2, CheckId::kKeyBackslash, 'W'}}}},
           disabled);
}

TEST(CheckFrameTest, UnchangedTextsInTheCoverage) {
  const FileSet files = {
      {kBase, "ok=OK\nn={0}\nhello=Hello\nbye=Bye\nempty=\n"},
      {kDe, "ok=OK\nn={0}\nhello=Hallo\nempty=\n"},
      {"x_de_CH.properties", "hello=Hello\n"},  // de_CH shows Hello: left as it is
  };
  const CheckReport report = CheckFiles(files, CheckOptions());
  EXPECT_EQ(FindingsOf(report), std::multiset<Finding>());
  ASSERT_EQ(report.coverage.size(), 2u);
  struct Expected {
    const char* locale;
    int64_t translated, unchanged, missing;
    std::vector<std::string> unchangedKeys;
  };
  // Each row adds up to the 5 keys of the base. For de, ok is unchanged, bye is missing, and n,
  // hello and empty are translated: {0} has no words to translate, and an empty text counts. de_CH
  // has only hello of its own and takes the rest from de, so its Hello adds a second unchanged
  // text and leaves 2 translated.
  const Expected expected[] = {{"de", 3, 1, 1, {"ok"}}, {"de_CH", 2, 2, 1, {"hello", "ok"}}};
  for (size_t i = 0; i < 2; ++i) {
    const loc_tool::Coverage& c = report.coverage[i];
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(c.locale, expected[i].locale);
    EXPECT_EQ(std::make_tuple(c.keys, c.translated, c.unchanged, c.missing),
              std::make_tuple(int64_t{5}, expected[i].translated, expected[i].unchanged,
                              expected[i].missing));
    std::vector<std::string> keys;
    for (const KQ_TString& key : c.unchangedKeys) keys.push_back(key.CharData());
    EXPECT_EQ(keys, expected[i].unchangedKeys);
  }
}

// --- end to end through loc ---------------------------------------------------------------------

class CheckFrameToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tooltest::WriteFile(Root() / "db" / "x.properties", "a=\\q\nok=OK\n");
    tooltest::WriteFile(Root() / "db" / "x_de.properties", "a=A\nok=OK\n");
    std::filesystem::create_directories(Root() / "scratch");
  }
  tooltest::Result Check(std::vector<std::string> args) {
    args.insert(args.begin(), "check");
    return tooltest::RunProgram(LOC_TOOL, args, Root() / "scratch");
  }
  std::filesystem::path Root() const { return mTemp.Path(); }
  std::string Dir() const { return (Root() / "db").string(); }
  // GoogleTest builds a fixture object for each test, so each test has a TempDir of its own and
  // writes its files anew.
  loctest::TempDir mTemp;
};

TEST_F(CheckFrameToolTest, ListChecksAndDisable) {
  const tooltest::Result list = Check({"--list-checks"});
  EXPECT_EQ(list.status, 0);
  std::ostringstream expected;
  loc_tool::WriteCheckList(expected);
  EXPECT_EQ(list.out, expected.str());

  const tooltest::Result disabled = Check({"--dir", Dir(), "--disable", "unknown-escape"});
  EXPECT_EQ(disabled.status, 0);
  EXPECT_EQ(disabled.out.find("[unknown-escape]"), std::string::npos) << disabled.out;
  // The same directory without --disable has the finding, which shows that the option removed it
  // above.
  EXPECT_NE(Check({"--dir", Dir()}).out.find("[unknown-escape]"), std::string::npos);

  const tooltest::Result help = Check({"--help"});
  EXPECT_NE(help.out.find("# loc-check: ignore C[,C...]"), std::string::npos) << help.out;
}

TEST_F(CheckFrameToolTest, UnchangedKeysListedApart) {
  const tooltest::Result text = Check({"--dir", Dir(), "--list-missing"});
  // Of 2 keys, a is translated and ok is unchanged; coverage is 1 of 2, since an unchanged text
  // does not count toward it.
  EXPECT_NE(text.out.find("x         de         2           1          1        0      0     "
                          "50.0%\n\nunchanged in x for de:\n  ok\n"),
            std::string::npos)
      << text.out;
  const tooltest::Result json = Check({"--dir", Dir(), "--list-missing", "--format", "json"});
  EXPECT_NE(json.out.find("\"translated\": 1, \"unchanged\": 1, \"missing\": 0, \"stale\": 0, "
                          "\"missing_keys\": [], \"unchanged_keys\": [\"ok\"]"),
            std::string::npos)
      << json.out;
}

}  // namespace
