// loc check on the mistakes that real files hide and on the correct files that look like them:
// entries swallowed or split by continued lines, placeholders turned into names, Java's old
// language codes, files in UTF-16 and Windows-1252, near-miss keys, and the look-alikes that must
// stay silent, each a row (file, line, column, check, severity).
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

const std::string kBase = "x.properties";
const std::string kDe = "x_de.properties";
const std::string kFr = "x_fr.properties";

struct Case {
  const char* what;
  FileSet files;
  std::multiset<Finding> expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const CheckReport report = CheckFiles(row.files, CheckOptions());
    EXPECT_EQ(FindingsOf(report), row.expected) << Describe(report);
  }
}

// The bytes of `text` (ASCII) in UTF-16 little-endian, after a byte-order mark if `bom`.
std::string Utf16Le(const std::string& text, bool bom) {
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

TEST(CheckMendsTest, ContinuedLinesThatSwallowOrSplitEntries) {
  RunCases({
      {"a translation's continued line eats the next entry",
       {{kBase, "action.pause = Pause\naction.resume = Resume\n"},
        {kDe, "action.pause = Pause \\\naction.resume = Fortsetzen\n"}},
       {{kDe, 2, 1, "swallowed-entry", 'E'}}},
      {"the same in the base file, where a translation has the key",
       {{kBase, "action.pause = Pause \\\naction.resume = Resume\n"},
        {kDe, "action.pause = Pause\naction.resume = Fortsetzen\n"}},
       {{kBase, 2, 1, "swallowed-entry", 'E'}}},
      {"in the base file alone, a key with parts written key = text",
       {{kBase, "action.pause = Pause \\\n    action.resume = Resume\n"}},
       {{kBase, 2, 5, "swallowed-entry", 'W'}}},
      {"a base text that lost its backslash: the base is reported, the translation is not",
       {{kBase, "help.text = Click {0} to start\nand {1} to stop.\n"},
        {kFr, "help.text = Cliquez {0} pour commencer et {1} pour finir.\n"}},
       {{kBase, 2, 1, "split-text", 'E'}}},
      {"the same without arguments: the line below reads as prose",
       {{kBase, "help.text = Click here to\nstart the game.\n"},
        {kFr, "help.text = Cliquez ici pour commencer le jeu.\n"}},
       {{kBase, 2, 1, "split-text", 'W'}}},
      // Look-alikes.
      {"an entry written key value below a key with parts, and prose below a key without",
       {{kBase, "help.text = Click here\nstart = Start\ntitle = Game\nbegin the game.\n"},
        {kFr, "help.text = Cliquez ici\ntitle = Jeu\n"}},
       {}},
      {"a continued line with a word and a colon, as help texts write them",
       {{kBase, "help = Usage: loc \\\n  Options: none\n"},
        {kDe, "help = Aufruf \\\n  Optionen: x\n"}},
       {}},
      {"a continued line naming a key that the translation has too",
       {{kBase, "a.b = see \\\n  c.d = e\nc.d = e\n"},
        {kDe, "a.b = siehe \\\n  c.d = e\nc.d = e\n"}},
       {}},
      {"an entry right below another, whose key the translations have",
       {{kBase, "help.text = Click {0}\nand = {1} to stop.\n"},
        {kFr, "help.text = Cliquez {0}\nand = {1} pour finir.\n"}},
       {}},
      {"a key right below another that no translation has yet, whose arguments prove nothing",
       {{kBase, "a = Open {0}\nb = Close {1}\n"}, {kFr, "a = Ouvrir {0}\n"}},
       {}},
  });
}

TEST(CheckMendsTest, TranslationsAreJudgedByTheirBaseTextsArguments) {
  RunCases({
      {"placeholders translated into names",
       {{kBase, "a = {0} invited you to the album {1}.\n"},
        {kDe, "a = {wer} hat dich zum Album {was} eingeladen.\n"}},
       {{kDe, 1, 5, "named-argument", 'E'}}},
      {"an unclosed brace in a translation of a text with arguments",
       {{kBase, "a = {0} files\n"}, {kDe, "a = {Dateien\n"}},
       {{kDe, 1, 5, "pattern-syntax", 'E'}}},
      // Look-alikes: a base text without arguments is asked for without, and shown as written.
      {"a literal {name} in a translation whose base text has none",
       {{kBase, "a = Type the name of the file.\n"}, {kDe, "a = Gib den {Namen} ein.\n"}},
       {}},
      {"a literal brace in a translation whose base text has none",
       {{kBase, "a = Braces are text here.\n"}, {kDe, "a = Hier ist { Text.\n"}},
       {}},
  });
}

TEST(CheckMendsTest, FilesNamedAndWrittenAsTheLibraryNeverReadsThem) {
  RunCases({
      {"Java's old codes for Hebrew, Indonesian and Yiddish",
       {{kBase, "a=1\n"},
        {"x_iw.properties", "a=1\n"},
        {"x_in_ID.properties", "a=1\n"},
        {"x_ji.properties", "a=1\n"}},
       {{"x_iw.properties", 1, 1, "misnamed-file", 'W'},
        {"x_in_ID.properties", 1, 1, "misnamed-file", 'W'},
        {"x_ji.properties", 1, 1, "misnamed-file", 'W'}}},
      {"a UTF-16 file with its byte-order mark: one verdict, nothing read from it",
       {{kBase, "a=1\n"}, {kDe, Utf16Le("a=eins\nb=zwei\n", true)}},
       {{kDe, 1, 1, "encoding", 'E'}}},
      {"a UTF-16 file without a byte-order mark",
       {{kBase, Utf16Le("a=1\nb=2\n", false)}},
       {{kBase, 1, 1, "encoding", 'E'}}},
      {"a Windows-1252 file: one verdict for its cut entries",
       {{kBase, "a=x\nb=y\nc=z\n"}, {kDe, "a=\x93x\x94\nb=\x96y\nc=\xFC\n"}},
       {{kDe, 1, 1, "encoding", 'E'}}},
      // Look-alikes.
      {"the new codes",
       {{kBase, "a=1\n"}, {"x_he.properties", "a=1\n"}, {"x_id.properties", "a=1\n"}},
       {}},
      {"a database whose name starts like an old code",
       {{"in.properties", "a=1\n"}, {"iw_x.properties", "a=1\n"}},
       {}},
      {"a file with a few NUL bytes is no UTF-16 file",
       {{kBase, std::string("a=1\nb=2\0\nc=3\nd=4\n", 16)}},
       {}},
      {"two Windows-1252 bytes are stray characters",
       {{kBase, "a=\x93x\x94\nb=y\n"}},
       {{kBase, 1, 3, "high-byte", 'E'}}},
      {"an empty file for en", {{kBase, "a=1\n"}, {"x_en.properties", "# nothing yet\n"}}, {}},
  });
}

// Without the encoding check, the entries of a Windows-1252 file get their own errors again.
TEST(CheckMendsTest, TheEncodingVerdictStandsForTheEntriesErrors) {
  const FileSet files = {{kBase, "a=x\nb=y\nc=z\n"}, {kDe, "a=\x93x\x94\nb=\x96y\nc=\xFC\n"}};
  CheckOptions options;
  EXPECT_EQ(FindingsOf(CheckFiles(files, options)),
            (std::multiset<Finding>{{kDe, 1, 1, "encoding", 'E'}}));
  options.disabled = {loc_tool::CheckId::kEncoding};
  EXPECT_EQ(FindingsOf(CheckFiles(files, options)),
            (std::multiset<Finding>{{kDe, 1, 3, "high-byte", 'E'},
                                    {kDe, 2, 3, "high-byte", 'E'},
                                    {kDe, 3, 3, "high-byte", 'E'}}));
}

TEST(CheckMendsTest, KeysThatTheBaseFileLacks) {
  const std::string kRu = "x_ru.properties";
  const std::string kUk = "x_uk.properties";
  const std::string kJa = "x_ja.properties";
  const std::string kIt = "x_it.properties";
  const std::string kEs = "x_es.properties";
  RunCases({
      {"a near-miss of a base key that the file lacks",
       {{kBase, "store.welcome=Welcome\n"}, {kDe, "store.welcom=Willkommen\n"}},
       {{kDe, 1, 1, "near-miss-key", 'W'}}},
      {"a key that the base file dropped, still in most translations",
       {{kBase, "a=1\n"}, {kDe, "a=1\nold=x\n"}, {kFr, "a=1\nold=x\n"}, {kRu, "a=1\nold=x\n"}},
       {{kDe, 2, 1, "stale-key", 'W'},
        {kFr, 2, 1, "stale-key", 'W'},
        {kRu, 2, 1, "stale-key", 'W'}}},
      // Look-alikes.
      {"a locale's own data, in fewer than half of the translations",
       {{kBase, "a=1\n"},
        {kRu, "a=1\nplural.words=x\n"},
        {kUk, "a=1\nplural.words=x\n"},
        {kDe, "a=1\n"},
        {kFr, "a=1\n"},
        {kIt, "a=1\n"},
        {kEs, "a=1\n"}},
       {}},
      {"a key one edit from a base key that the file has",
       {{kBase, "store.welcome=W\n"}, {kDe, "store.welcome=W\nstore.welcom=x\n"}},
       {{kDe, 2, 1, "stale-key", 'W'}}},
      {"an empty separator in Japanese",
       {{kBase, "sep=, \nlist.end= and \n"}, {kJa, "sep=\nlist.end=\n"}},
       {{kJa, 2, 1, "empty-translation", 'W'}}},
  });
}

TEST(CheckMendsTest, KindsOfMistakesSeenAgainstTheBaseText) {
  const std::string kRu = "x_ru.properties";
  RunCases({
      {"a percent turned into a currency, and into a plain number",
       {{kBase, "a=You save {0,number,percent}\nb=You save {0,number,percent}\n"},
        {kDe, "a=Sie sparen {0,number,currency}\nb=Sie sparen {0,number}\n"}},
       {{kDe, 1, 14, "number-style", 'E'}, {kDe, 2, 14, "number-style", 'E'}}},
      {"a currency lost", {{kBase, "a=Price {0,number,currency}\n"}, {kDe, "a=Preis {0}\n"}}, {}},
      {"a currency lost from a number",
       {{kBase, "a=Price {0,number,currency}\n"}, {kDe, "a=Preis {0,number}\n"}},
       {{kDe, 1, 9, "number-style", 'W'}}},
      {"a closing tag lost, and an attribute's quote",
       {{kBase, "a=Prices include <b>VAT</b>\nb=See <a href=\"x\">here</a>\n"},
        {kDe, "a=Preise mit <b>MwSt\nb=Siehe <a href=\"x>hier</a>\n"}},
       {{kDe, 1, 1, "markup", 'W'}, {kDe, 2, 9, "markup", 'W'}}},
      {"a translation cut by a byte before its tags: the cut is the finding, not the tags",
       {{kBase, "a=Connecting to {0}.<br>Please wait.\n"},
        {kDe, "a=Verbindung mit {0} wird hergestellt (gegenw\xC3\xA4rtig).<br>Bitte warten.\n"}},
       {{kDe, 1, 46, "high-byte", 'E'}}},
      {"UTF-8 read as Latin-1, in a base text and a translation",
       {{kBase, "a=Caf\\u00c3\\u00a9\n"}, {kDe, "b=Gr\\u00c3\\u00bc\\u00c3\\u0178e\n"}},
       {{kBase, 1, 6, "mojibake", 'E'},
        {kDe, 1, 5, "mojibake", 'E'},
        {kDe, 1, 1, "stale-key", 'W'}}},
      {"a leading blank lost",
       {{kBase, "a=\\u0020and more\n"}, {kDe, "a=und mehr\n"}},
       {{kDe, 1, 3, "leading-blank", 'W'}}},
      {"a plural branch without # where one covers 21, 31 ...",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {kRu, "a={0,plural,one{\\u043e\\u0434\\u0438\\u043d} few{# a} many{# b} other{# c}}\n"}},
       {{kRu, 1, 16, "plural-no-number", 'W'}}},
      // Look-alikes.
      {"number patterns of the language's own",
       {{kBase, "a={0,number,percent}\nb={0,number,currency}\nc={0,number,integer}\n"},
        {kDe, "a={0,number,#,##0%}\nb={0,number,#,##0.00 \\u00a4}\nc={0,number}\n"}},
       {}},
      {"tags moved, words in angle brackets, and a base without tags",
       {{kBase, "a=<b>Save</b> now\nb=Usage: x <port>\nc=a < b\n"},
        {kDe, "a=Jetzt <b>sichern</b>\nb=Aufruf: x <Port>\nc=a <b\n"}},
       {}},
      {"letters outside ASCII that are no conversion",
       {{kBase, "a=x\n"},
        {kDe, "a=S\\u00e3o \\u00e9t\\u00e9 \\u00c3 la \\u00c2ge \\u00e2\\u20ac\n"}},
       {}},
      {"both start with a blank, and Japanese after a blank",
       {{kBase, "a=\\u0020more\nb=\\u0020more\n"},
        {kDe, "a=\\u0020mehr\n"},
        {"x_ja.properties", "b=\\u3082\\u3063\\u3068\n"}},
       {}},
      {"a category of one number in words, and =N for the others",
       {{kBase, "a={0,plural,one{one file} other{# files}}\n"},
        {kDe, "a={0,plural,one{eine Datei} other{# Dateien}}\n"},
        {kRu, "b={0,plural,=1{x} one{# a} few{# b} many{# c} other{# d}}\n"}},
       {{kRu, 1, 1, "stale-key", 'W'}}},
  });
}

