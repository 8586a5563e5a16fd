// The checks of texts in loc check, run in-process on small databases: correct texts that must
// give no finding at all, and mistakes that must each give their finding at its place.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CheckSupport.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;
using loc_tool::Severity;

const std::string kBase = "x.properties";

using checktest::Describe;
using checktest::Finding;
using checktest::FindingsOf;

TEST(TextCheckTest, CorrectTextsGiveNoFinding) {
  struct Case {
    const char* what;
    FileSet files;
  };
  const Case cases[] = {
      {"quotes of syntax characters, closed",
       {{kBase,
         "a=Press '{' to open and '}' to close {0}\n"
         "b=Write '{'name'}' for {0}\n"
         "c={0,plural,one{# file, no '#'1} other{# files}}\n"
         "d=l''{0} and it's {0}\n"},
        {"x_fr.properties",
         "a=Tapez '{' pour ouvrir et '}' pour fermer {0}\n"
         "b=\\u00c9crivez '{'nom'}' pour {0}\n"
         "c={0,plural,one{# fichier} other{# fichiers}}\n"
         "d=l''{0} et c'est {0}\n"}}},
      {"one apostrophe in a text without arguments",
       {{kBase, "a=It's done\n"}, {"x_fr.properties", "a=C'est fait\n"}}},
      {"a plural as a number in a locale of one category",
       {{kBase, "a={0,plural,one{# file} other{# files}}\nb={0,plural,one{# day} other{# days}}\n"},
        {"x_ja.properties",
         "a={0,number,integer} \\u30d5\\u30a1\\u30a4\\u30eb\n"
         "b={0,plural,other{# \\u65e5}}\n"}}},
      {"plural, choice and number exchanged for one argument",
       {{kBase,
         "a={0,number} files\n"
         "b={0,choice,0#no files|1#one file|1<{0,number,integer} files}\n"
         "c={0,plural,one{# file} other{# files}}\n"},
        {"x_fr.properties",
         "a={0,plural,one{# fichier} other{# fichiers}}\n"
         "b={0,plural,=0{aucun fichier} one{# fichier} other{# fichiers}}\n"
         "c={0} fichiers\n"}}},
      {"a select added or kept, and date and time styles changed",
       {{kBase,
         "a={0} replied\n"
         "b={0,select,female{She} other{He}} replied to {1}\n"
         "c=On {0,date,long} at {0,time,short}\n"
         "d=Due {0,date,short}\n"},
        {"x_de.properties",
         "a={0} hat {0,select,female{ihre} other{seine}} Antwort gesendet\n"
         "b={0,select,female{Sie} other{Er}} hat {1} geantwortet\n"
         "c=Am {0,date,::yMMMMd} um {0,time,HH:mm}\n"
         "d=F\\u00e4llig am {0,date,dd.MM.yyyy}\n"}}},
      {"skeletons and real patterns as styles",
       {{kBase,
         "a={0,number,::currency/EUR} {1,number,::percent} {2,number,#,##0.00}\n"
         "b={0,date,::yMMMd} {1,date,yyyy-MM-dd} {2,time,HH:mm} {3,date,EEEE} {4,date,LLLL}\n"
         "c={0,number,Integer} {1,date,Short} {2,spellout,%spellout-ordinal}\n"}}},
      {"=N branches, offsets, and selectordinal in English",
       {{kBase,
         "a={0,plural,=0{no files} one{# file} other{# files}}\n"
         "b={0,plural,offset:1 =0{nobody} =1{{1}} one{{1} and # other} other{{1} and # others}}\n"
         "c={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}}\n"}}},
      {"plurals with the categories of their locales",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_fr.properties", "a={0,plural,one{# fichier} other{# fichiers}}\n"},
        {"x_es.properties", "a={0,plural,one{# archivo} other{# archivos}}\n"},
        {"x_cs.properties", "a={0,plural,one{# soubor} few{# soubory} other{# soubor\\u016f}}\n"},
        {"x_pl.properties",
         "a={0,plural,one{# plik} few{# pliki} many{# plik\\u00f3w} other{# pliku}}\n"},
        {"x_ar.properties",
         "a={0,plural,zero{z #} one{o #} two{t #} few{f #} many{m #} other{x #}}\n"}}},
      {"=N branches that cover every number of a category",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_ar.properties", "a={0,plural,=0{z} =2{t} one{o #} few{f #} many{m #} other{x #}}\n"}}},
      {"the keywords of a select kept, one of them dropped",
       {{kBase, "a={0,select,online{On} offline{Off} other{?}}\n"},
        {"x_fr.properties", "a={0,select,online{En ligne} other{Hors ligne}}\n"}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const CheckReport report = CheckFiles(row.files, CheckOptions());
    EXPECT_TRUE(report.diagnostics.empty()) << Describe(report);
  }
}

TEST(TextCheckTest, MistakesGiveTheirFindingAtTheirPlace) {
  struct Case {
    const char* what;
    FileSet files;
    std::multiset<Finding> expected;
  };
  const std::string kFr = "x_fr.properties";
  const Case cases[] = {
      // Quotes.
      {"an apostrophe that quotes a placeholder to the end",
       {{kBase, "a=l'{0}\nb=d'{0} et de {1}\n"}},
       {{kBase, 1, 4, "quoted-placeholder", 'E'}, {kBase, 2, 4, "quoted-placeholder", 'E'}}},
      {"a closed quote around a placeholder",
       {{kBase, "a=Value '{0}' set\n"}},
       {{kBase, 1, 9, "quoted-placeholder", 'W'}}},
      {"a quote that no apostrophe closes",
       {{kBase, "a={0} '{ x\n"}},
       {{kBase, 1, 7, "quoted-placeholder", 'W'}}},
      {"the place through an escape and a continuation line",
       {{kBase, "a=\\u00e9 l'{0}\nb=first \\\n  l'{0}\n"}},
       {{kBase, 1, 11, "quoted-placeholder", 'E'}, {kBase, 3, 4, "quoted-placeholder", 'E'}}},
      // Base texts checked as texts; the translation of a broken base text is not blamed.
      {"a broken base text",
       {{kBase, "a={0,date,medum}\nb={0,plural,one{#}}\n"}, {kFr, "a={1}\nb=rien\n"}},
       {{kBase, 1, 11, "unknown-style", 'E'}, {kBase, 2, 3, "pattern-syntax", 'E'}}},
      {"texts without a numbered argument are shown as written: braces in them are text, but "
       "a named argument with a type is none",
       {{kBase,
         "a=Use {name} here\nb='\\\\x{' must be closed by '}'.\nc={0,plural,one{#}\n"
         "d={count,number} files\n"}},
       {{kBase, 3, 13, "pattern-syntax", 'E'}, {kBase, 4, 3, "named-argument", 'W'}}},
      // Arguments compared by what the user sees.
      {"an argument the base does not have",
       {{kBase, "a={0} files\n"}, {kFr, "a={0} fichiers de {1}\n"}},
       {{kFr, 1, 19, "placeholder-mismatch", 'E'}}},
      {"a shown argument dropped",
       {{kBase, "a={0} of {1,number}\n"}, {kFr, "a={0}\n"}},
       {{kFr, 1, 1, "placeholder-mismatch", 'E'}}},
      {"a date for a number",
       {{kBase, "a={0,number} files\n"}, {kFr, "a={0,date} fichiers\n"}},
       {{kFr, 1, 3, "placeholder-mismatch", 'E'}}},
      {"an argument that only chooses a form, dropped",
       {{kBase, "a={0,select,female{She} other{He}} replied to {1}\n"},
        {"x_ja.properties", "a={1}\\u306b\\u8fd4\\u4fe1\n"}},
       {{"x_ja.properties", 1, 1, "placeholder-mismatch", 'W'}}},
      // Plural categories.
      {"Polish without few and many",
       {{kBase, "a={0,plural,one{# note} other{# notes}}\n"},
        {"x_pl.properties", "a=Masz {0,plural,one{# notatk\\u0119} other{# notatek}}\n"}},
       {{"x_pl.properties", 1, 8, "plural-missing-category", 'W'}}},
      {"Arabic with =N that cover zero and two but not many",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_ar.properties", "a={0,plural,=0{z} =2{t} one{o #} few{f #} other{x #}}\n"}},
       {{"x_ar.properties", 1, 3, "plural-missing-category", 'W'}}},
      {"Russian without few and many, and English ordinals without two and few",
       {{kBase, "a={0,selectordinal,one{#st} other{#th}}\n"},
        {"x_ru.properties", "a={0,plural,one{# \\u0444\\u0430\\u0439\\u043b} other{#}}\n"}},
       {{kBase, 1, 3, "plural-missing-category", 'W'},
        {"x_ru.properties", 1, 3, "plural-missing-category", 'W'}}},
      {"a plural without other",
       {{kBase, "a=You have {0,plural,one{# file}}\n"}},
       {{kBase, 1, 12, "pattern-syntax", 'E'}}},
      // Types and styles.
      {"unknown types, in the base and in a translation; one copied from the base is the base's",
       {{kBase, "a={0,numbr}\nb={0,number}\nc=Use {name,number}\n"},
        {kFr, "b={0,nombre}\na={0,numbr} fichiers\nc=Utilisez {name,number}\n"}},
       {{kBase, 1, 6, "unknown-type", 'E'},
        {kBase, 3, 7, "named-argument", 'W'},
        {kFr, 1, 6, "unknown-type", 'E'}}},
      {"misspelt styles and a broken skeleton",
       {{kBase, "a={0,date,shrot}\nb={0,time,lnog}\nc={0,number,curency}\nd={0,number,::bogus}\n"}},
       {{kBase, 1, 11, "unknown-style", 'E'},
        {kBase, 2, 11, "unknown-style", 'E'},
        {kBase, 3, 13, "unknown-style", 'E'},
        {kBase, 4, 13, "unknown-style", 'E'}}},
      // Select keywords.
      {"translated select keywords",
       {{kBase, "a={0,select,online{On} offline{Off} other{?}}\n"},
        {kFr, "a={0,select,enligne{En ligne} horsligne{Hors ligne} other{?}}\n"}},
       {{kFr, 1, 13, "select-keyword", 'W'}}},
      // Apostrophes in texts without arguments.
      {"doubled apostrophes where the base has no argument",
       {{kBase, "a=It''s done\nb=Done\nc={0} done\n"}, {kFr, "b=C''est fait\nc=C''est {0}\n"}},
       {{kBase, 1, 5, "doubled-apostrophe", 'W'}, {kFr, 1, 4, "doubled-apostrophe", 'W'}}},
      // Characters of the wrong keyboard.
      {"fullwidth braces where the base has an argument",
       {{kBase, "a={0} files\n"}, {"x_ja.properties", "a=\\uff5b0\\uff5d \\u30d5\\u30a1\n"}},
       {{"x_ja.properties", 1, 3, "fullwidth-syntax", 'W'},
        {"x_ja.properties", 1, 1, "placeholder-mismatch", 'E'}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const CheckReport report = CheckFiles(row.files, CheckOptions());
    EXPECT_EQ(FindingsOf(report), row.expected) << Describe(report);
  }
}

// The base file's plurals follow the rules of --base-locale.
TEST(TextCheckTest, BaseFilePluralsFollowTheBaseLocale) {
  CheckOptions options;
  options.baseLocale = "pl";
  const CheckReport report =
      CheckFiles({{kBase, "a={0,plural,one{# notatka} other{# notatek}}\n"}}, options);
  ASSERT_EQ(report.diagnostics.size(), 1u) << Describe(report);
  EXPECT_EQ(report.diagnostics[0].check.Name(), std::string("plural-missing-category"));
  options.baseLocale = "en";
  EXPECT_TRUE(CheckFiles({{kBase, "a={0,plural,one{# note} other{# notes}}\n"}}, options)
                  .diagnostics.empty());
}

// The messages that name what the user sees and what to write are the contract of these checks.
TEST(TextCheckTest, MessagesNameWhatTheUserSees) {
  const CheckReport report = CheckFiles(
      {{kBase, "a={0,plural,one{# note} other{# notes}}\nb={0,date,medum}\nc={0,numbr}\n"},
       {"x_pl.properties", "a={0,plural,one{# notatka} other{# notatek}}\n"}},
      CheckOptions());
  ASSERT_EQ(report.diagnostics.size(), 3u) << Describe(report);
  EXPECT_EQ(report.diagnostics[0].message,
            "\"medum\" is no date style of ICU: ICU reads it as a date pattern of letters, not as "
            "a style, and shows the date in pieces (or not at all); did you mean medium?");
  EXPECT_NE(report.diagnostics[1].message.find("did you mean number?"), std::string::npos)
      << report.diagnostics[1].message;
  EXPECT_EQ(report.diagnostics[2].message,
            "this plural has no branch for categories that the rules of pl choose: many (e.g. 0, "
            "which shows \"0 notatek\"); few (e.g. 2, which shows \"2 notatek\"); ICU shows the "
            "other branch for them; add many{...} few{...}");
}

// A message shows the text it quotes on one line: no raw control character.
TEST(TextCheckTest, MessagesHoldNoControlCharacter) {
  const CheckReport report =
      CheckFiles({{kBase, "a={0} '{0}\\tand\\nmore\nb={0,date,sh\\tort}\n"}}, CheckOptions());
  ASSERT_FALSE(report.diagnostics.empty());
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    SCOPED_TRACE(d.message);
    for (char c : d.message) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
  }
}

// The database of mistakes holds a finding of each check of texts, so that the tour of loc check
// in docs/check.md shows them.
TEST(TextCheckTest, TheDatabaseOfMistakesShowsEachTextCheck) {
  const CheckReport report = CheckFiles(loc_tool::ReadDatabaseFiles(LOC_MISTAKES), CheckOptions());
  std::set<std::string> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) found.insert(d.check.Name());
  for (const char* check :
       {"quoted-placeholder", "pattern-syntax", "named-argument", "too-deep", "unknown-type",
        "unknown-style", "plural-keyword", "plural-missing-category", "select-keyword",
        "doubled-apostrophe", "fullwidth-syntax", "placeholder-mismatch"}) {
    EXPECT_EQ(found.count(check), 1u) << check;
  }
}

}  // namespace
