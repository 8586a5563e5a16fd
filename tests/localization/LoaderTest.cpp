// Loading databases: the directory, the candidate files per locale, the found rule, the registry,
// the debug listing and the diagnostic lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <localization/Loc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "DatabaseFiles.h"
#include "TestSupport.h"
#include "Units.h"

namespace {

using loctest::Capture;
using loctest::FileName;
using loctest::FreshLoc;
using loctest::LocaleScope;
using loctest::Output;
using loctest::Properties;
using loctest::TempDir;
using loctest::Text;

const char kPrefix[] = "Loc CPP - ";

std::string NoFile(const std::string& db, const std::string& locale) {
  return std::string(kPrefix) + "No properties file for database \"" + db + "\" and locale \"" +
         locale + "\"\n";
}
std::string Failed(const std::string& db) {
  return std::string(kPrefix) + "Failed to load localization database \"" + db + "\"\n";
}
const std::string kUnable = std::string(kPrefix) +
                            "Unable to locate localization properties file: \"dev.dat.locale\" or "
                            "\"kq.client.root\" needs to be set.\n";

// A service reading from a directory, at a debug level.
class LoaderTest : public ::testing::Test {
 protected:
  Loc MakeLoc(const TempDir& dir, int debug = 0) {
    Loc loc = FreshLoc();
    loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path()}}, debug));
    return loc;
  }
  static Output Add(Loc& loc, const char* name) {
    return Capture([&] { loc.AddDatabase(name); });
  }
};

using DatabaseLoad = localization::LoadReport;

// The loads that AddDatabase reports.
struct Loads {
  std::vector<DatabaseLoad> all;
};

TEST_F(LoaderTest, CandidateFilesPerLocaleInTheirOrder) {
  // Every file says where it comes from; the listing at level 10 shows the order of reading.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"db", "db_fr", "db_fr_FR", "db_de", "db_sr", "db_sr_RS", "db_sr_Latn",
                           "db_sr_Latn_RS", "db_en", "db_en_US", "db_en_US_POSIX"}) {
    files.emplace_back(std::string(name) + ".properties", std::string("from=") + name + "\n");
  }
  TempDir dir(files);
  struct Case {
    const char* locale;
    std::vector<std::string> reads;
  } cases[] = {
      {"en_US", {"db"}},
      {"fr_FR", {"db", "db_fr", "db_fr_FR", "db_fr_FR"}},
      {"de", {"db", "db_de", "db_de", "db_de"}},
      {"sr_Latn_RS", {"db", "db_sr", "db_sr_RS", "db_sr_Latn", "db_sr_Latn_RS"}},
      {"en_US_POSIX", {"db", "db_en", "db_en_US", "db_en_US_POSIX"}},
      {"", {"db", "db", "db", "db"}},  // the root locale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("locale ") + c.locale);
    LocaleScope locale(c.locale);
    ASSERT_STREQ(icu::Locale::getDefault().getName(), c.locale);
    Loc loc = MakeLoc(dir, 10);
    Output output = Add(loc, "db");
    std::string expected;
    for (const auto& read : c.reads) expected += "from = " + read + "\n";
    EXPECT_EQ(output.out, expected);
    EXPECT_EQ(output.err, NoFile("applications", c.locale));
    EXPECT_EQ(Text(loc.Translate("from")), c.reads.back());
    EXPECT_EQ(Add(loc, "db").out, "");  // recorded: not read again

    // What loading reports of its files, and the rule that the tool asks, agree with the reads.
    Loc observed = MakeLoc(dir);
    Loads loads;
    Capture([&] { observed.AddDatabase("db", loads.all); });
    ASSERT_EQ(loads.all.size(), 2u);
    EXPECT_EQ(Text(loads.all[0].database), "applications");
    EXPECT_FALSE(loads.all[0].found);
    const DatabaseLoad& db = loads.all[1];
    EXPECT_TRUE(db.found);
    EXPECT_TRUE(db.failure.empty());
    std::vector<std::string> names;
    for (const DatabaseLoad::File& file : db.files) {
      EXPECT_EQ(file.result, DatabaseLoad::FileResult::kRead);
      names.push_back(FileName(file.url));
    }
    std::vector<std::string> expected_names;
    for (const auto& read : c.reads) expected_names.push_back(read + ".properties");
    EXPECT_EQ(names, expected_names);
    std::vector<std::string> fromParts = {"db.properties"};
    for (const std::string& part : localization::detail::CandidateParts(c.locale)) {
      fromParts.push_back(localization::detail::DatabaseFileName("db", part));
    }
    EXPECT_EQ(fromParts, expected_names);
    Loads again;
    observed.AddDatabase("db", again.all);
    EXPECT_TRUE(again.all.empty());  // recorded: no load, nothing to report
  }
}

