// End-to-end tests of loc pseudo (the texts themselves are tested in-process, in PseudoTextTest):
// the pseudo file of a fixture, exactly; the sample databases,
// whose pseudo texts must keep the message syntax of their base texts (checked with ICU's own
// MessagePattern) and format with the same arguments; existing files; and a missing
// database.
#include <gtest/gtest.h>
#include <unicode/messagepattern.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

namespace fs = std::filesystem;
using tooltest::DecodeToolJson;
using tooltest::ReadFile;
using tooltest::Result;
using tooltest::Syntax;
using tooltest::UnitTable;
using tooltest::WriteFile;

const char kFixture[] =
    "plain = Hello\n"
    "arg = Hi {0}!\n"
    "quoted = l''app {0}\n"
    "brace = '{'x'}' {0}\n"
    "plural = {0,plural,one{# file} other{# files}}\n"
    "exact = {0,plural,=1{one} other{#}}\n"
    "select = {0,select,a{A b} other{O}}\n"
    "number = {0,number,#,##0.00} kB\n"
    "choice = {0,choice,0#no|1#one}\n"
    "invalid = {0 broken\n"
    "empty =\n"
    "blank = \\ lead  \n"
    "ctrl = a\\tb\\\\\n";

class PseudoTest : public tooltest::ToolFixture {
 protected:
  void SetUp() override { WriteFile(mDir / "db/p.properties", kFixture); }

  std::string Db() const { return mDir / "db"; }

