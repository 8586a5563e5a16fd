// loc check on the mistakes that real files hide, beyond each check's findings (FindingsTest's
// table): the encoding verdict in place of the entries' errors, what the other translations tell,
// the messages that name a file's rename, and the coverage of cut and accepted texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CheckSupport.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;

using checktest::Describe;
using checktest::Finding;
using checktest::FindingsOf;
using checktest::Utf16Le;
using loc_tool::CheckId;

const std::string kBase = "x.properties";
const std::string kDe = "x_de.properties";
const std::string kFr = "x_fr.properties";

// Without the encoding check, the entries of a Windows-1252 file get their own errors again.
TEST(CheckMendsTest, TheEncodingVerdictStandsForTheEntriesErrors) {
  // The high bytes are characters of Windows-1252: 0x93 and 0x94 are quotation marks, 0x96 is a
  // dash and 0xFC a u with diaeresis. None of the three lines is valid UTF-8.
  const FileSet files = {{kBase, "a=x\nb=y\nc=z\n"}, {kDe, "a=\x93x\x94\nb=\x96y\nc=\xFC\n"}};
  CheckOptions options;
  EXPECT_EQ(FindingsOf(CheckFiles(files, options)),
            (std::multiset<Finding>{{kDe, 1, 1, CheckId::kEncoding, 'E'}}));
  options.disabled = {CheckId::kEncoding};
  EXPECT_EQ(FindingsOf(CheckFiles(files, options)),
            (std::multiset<Finding>{{kDe, 1, 3, CheckId::kHighByte, 'E'},
                                    {kDe, 2, 3, CheckId::kHighByte, 'E'},
                                    {kDe, 3, 3, CheckId::kHighByte, 'E'}}));
}