TEST_F(LoaderTest, ObservedLoadsSayWhatFailedAndWhy) {
  TempDir dir({{"db.properties", "k=base\n"}, {"db_fr_FR.properties", "k=fr\n"}});
  dir.MakeDir("db_de.properties");
  struct Case {
    const char* locale;
    bool directory;
    std::vector<DatabaseLoad::FileResult> results;
    bool found;
    const char* failure;  // a piece of the reason, or "" for none
  } cases[] = {
      {"fr_FR",
       true,
       {DatabaseLoad::FileResult::kRead, DatabaseLoad::FileResult::kMissing,
        DatabaseLoad::FileResult::kRead, DatabaseLoad::FileResult::kRead},
       true,
       ""},
      {"it_IT",
       true,
       {DatabaseLoad::FileResult::kRead, DatabaseLoad::FileResult::kMissing,
        DatabaseLoad::FileResult::kMissing, DatabaseLoad::FileResult::kMissing},
       false,
       ""},
      {"de_DE",
       true,
       {DatabaseLoad::FileResult::kRead, DatabaseLoad::FileResult::kFailed},
       false,
       "db_de.properties"},
      {"fr_FR", false, {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.directory ? "" : ", no directory"));
    LocaleScope locale(c.locale);
    Loc loc = c.directory ? MakeLoc(dir) : FreshLoc();
    Loads loads;
    Output output = Capture([&] { loc.AddDatabase("db", loads.all); });
    ASSERT_EQ(loads.all.size(), 2u);
    const DatabaseLoad& db = loads.all[1];
    EXPECT_EQ(Text(db.database), "db");
    EXPECT_EQ(Text(db.locale), c.locale);
    EXPECT_EQ(db.directoryFound, c.directory);
    std::vector<DatabaseLoad::FileResult> results;
    for (const DatabaseLoad::File& file : db.files) results.push_back(file.result);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(db.found, c.found);
    if (*c.failure == 0) {
      EXPECT_TRUE(db.failure.empty()) << db.failure;
    } else {
      EXPECT_NE(db.failure.find(c.failure), std::string::npos) << db.failure;
      EXPECT_EQ(output.err, Failed("db"));  // the diagnostic line is written too
    }
  }
}

TEST_F(LoaderTest, ForeignLocaleNeedsACandidateFile) {
  LocaleScope locale("fr_FR");
  TempDir dir(
      {{"applications.properties", "app=A\nshared=A\n"}, {"db.properties", "base=B\nshared=B\n"}});
  Loc loc = MakeLoc(dir, 6);
  // Both base files are merged, neither database is found, and every call repeats it all.
  for (int call = 0; call < 2; ++call) {
    Output output = Add(loc, "db");
    EXPECT_EQ(output.err, NoFile("applications", "fr_FR") + NoFile("db", "fr_FR"));
  }
  EXPECT_EQ(Text(loc.Translate("app")), "A");
  EXPECT_EQ(Text(loc.Translate("shared")), "B");

  // A language file makes the database found: recorded, and "applications" is not tried again
  // for the locale although it was never found.
  dir.Write("db_fr.properties", "shared=F\n");
  EXPECT_EQ(Add(loc, "db").err, NoFile("applications", "fr_FR"));
  EXPECT_EQ(Text(loc.Translate("shared")), "F");
  dir.Write("other_fr.properties", "other=O\n");
  EXPECT_EQ(Add(loc, "other").err, "");
  EXPECT_EQ(Add(loc, "db").err, "");
  EXPECT_EQ(Text(loc.Translate("other")), "O");
}