  // The entries of a properties file as the library's parser reads them.
  UnitTable Entries(const std::string& file) {
    Result r = Loc({"parse", file, "--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    return DecodeToolJson(r.out);
  }
};

TEST_F(PseudoTest, AccentedAndBidiTextsOfTheFixture) {
  struct Case {
    const char* key;
    std::string accented;  // en_XA, default expansion
    std::string bidi;      // ar_XB
  };
  // U+200F RIGHT-TO-LEFT MARK, U+202E RIGHT-TO-LEFT OVERRIDE, U+202C POP DIRECTIONAL FORMATTING.
  const std::string open = "\\u200f\\u202e";
  const std::string close = "\\u202c\\u200f";
  const Case cases[] = {
      {"plain", "[\\u0124\\u00e9\\u013c\\u013c\\u00f6 o]", open + "Hello" + close},
      {"arg", "[\\u0124\\u00ee {0}! o]", open + "Hi " + close + "{0}" + open + "!" + close},
      {"quoted", "[\\u013c''\\u00e5\\u00fe\\u00fe {0} on]", open + "l''app " + close + "{0}"},
      {"brace", "['{'\\u1e8b'}' {0} o]", open + "'{'x'}' " + close + "{0}"},
      {"plural",
       "[{0,plural,one{# \\u0192\\u00ee\\u013c\\u00e9} other{# "
       "\\u0192\\u00ee\\u013c\\u00e9\\u0161}} one ]",
       "{0,plural,one{#" + open + " file" + close + "} other{#" + open + " files" + close + "}}"},
      {"exact", "[{0,plural,=1{\\u00f6\\u00f1\\u00e9} other{#}} o]",
       "{0,plural,=1{" + open + "one" + close + "} other{#}}"},
      {"select", "[{0,select,a{\\u00c5 \\u0180} other{\\u00d6}} o]",
       "{0,select,a{" + open + "A b" + close + "} other{" + open + "O" + close + "}}"},
      {"number", "[{0,number,#,##0.00} \\u0137\\u0181 o]",
       "{0,number,#,##0.00}" + open + " kB" + close},
      {"choice", "[{0,choice,0#\\u00f1\\u00f6|1#\\u00f6\\u00f1\\u00e9} o]",
       "{0,choice,0#" + open + "no" + close + "|1#" + open + "one" + close + "}"},
      // Not a pattern: changed as plain text.
      {"invalid", "[{0 \\u0180\\u0155\\u00f6\\u0137\\u00e9\\u00f1 one]",
       open + "{0 broken" + close},
      {"empty", "[]", ""},
      // Blanks at either end escaped, so that neither the parser nor an editor drops them.
      {"blank", "[ \\u013c\\u00e9\\u00e5\\u00f0   on]", open + " lead  " + close},
      {"ctrl", "[\\u00e5\\u0009\\u0180\\\\ o]", open + "a\\u0009b\\\\" + close},
  };
  Result accented = Loc({"--dir", Db(), "--db", "p", "pseudo"});
  ASSERT_EQ(accented.status, 0) << accented.err;
  EXPECT_EQ(accented.out, "");
  EXPECT_EQ(accented.err, "");
  Result bidi = Loc({"--dir", Db(), "--db", "p", "--locale", "ar_XB", "pseudo"});
  ASSERT_EQ(bidi.status, 0) << bidi.err;
  const std::string accentedFile = ReadFile(mDir / "db/p_en_XA.properties");
  const std::string bidiFile = ReadFile(mDir / "db/p_ar_XB.properties");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string key = std::string("\n") + c.key + " = ";
    EXPECT_NE(accentedFile.find(key + c.accented + "\n"), std::string::npos) << accentedFile;
    const std::string bidiLine = c.bidi.empty() ? key + "\n" : key + c.bidi + "\n";
    EXPECT_NE(bidiFile.find(bidiLine), std::string::npos) << bidiFile;
  }
  EXPECT_EQ(accentedFile.rfind("# ", 0), 0u);  // a comment first, then one line per entry
  EXPECT_EQ(std::count(accentedFile.begin(), accentedFile.end(), '\n'),
            static_cast<long>(std::size(cases)) + 1);
}

// The expansion itself is tested in-process (PseudoTextTest); here --expand reaches it.
TEST_F(PseudoTest, ExpandReachesTheTexts) {
  Result r = Loc({"--dir", Db(), "--db", "p", "pseudo", "--expand", "300"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = ReadFile(mDir / "db/p_en_XA.properties");
  EXPECT_NE(file.find("\nplain = [\\u0124\\u00e9\\u013c\\u013c\\u00f6 one two three ]\n"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("\narg = [\\u0124\\u00ee {0}! one two thr]\n"), std::string::npos) << file;
}

TEST_F(PseudoTest, SampleDatabasesKeepTheirSyntaxAndFormat) {
  fs::copy(LOC_EXAMPLES, mDir / "samples");
  const std::string samples = mDir / "samples";
  // The messages of the sample "demo" database with the arguments their base texts take.
  const std::vector<std::string> messages[] = {
      {"file.cannotOpen", "notes.txt"},
      {"file.count", "int:3"},
      {"file.size", "double:1234.5"},
      {"file.saved", "time:2026-03-14T09:30:00"},
  };
  for (const char* locale : {"en_XA", "ar_XB"}) {
    for (const char* database : {"applications", "demo"}) {
      SCOPED_TRACE(std::string(locale) + " " + database);
      // --force: a checkout may hold pseudo files made by hand.
      Result r = Loc({"--dir", samples, "--db", database, "--locale", locale, "pseudo", "--force"});
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string file = samples + "/" + database + "_" + locale + ".properties";
      const std::string content = ReadFile(file);
      EXPECT_TRUE(std::all_of(content.begin(), content.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
      const UnitTable base = Entries(samples + "/" + database + ".properties");
      const UnitTable pseudo = Entries(file);
      ASSERT_EQ(pseudo.size(), base.size());
      for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_EQ(pseudo[i].first, base[i].first);
        EXPECT_NE(pseudo[i].second, base[i].second);
        EXPECT_EQ(Syntax(pseudo[i].second), Syntax(base[i].second)) << i;
      }
    }
    for (const auto& message : messages) {
      SCOPED_TRACE(std::string(locale) + " " + message[0]);
      Result r = Loc({"--dir", samples, "--locale", locale, "--db", "demo", "translate", message[0],
                      message[1]});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out.find_first_of("{}"), std::string::npos) << r.out;
      if (std::string(locale) == "en_XA") {
        EXPECT_EQ(r.out.front(), '[');
        EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
      }
    }
    Result text = Loc({"--dir", samples, "--locale", locale, "--db", "demo", "translate",
                       "file.cannotOpen", "notes.txt"});
    EXPECT_NE(text.out.find("notes.txt"), std::string::npos) << text.out;
  }
}

TEST_F(PseudoTest, SampleDatabasesPassTheCheck) {
  fs::copy(LOC_EXAMPLES, mDir / "samples");
  const std::string samples = mDir / "samples";
  for (const char* db : {"applications", "demo"}) {
    for (const char* locale : {"en_XA", "ar_XB"}) {
      SCOPED_TRACE(std::string(db) + " " + locale);
      ASSERT_EQ(Loc({"--dir", samples, "--db", db, "--locale", locale, "pseudo", "--force"}).status,
                0);
      Result check = Loc({"--dir", samples, "--db", db, "--locale", locale, "check", "--werror"});
      EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
  }
}

TEST_F(PseudoTest, AnExistingFileIsKeptUnlessForced) {
  const std::string target = mDir / "db/p_en_XA.properties";
  WriteFile(target, "mine = keep me\n");
  Result kept = Loc({"--dir", Db(), "--db", "p", "pseudo"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "loc: " + target + " exists; --force replaces it\n");
  EXPECT_EQ(ReadFile(target), "mine = keep me\n");
  Result forced = Loc({"--dir", Db(), "--db", "p", "pseudo", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(ReadFile(target).find("\nplain = ["), std::string::npos);
}

TEST_F(PseudoTest, TheBaseFileUnderTheRootIsFound) {
  WriteFile(mDir / "root/dat/locale/r.properties", "k = Key\n");
  Result r = Loc({"--root", mDir / "root", "--db", "r", "pseudo"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(mDir / "root/dat/locale/r_en_XA.properties").find("\nk = ["),
            std::string::npos);
}

// A database that is not there fails the run and writes nothing (the command lines that pseudo
// refuses are UsageTest's table).
TEST_F(PseudoTest, Errors) {
  Result r = Loc({"--dir", Db(), "--db", "none", "pseudo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "loc: cannot open " + Db() + "/none.properties: no such file\n");
  for (const auto& entry : fs::directory_iterator(Db())) {
    EXPECT_EQ(entry.path().filename(), "p.properties");  // nothing was written
  }
}

}  // namespace