TEST(CheckMendsTest, ApostropheThatQuotesTheRestIsNamedAsTheCause) {
  const CheckReport report =
      CheckFiles({{kBase, "a={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}} floor\n"},
                  {kFr, "a={0,selectordinal,one{#er} other{l'#e}} \\u00e9tage\n"}},
                 CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
  EXPECT_EQ(report.diagnostics[0].column, 36);  // the apostrophe
  EXPECT_EQ(
      report.diagnostics[0].message,
      "ICU cannot parse this text as a message pattern (U_UNMATCHED_BRACES): this apostrophe "
      "before '#' starts a quote that no apostrophe closes, so the rest of the text is quoted "
      "and its closing braces are text; write two apostrophes for one (l''#)");
}

// What the other translations tell does not depend on the locales checked.
TEST(CheckMendsTest, LocaleDataIsToldByEveryTranslationWhateverTheLocalesChecked) {
  FileSet files = {{kBase, "a=1\n"}};
  for (const char* locale : {"ru", "uk", "de", "fr", "it", "es"}) {
    const bool slavic = std::string(locale) == "ru" || std::string(locale) == "uk";
    files.emplace_back(std::string("x_") + locale + ".properties",
                       slavic ? "a=1\nplural.words=x\n" : "a=1\n");
  }
  CheckOptions options;
  options.locales = {"ru"};
  const CheckReport report = CheckFiles(files, options);
  EXPECT_EQ(FindingsOf(report), std::multiset<Finding>()) << Describe(report);
  ASSERT_EQ(report.coverage.size(), 1u);
  EXPECT_EQ(report.coverage[0].stale, 0);
}

// The findings about files name the file to rename and its new name.
TEST(CheckMendsTest, FileFindingsNameTheRename) {
  struct Row {
    FileSet files;
    std::string message;
  };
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
    ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
    EXPECT_EQ(report.diagnostics[0].message, row.message);
  }
}

TEST(CheckMendsTest, CoverageOfCutAndAcceptedTexts) {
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
  EXPECT_EQ(FindingsOf(report), (std::multiset<Finding>{{kDe, 4, 9, "high-byte", 'E'}}))
      << Describe(report);
}

}  // namespace