TEST_F(LoaderTest, CountryFileAloneIsReadTwiceAndFound) {
  LocaleScope locale("fr_FR");
  TempDir dir({{"db_fr_FR.properties", "k=v\n"}});
  Loc loc = MakeLoc(dir, 10);
  Output output = Add(loc, "db");
  EXPECT_EQ(output.out, "k = v\nk = v\n");
  EXPECT_EQ(output.err, NoFile("applications", "fr_FR"));
  EXPECT_EQ(Add(loc, "db").out, "");
}

TEST_F(LoaderTest, ApplicationsComesFirstAndOnce) {
  LocaleScope locale("en_US");
  TempDir dir({{"applications.properties", "k=app\napp=A\n"}, {"db.properties", "k=db\n"}});
  Loc loc = MakeLoc(dir, 10);
  Output output = Add(loc, "db");
  EXPECT_EQ(output.out, "app = A\nk = app\nk = db\n");
  EXPECT_EQ(Text(loc.Translate("k")), "db");    // a later database overrides "applications"
  EXPECT_EQ(Add(loc, "applications").out, "");  // recorded by the first call

  Loc direct = MakeLoc(dir, 10);
  EXPECT_EQ(Add(direct, "applications").out, "app = A\nk = app\n");  // loaded once

  // "applications" missing: asked for by name it is tried twice within the call.
  TempDir empty;
  Loc missing = MakeLoc(empty, 6);
  EXPECT_EQ(Add(missing, "applications").err,
            NoFile("applications", "en_US") + NoFile("applications", "en_US"));
}