TEST(CheckMendsTest, ApostropheThatQuotesTheRestIsNamedAsTheCause) {
  const CheckReport report =
      CheckFiles({{kBase, "a={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}} floor\n"},
                  {kFr, "a={0,selectordinal,one{#er} other{l'#e}} \\u00e9tage\n"}},
                 CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
  // Counted in bytes from the key, l is at 35 and the apostrophe at 36. Before # in a branch of
  // selectordinal it opens a quote, which takes in #e}} and all that follows, so both closing
  // braces become text and ICU finds the argument unclosed. The place reported is that of the
  // cause, not the end of the text.
  EXPECT_EQ(report.diagnostics[0].column, 36);  // the apostrophe
  EXPECT_EQ(
      report.diagnostics[0].message,
      "ICU cannot parse this text as a message pattern (U_UNMATCHED_BRACES): this apostrophe "
      "before '#' starts a quote that no apostrophe closes, so the rest of the text is quoted "
      "and its closing braces are text; write two apostrophes for one (l''#)");
}

// What the other translations tell does not depend on the locales checked.
TEST(CheckMendsTest, LocaleDataIsToldByEveryTranslationWhateverTheLocalesChecked) {
  // Only ru and uk get plural.words, a key that the base file lacks, just as it would lack a stale
  // key. That two translations share it can be seen only with both files in view.
  FileSet files = {{kBase, "a=1\n"}};
  for (const char* locale : {"ru", "uk", "de", "fr", "it", "es"}) {
    const bool slavic = std::string(locale) == "ru" || std::string(locale) == "uk";
    files.emplace_back(std::string("x_") + locale + ".properties",
                       slavic ? "a=1\nplural.words=x\n" : "a=1\n");
  }
  CheckOptions options;
  // This limits what is reported, not what the check may learn from: the uk file still counts as
  // evidence about the key in the ru file.
  options.locales = {"ru"};
  const CheckReport report = CheckFiles(files, options);
  EXPECT_EQ(FindingsOf(report), std::multiset<Finding>()) << Describe(report);
  ASSERT_EQ(report.coverage.size(), 1u);
  // The coverage has to agree with the findings: a key taken for locale data is not counted as
  // stale either.
  EXPECT_EQ(report.coverage[0].stale, 0);
}

// The findings about files name the file to rename and its new name.
TEST(CheckMendsTest, FileFindingsNameTheRename) {
  struct Row {
    FileSet files;
    std::string message;
  };
  // The advice depends on what lies beside the file: x_iw_IL can take its new name, as no x_he_IL
  // is there, while x_id exists already, so the texts of x_in are to be moved. For UTF-16 it
  // depends on the byte-order mark: with one, the command names no encoding; without one, it needs
  // --from-encoding.
  const Row rows[] = {
      {{{kBase, "a=1\n"}, {"x_iw_IL.properties", "a=1\n"}},
       "loading never reads this file: \"iw\" is Java's old code for the language that ICU and "
       "loading name \"he\", so users of he_IL get the base texts; rename the file "
       "x_he_IL.properties"},
      {{{kBase, "a=1\n"}, {"x_in.properties", "a=1\n"}, {"x_id.properties", "a=1\n"}},
       "loading never reads this file: \"in\" is Java's old code for the language that ICU and "
       "loading name \"id\", so users of id get x_id.properties alone; move the texts that it "
       "lacks there and remove this file"},
      {{{"backup.properties", "a=1\n"}, {"Backup_ro_MD.properties", "a=1\n"}},
       "there is no base file Backup.properties beside it, but there is backup.properties, whose "
       "name differs in case alone: loading reads backup_ro_MD.properties for this locale, never "
       "this file; rename the file backup_ro_MD.properties"},
      {{{kBase, "a=1\n"}, {kDe, Utf16Le("a=1\n", true)}},
       "this file is in UTF-16 (it starts with its byte-order mark): the library reads properties "
       "files as 8-bit text, and finds in it keys and texts cut by NUL bytes; convert the file "
       "with loc escape --in-place x_de.properties"},
      {{{kBase, Utf16Le("a=1\nb=2\n", false)}},
       "this file is in UTF-16LE: the library reads properties files as 8-bit text, and finds in "
       "it keys and texts cut by NUL bytes; convert the file with loc escape --from-encoding "
       "UTF-16LE --in-place x.properties"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    const CheckReport report = CheckFiles(row.files, CheckOptions());
    // For the UTF-16 files this also means that the verdict on the file stands alone, without
    // findings on the keys and texts cut by NUL bytes.
    ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
    EXPECT_EQ(report.diagnostics[0].message, row.message);
  }
}

TEST(CheckMendsTest, CoverageOfCutAndAcceptedTexts) {
  // ok equals its base text and is unchanged; name does too, but its marker accepts it as
  // translated. cafe is cut at the byte C3, so it counts as missing, and its finding stands at
  // 4:9, after cafe=Caf. With bye, whose high character is escaped, that makes 2 translated, 1
  // unchanged and 1 missing.
  const FileSet files = {
      {kBase, "ok=OK\nname=Name\ncafe=Cafe\nbye=Bye\n"},
      {kDe, "ok=OK\n# loc-check: same-as-base\nname=Name\ncafe=Caf\xC3\xA9\nbye=Tsch\\u00fcss\n"},
  };
  const CheckReport report = CheckFiles(files, CheckOptions());
  ASSERT_EQ(report.coverage.size(), 1u);
  const loc_tool::Coverage& c = report.coverage[0];
  EXPECT_EQ(std::make_tuple(c.translated, c.unchanged, c.missing),
            std::make_tuple(int64_t{2}, int64_t{1}, int64_t{1}));
  ASSERT_EQ(c.missingKeys.size(), 1u);
  EXPECT_EQ(std::string(c.missingKeys[0].CharData()), "cafe");
  // The marker is no suppression comment that names no check.
  EXPECT_EQ(FindingsOf(report), (std::multiset<Finding>{{kDe, 4, 9, CheckId::kHighByte, 'E'}}))
      << Describe(report);
}

}  // namespace