// "applications" gives way to every database loaded after it, also where the locale has no file
// of its own (en_GB here): nothing is recorded there, so every call loads "applications" again,
// and that repeated load only fills keys that the table lacks. en_US and fr_FR, where
// "applications" is recorded by the first call, give the same texts.
TEST_F(LoaderTest, ApplicationsGivesWayToLaterDatabasesInEveryLocale) {
  TempDir dir({{"applications.properties", "app=A\ndemo=A\nall=A\n"},
               {"applications_fr.properties", "fr.applications=yes\n"},
               {"demo.properties", "demo=D\nall=D\n"},
               {"demo_fr.properties", "fr.demo=yes\n"},
               {"other.properties", "other=O\nall=O\n"},
               {"other_fr.properties", "fr.other=yes\n"}});
  const std::string listing[] = {
      "all = A\napp = A\ndemo = A\n", "fr.applications = yes\n",
      "all = D\ndemo = D\n",          "fr.demo = yes\n",
      "all = O\nother = O\n",         "fr.other = yes\n",
  };
  struct Case {
    const char* locale;
    bool baseOnly;
  } cases[] = {{"en_GB", true}, {"en_US", false}, {"fr_FR", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    LocaleScope locale(c.locale);
    Loc loc = MakeLoc(dir, 10);
    // The file listings of one load of a database: base file, then the locale's candidates.
    auto load = [&](size_t db) {
      std::string out = listing[2 * db];
      if (std::string(c.locale) == "fr_FR") out += listing[2 * db + 1];  // the language file
      return out;
    };
    auto noFile = [&](const char* db) { return c.baseOnly ? NoFile(db, c.locale) : ""; };

    Output first = Add(loc, "demo");
    EXPECT_EQ(first.out, load(0) + load(1));
    EXPECT_EQ(first.err, noFile("applications") + noFile("demo"));
    Output second = Add(loc, "other");
    // Loads and lines stay: where nothing was recorded, "applications" is read again.
    EXPECT_EQ(second.out, (c.baseOnly ? load(0) : "") + load(2));
    EXPECT_EQ(second.err, noFile("applications") + noFile("other"));
    Output third = Add(loc, "other");
    EXPECT_EQ(third.out, c.baseOnly ? load(0) + load(2) : "");

    struct Expected {
      const char* key;
      const char* text;
    } texts[] = {{"app", "A"}, {"demo", "D"}, {"other", "O"}, {"all", "O"}};
    for (const Expected& t : texts) EXPECT_EQ(Text(loc.Translate(t.key)), t.text) << t.key;
  }
}

TEST_F(LoaderTest, DiagnosticLevels) {
  LocaleScope locale("en_US");
  TempDir dir({{"db.properties", "k=v\n"}});
  struct Case {
    int level;
    bool noFileLine;
    bool listing;
  } cases[] = {{-3, false, false}, {0, false, false}, {5, false, false},
               {6, true, false},   {9, true, false},  {10, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Loc loc = MakeLoc(dir, c.level);
    Output output = Add(loc, "db");
    EXPECT_EQ(output.err, c.noFileLine ? NoFile("applications", "en_US") : "");
    EXPECT_EQ(output.out, c.listing ? "k = v\n" : "");
  }
}

// At level 6 or more, a file in which a high byte cut a key or a text is named with the line and
// the key of the first cut; high bytes between entries cut nothing. The texts load alike.
TEST_F(LoaderTest, CutTextsAreReportedFromLevelSix) {
  LocaleScope locale("en_US");
  TempDir dir({{"applications.properties", "\xEF\xBB\xBFok=1\n\xC2\xA0skipped=2\n"},
               {"db.properties", "a=1\nb=premi\xC3\xA8re\ncl\xC3\xA9=x\n"}});
  for (int level : {0, 5, 6, 10}) {
    SCOPED_TRACE(level);
    Loc loc = MakeLoc(dir, level);
    Output output = Add(loc, "db");
    EXPECT_EQ(output.err, level < 6 ? ""
                                    : std::string(kPrefix) +
                                          "Text cut by a byte outside 7-bit ASCII in file \"" +
                                          dir.Path() +
                                          "/db.properties\" at line 2, key \"b\": write such "
                                          "characters as \\uXXXX escapes\n");
    EXPECT_EQ(Text(loc.Translate(KQ_TString("b"))), "premi");
    EXPECT_EQ(Text(loc.Translate(KQ_TString("skipped"))), "2");
  }
}

// What a host learns of a load at every level: the reports of AddDatabase, with every cut text,
// and the diagnostic lines through its sink instead of the standard error stream.
TEST_F(LoaderTest, ReportsAndTheSinkTellTheHostWhatALoadDid) {
  LocaleScope locale("fr_FR");
  TempDir dir({{"db.properties", "a=1\nb=premi\xC3\xA8re\ncl\xC3\xA9=x\n"},
               {"db_fr.properties", "a=un\nc=d\xC3\xA9j\xC3\xA0\n"}});
  for (int level : {0, 6}) {
    SCOPED_TRACE(level);
    Loc loc = MakeLoc(dir, level);
    std::vector<std::string> lines;
    loc.SetDiagnosticSink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<localization::LoadReport> reports;
    const Output output = Capture([&] { loc.AddDatabase("db", reports); });
    EXPECT_EQ(output.err, "") << "the sink takes every line";
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Text(reports[0].database), "applications");
    EXPECT_TRUE(reports[0].directoryFound);
    EXPECT_FALSE(reports[0].found);
    const localization::LoadReport& db = reports[1];
    EXPECT_TRUE(db.found);
    EXPECT_EQ(Text(db.locale), "fr_FR");
    std::vector<std::string> cuts;
    for (const localization::LoadReport::CutText& cut : db.cutTexts) {
      cuts.push_back(FileName(cut.url) + ":" + std::to_string(cut.line) + ":" + Text(cut.key));
    }
    EXPECT_EQ(cuts, (std::vector<std::string>{"db.properties:2:b", "db.properties:3:cl",
                                              "db_fr.properties:2:c"}));
    std::vector<std::string> expected;
    if (level >= 6) {
      expected = {
          std::string(kPrefix) + "No properties file for database \"applications\" and " +
              "locale \"fr_FR\"",
          std::string(kPrefix) + "Text cut by a byte outside 7-bit ASCII in file \"" + dir.Path() +
              "/db.properties\" at line 2, key \"b\": write such characters as \\uXXXX "
              "escapes",
          std::string(kPrefix) + "Text cut by a byte outside 7-bit ASCII in file \"" + dir.Path() +
              "/db_fr.properties\" at line 2, key \"c\": write such characters as "
              "\\uXXXX escapes"};
    }
    EXPECT_EQ(lines, expected);
    // A recorded database loads nothing and reports nothing; a sink that throws loses its line
    // and nothing else; an empty sink gives the lines back to the standard error stream.
    reports.clear();
    loc.AddDatabase("db", reports);
    EXPECT_TRUE(reports.empty());
    loc.SetDiagnosticSink([](const std::string&) { throw std::runtime_error("full"); });
    loc.TextsFor("bad/name");
    loc.SetDiagnosticSink(nullptr);
    EXPECT_EQ(Capture([&] { loc.AddDatabase("none", reports); }).err,
              level >= 6 ? NoFile("none", "fr_FR") : "");
  }
}

TEST_F(LoaderTest, DirectoryComesFromEitherProperty) {
  LocaleScope locale("en_US");
  TempDir root({{"dat/locale/db.properties", "k=root\n"}});
  Loc loc = FreshLoc();
  // Both at their empty defaults: two lines on the first call, and so again on the next.
  for (int call = 0; call < 2; ++call) EXPECT_EQ(Add(loc, "db").err, kUnable + kUnable);

  loc.SetContextProperties(
      Properties({{"dev.dat.locale", root.Path() + "/missing"}, {"kq.client.root", root.Path()}}));
  EXPECT_EQ(Add(loc, "db").err, "");
  EXPECT_EQ(Text(loc.Translate("k")), "root");

  // "dev.dat.locale" wins when it exists; "kq.client.root" is then not even read.
  TempDir dev({{"db2.properties", "k2=dev\n"}});
  KQ_TDict properties = Properties({{"dev.dat.locale", dev.Path()}});
  properties["kq.client.root"].SetInt32(3);
  loc.SetContextProperties(properties);
  EXPECT_EQ(Add(loc, "db2").err, "");
  EXPECT_EQ(Text(loc.Translate("k2")), "dev");
}

TEST_F(LoaderTest, PropertyOfTheWrongClassFailsEveryLoad) {
  LocaleScope locale("en_US");
  Loc loc = FreshLoc();
  KQ_TDict properties;
  properties["dev.dat.locale"].SetInt32(1);
  loc.SetContextProperties(properties);
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(Add(loc, "db").err, Failed("applications") + Failed("db"));
  }
}

TEST_F(LoaderTest, MergePrecedenceAcrossFilesAndDatabases) {
  LocaleScope locale("fr_FR");
  TempDir dir({{"applications.properties", "a=app base\nb=app base\nc=app base\n"},
               {"applications_fr.properties", "b=app fr\n"},
               {"db.properties", "c=db base\nd=db base\ne=db base\n"},
               {"db_fr.properties", "d=db fr\ne=db fr\n"},
               {"db_fr_FR.properties", "e=db fr_FR\n"}});
  Loc loc = MakeLoc(dir);
  EXPECT_EQ(Add(loc, "db").err, "");
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {{"a", "app base"}, {"b", "app fr"},   {"c", "db base"},
               {"d", "db fr"},    {"e", "db fr_FR"}, {"f", "f"}};
  for (const Case& c : cases) EXPECT_EQ(Text(loc.Translate(c.key)), c.text) << c.key;

  // The table has no fallback between locales: fr has no table, fr_FR keeps its own.
  LocaleScope::Set("fr");
  EXPECT_EQ(Text(loc.Translate("a")), "a");
  LocaleScope::Set("fr_FR");
  EXPECT_EQ(Text(loc.Translate("a")), "app base");
}

// A later file is read straight into the locale's table: its texts replace the earlier ones
// whether they are shorter (in place), longer (moved), wide or the same, and its new keys join.
TEST_F(LoaderTest, LaterFilesReplaceTextsOfEveryLength) {
  LocaleScope locale("fr_FR");
  TempDir dir(
      {{"db.properties", "shorter=a text of some length\nlonger=short\nsame=same\nwide=plain\n"},
       {"db_fr.properties",
        "shorter=court\nlonger=un texte bien plus long que le premier\nsame=same\n"
        "wide=\\u65e5\\u672c\nnew=nouveau\nshorter=plus court\n"}});
  for (int level : {0, 10}) {  // level 10 lists the file's texts: its own map, merged after
    SCOPED_TRACE(level);
    Loc loc = MakeLoc(dir, level);
    Add(loc, "db");
    struct Case {
      const char* key;
      std::u16string text;
    } cases[] = {{"shorter", u"plus court"},
                 {"longer", u"un texte bien plus long que le premier"},
                 {"same", u"same"},
                 {"wide", u"\u65e5\u672c"},
                 {"new", u"nouveau"}};
    for (const Case& c : cases) {
      EXPECT_EQ(loctest::Units(loc.Translate(c.key)), c.text) << c.key;
    }
    EXPECT_EQ(loc.GetTexts().Count(), 5);
  }
}

TEST_F(LoaderTest, EmptyFilesNamesAndTexts) {
  LocaleScope locale("en_US");
  TempDir dir({{"empty.properties", ""},
               {".properties", "nameless=yes\n"},
               {"texts.properties", "blank=\n=empty key\n"}});
  Loc loc = MakeLoc(dir, 6);
  EXPECT_EQ(Add(loc, "empty").err, NoFile("applications", "en_US"));  // found, though empty
  EXPECT_EQ(Add(loc, "empty").err, "");
  EXPECT_EQ(Add(loc, "").err, "");  // the empty name: the file ".properties"
  EXPECT_EQ(Text(loc.Translate("nameless")), "yes");
  Add(loc, "texts");
  EXPECT_EQ(Text(loc.Translate("blank")), "");  // an empty text is a text, not a miss
  EXPECT_EQ(Text(loc.Translate("")), "empty key");
}

TEST_F(LoaderTest, NamesCannotLeaveTheDirectory) {
  LocaleScope locale("en_US");
  TempDir dir({{"db/inner.properties", "inner=read\n"}, {"outside.properties", "out=read\n"}});
  dir.MakeDir("db/locale");
  TempDir locales;
  Loc loc = FreshLoc();
  loc.SetContextProperties(Properties({{"dev.dat.locale", dir.Path() + "/db/locale"}}, 10));
  for (const KQ_TString& name :
       {KQ_TString("../inner"), KQ_TString("../../outside"), KQ_TString("x\0/../../outside", 16)}) {
    Output output = Capture([&] { loc.AddDatabase(name); });
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err.find("Failed to load localization database \""), std::string::npos)
        << output.err;
  }
  EXPECT_EQ(Text(loc.Translate("inner")), "inner");
  EXPECT_EQ(Text(loc.Translate("out")), "out");

  // A locale name is a name part too: ICU keeps a separator in it, the check refuses it.
  {
    TempDir flat({{"db.properties", "base=B\n"}, {"db_a/b.properties", "evil=E\n"}});
    LocaleScope odd("a/b");
    ASSERT_STREQ(icu::Locale::getDefault().getName(), "a/b");
    Loc local = MakeLoc(flat);
    EXPECT_EQ(Add(local, "db").err, Failed("applications") + Failed("db"));
    EXPECT_EQ(Text(local.Translate("evil")), "evil");
  }

  using localization::detail::MakePropertiesURL;
  KQ_TURL base = KQ_TURL::LocalToURL(KQ_TString(dir.Path().c_str()));
  EXPECT_THROW(MakePropertiesURL(base, "db", "../x", KQ_TString::sEmpty), KQ_EException);
  EXPECT_EQ(MakePropertiesURL(base, "x", "fr", KQ_TString::sEmpty).LocalPath(),
            dir.Path() + "/x_fr.properties");
  EXPECT_EQ(MakePropertiesURL(base, "x", KQ_TString::sEmpty, "FR").LocalPath(),
            dir.Path() + "/x_FR.properties");
  EXPECT_EQ(MakePropertiesURL(base, "x", "sr_Latn_RS", KQ_TString::sEmpty).LocalPath(),
            dir.Path() + "/x_sr_Latn_RS.properties");
}

TEST_F(LoaderTest, BadFilesEndTheLoadAndKeepWhatWasMerged) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&, const std::string&)> make;
  } cases[] = {
      {"a directory where a file should be",
       [](const TempDir& dir, const std::string& name) { dir.MakeDir(name); }},
      // Reading /proc/self/mem at offset 0 (an unmapped address) fails with EIO.
      {"a file whose read fails",
       [](const TempDir& dir, const std::string& name) {
         ASSERT_EQ(symlink("/proc/self/mem", (dir.Path() + "/" + name).c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      LocaleScope locale("fr_FR");
      TempDir dir({{"db.properties", "base=B\n"}, {"db_fr_FR.properties", "late=L\n"}});
      c.make(dir, "db_fr.properties");
      Loc loc = MakeLoc(dir, 10);
      Output output = Add(loc, "db");
      EXPECT_EQ(output.out, "base = B\n");
      EXPECT_EQ(output.err, NoFile("applications", "fr_FR") + Failed("db"));
      EXPECT_EQ(Text(loc.Translate("base")), "B");     // merged before the failure
      EXPECT_EQ(Text(loc.Translate("late")), "late");  // later candidates are not tried
      EXPECT_EQ(Add(loc, "db").err,
                NoFile("applications", "fr_FR") + Failed("db"));  // not recorded
    }
    {
      LocaleScope locale("en_US");
      TempDir dir;
      c.make(dir, "db.properties");
      Loc loc = MakeLoc(dir, 10);
      for (int call = 0; call < 2; ++call) {
        Output output = Add(loc, "db");
        EXPECT_EQ(output.out, "");
        EXPECT_EQ(output.err, NoFile("applications", "en_US") + Failed("db"));
      }
    }
  }
}

TEST_F(LoaderTest, FileThatIsNotRegularFailsTheLoadWithoutWaiting) {
  LocaleScope locale("en_US");
  TempDir dir({{"applications.properties", "app=A\n"}});
  const std::string fifo = dir.Path() + "/db.properties";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (dir.Path() + "/null.properties").c_str()), 0);
  Loc loc = MakeLoc(dir);
  for (const char* name : {"db", "null"}) {
    SCOPED_TRACE(name);
    auto output = std::async(std::launch::async, [&] { return Add(loc, name); });
    // An open that waits for a writer fails the test; a writer that comes and goes releases it.
    // The failure is reported once the output is no longer captured.
    const bool waited = output.wait_for(std::chrono::seconds(2)) == std::future_status::timeout;
    while (output.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
      int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_FALSE(waited) << "the load waits for a writer";
    EXPECT_EQ(output.get().err, Failed(name));
  }
  EXPECT_EQ(Text(loc.Translate("app")), "A");       // what was loaded before stays
  EXPECT_EQ(Add(loc, "null").err, Failed("null"));  // not recorded: tried again
}

TEST_F(LoaderTest, UnreadableFileFailsTheLoad) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
  LocaleScope locale("en_US");
  TempDir dir({{"db.properties", "k=v\n"}});
  chmod((dir.Path() + "/db.properties").c_str(), 0);
  Loc loc = MakeLoc(dir);
  EXPECT_EQ(Add(loc, "db").err, Failed("db"));
}

TEST_F(LoaderTest, ListingWritesKeysAndTextsInKeyOrder) {
  std::ostringstream out;
  localization::detail::TextMap map;
  map.Set("b", "2");
  map.Set("a", "x = y");
  map.Set("\xC3\xA9", "\xE6\x97\xA5");
  localization::detail::DumpProperties(out, map);
  EXPECT_EQ(out.str(), "a = x = y\nb = 2\n\xC3\xA9 = \xE6\x97\xA5\n");
}

}  // namespace
