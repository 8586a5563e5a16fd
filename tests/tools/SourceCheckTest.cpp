// loc check against C++ sources: a table of databases and sources given as bytes with the
// undefined-key and unused-key findings each must give, their messages, and runs of loc check
// --sources over files.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "TempDir.h"
#include "ToolSupport.h"
#include "check/CheckInputError.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;

// A finding of the two checks as the table gives it: file, line, column, check.
using Finding = std::tuple<std::string, int32_t, int32_t, std::string>;

std::multiset<Finding> SourceFindingsOf(const CheckReport& report) {
  std::multiset<Finding> findings;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    const std::string check = d.check.Name();
    if (check == "undefined-key" || check == "unused-key" || check == "bad-suppression") {
      findings.emplace(d.file, d.line, d.column, check);
    }
  }
  return findings;
}

TEST(SourceCheckTest, FindingsOfSources) {
  struct Case {
    const char* what;
    FileSet databases;
    FileSet sources;
    std::vector<std::string> db;           // --db
    std::vector<loc_tool::KeepRule> keep;  // --keep
    std::multiset<Finding> expected;
  };
  const std::string kApp = "app.properties";
  const std::string kLib = "lib.properties";
  const std::string kSrc = "src/main.cpp";
  const Case cases[] = {
      {"every key used, every use defined",
       {{kApp, "hello=Hello\nbye=Bye\n"}},
       {{kSrc, "Translate(\"hello\");\nloc.Translate(\"bye\", args);\n"}},
       {},
       {},
       {}},
      {"a use of no key, and a key of no use",
       {{kApp, "hello=Hello\nbye=Bye\n"}},
       {{kSrc, "Translate(\"hello\");\n  x = Translate(\"helo\");\n"}},
       {},
       {},
       {{kSrc, 2, 17, "undefined-key"}, {kApp, 2, 1, "unused-key"}}},
      {"a comment on the line of the call, or alone on the line above, silences it",
       {{kApp, "hello=Hello\n"}},
       {{kSrc,
         "Translate(\"hello\");\nTranslate(\"x\");  // loc-check: ignore undefined-key\n"
         "  // loc-check: ignore undefined-key\nTranslate(\"y\");\n"
         "f();  // loc-check: ignore undefined-key\nTranslate(\"z\");\n"
         "Translate(\"w\");  /* loc-check: ignore undefined-keys */\n"}},
       {},
       {},
       {{kSrc, 6, 11, "undefined-key"},
        {kSrc, 7, 11, "undefined-key"},
        {kSrc, 7, 11, "bad-suppression"}}},
      {"uses in several files, a key used by either database",
       {{kApp, "a=1\n"}, {kLib, "b=2\n"}},
       {{"src/a.cpp", "Translate(\"b\");"}, {"src/b.h", "Translate(\"a\");"}},
       {},
       {},
       {}},
      {"the --db databases are the ones looked in",
       {{kApp, "a=1\n"}, {kLib, "b=2\n"}},
       {{kSrc, "Translate(\"a\"); Translate(\"b\");"}},
       {"app"},
       {},
       {{kSrc, 1, 27, "undefined-key"}}},
      {"a key of a translation only is not defined",
       {{kApp, "a=1\n"}, {"app_fr.properties", "a=un\nb=deux\n"}},
       {{kSrc, "Translate(\"a\"); Translate(\"b\");"}},
       {},
       {},
       {{kSrc, 1, 27, "undefined-key"}}},
      {"a database without a base file defines nothing",
       {{kApp, "a=1\n"}, {"lib_fr.properties", "b=deux\n"}},
       {{kSrc, "Translate(\"a\"); Translate(\"b\");"}},
       {},
       {},
       {{kSrc, 1, 27, "undefined-key"}}},
      {"a key given twice is reported at its last entry",
       {{kApp, "a=1\nb=2\na=3\n"}},
       {{kSrc, "Translate(\"b\");"}},
       {},
       {},
       {{kApp, 3, 1, "unused-key"}}},
      {"used-at-runtime comments, also among other comments of the block",
       {{kApp,
         "# loc-check: used-at-runtime\nerror.1=One\n# Shown for code 2.\n"
         "#loc-check:used-at-runtime built from the code\n! more\nerror.2=Two\n"
         "# loc-check: used-at-runtime\n\nerror.3=Three\n"}},
       {{kSrc, ""}},
       {},
       {},
       {{kApp, 9, 1, "unused-key"}}},
      {"used-at-runtime on any entry of a key given twice",
       {{kApp, "# loc-check: used-at-runtime\na=1\na=2\n"}},
       {{kSrc, ""}},
       {},
       {},
       {}},
      {"a malformed used-at-runtime comment is a bad suppression",
       {{kApp, "# loc-check: used-at-run-time\na=1\n"}},
       {{kSrc, ""}},
       {},
       {},
       {{kApp, 1, 1, "bad-suppression"}, {kApp, 2, 1, "unused-key"}}},
      {"an ignore comment silences unused-key",
       {{kApp, "# loc-check: ignore unused-key\na=1\nb=2\n"}},
       {{kSrc, ""}},
       {},
       {},
       {{kApp, 3, 1, "unused-key"}}},
      {"--keep: keys and prefixes",
       {{kApp, "error.1=1\nerror2=2\nplain=3\nplainer=4\n"}},
       {{kSrc, ""}},
       {},
       {{KQ_TString("error."), true}, {KQ_TString("plain"), false}},
       {{kApp, 2, 1, "unused-key"}, {kApp, 4, 1, "unused-key"}}},
      {"accessors and constants of the database's own namespace",
       {{kApp, "menu.file=File\nclass=Class\n9lives=Nine\nx=X\n"},
        {kLib, "menu.file=File\n"},
        {"my-app.properties", "x=X\n"}},
       {{kSrc,
         "loc_texts::app::menu_file(); f(loc_texts::app::keys::class_, app::keys::_9lives);\n"
         "loc_texts::my_app::x();\n"}},
       {},
       {},
       {{kApp, 4, 1, "unused-key"}, {kLib, 1, 1, "unused-key"}}},
      {"an identifier of two keys uses both",
       {{kApp, "a.b=1\na-b=2\nab=3\n"}},
       {{kSrc, "loc_texts::app::a_b();"}},
       {},
       {},
       {{kApp, 3, 1, "unused-key"}}},
      // Keys take no escapes in a properties file, and a byte outside ASCII ends them.
      {"keys as the library reads them, literals as the compiler does",
       {{kApp, "caf\\u00e9=1\nplain=2\n"}},
       {{kSrc,
         "Translate(\"caf\\\\u00e9\"); Translate(\"pl\" \"ain\"); Translate(\"caf\xC3\xA9\");"}},
       {},
       {},
       {{kSrc, 1, 59, "undefined-key"}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    CheckOptions options;
    options.databases = row.db;
    options.sources.given = true;
    options.sources.files = row.sources;
    options.sources.keep = row.keep;
    EXPECT_EQ(SourceFindingsOf(CheckFiles(row.databases, options)), row.expected);
  }
}

TEST(SourceCheckTest, SourceFilesOfDirectories) {
  loctest::TempDir dir({{"a/x.cpp", "1"},
                        {"a/x.cc", "2"},
                        {"a/x.cxx", "3"},
                        {"a/x.c", "4"},
                        {"a/x.h", "5"},
                        {"a/x.hpp", "6"},
                        {"a/x.hh", "7"},
                        {"a/x.hxx", "8"},
                        {"a/x.ipp", "9"},
                        {"a/x.inl", "10"},
                        {"a/x.txt", "no"},
                        {"a/x.cpp.orig", "no"},
                        {"a/build/y.cpp", "no"},
                        {"a/deep/er/z.h", "11"},
                        {"b.txt", "named"}});
  const std::filesystem::path root = dir.Path();
  std::filesystem::create_symlink("/nonexistent/loc-test", root / "a" / "broken.cpp");
  std::filesystem::create_directory_symlink(root / "a", root / "a" / "deep" / "loop");
  const auto files = loc_tool::ReadSourceFiles({(root / "a").string(), (root / "b.txt").string()},
                                               {"build", "*.hxx"});
  std::vector<std::string> names;
  std::string contents;
  for (const auto& [name, bytes] : files) {
    names.push_back(name.substr(root.string().size() + 1));
    contents += bytes + " ";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a/deep/er/z.h", "a/x.c", "a/x.cc", "a/x.cpp",
                                             "a/x.cxx", "a/x.h", "a/x.hh", "a/x.hpp", "a/x.inl",
                                             "a/x.ipp", "b.txt"}));
  EXPECT_EQ(contents, "11 4 2 1 3 5 7 6 10 9 named ");
  EXPECT_THROW(loc_tool::ReadSourceFiles({(root / "none").string()}, {}),
               loc_tool::CheckInputError);

  // Listed unread, as a check reads them one at a time: the same names, each path giving the
  // same bytes.
  const auto listed = loc_tool::ListSourceFiles({(root / "a").string(), (root / "b.txt").string()},
                                                {"build", "*.hxx"});
  ASSERT_EQ(listed.size(), files.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].first, files[i].first);
    EXPECT_EQ(loc_tool::ReadSourceFile(listed[i].second), files[i].second);
  }
  EXPECT_THROW(loc_tool::ReadSourceFile((root / "a" / "broken.cpp").string()), std::runtime_error);
}

TEST(SourceCheckTest, OnlyWithSources) {
  const FileSet databases = {{"app.properties", "a=1\n# loc-check: used-at-runtime\nb=2\n"}};
  // Without --sources no key is unused, and the used-at-runtime comment is no mistake.
  EXPECT_TRUE(CheckFiles(databases, CheckOptions()).diagnostics.empty());
  // With --sources and no source file, every key but the one used at run time is unused.
  CheckOptions options;
  options.sources.given = true;
  EXPECT_EQ(SourceFindingsOf(CheckFiles(databases, options)),
            (std::multiset<Finding>{{"app.properties", 1, 1, "unused-key"}}));
  // --disable applies to both checks.
  options.sources.files = {{"a.cpp", "Translate(\"z\");"}};
  options.disabled = {loc_tool::CheckId::kUndefinedKey, loc_tool::CheckId::kUnusedKey};
  EXPECT_TRUE(CheckFiles(databases, options).diagnostics.empty());
}

TEST(SourceCheckTest, Messages) {
  CheckOptions options;
  options.sources.given = true;
  options.sources.files = {{"src/a.cpp", "Translate(\"a\\tb\");"}};
  const CheckReport report =
      CheckFiles({{"app.properties", "used=1\n"}, {"lib.properties", "x=1\n"}}, options);
  ASSERT_EQ(report.diagnostics.size(), 3u);
  EXPECT_EQ(report.diagnostics[0].message,
            "\"used\" is used by no source scanned (1 file): neither by Translate with it as a "
            "literal nor by its accessor or keys:: constant of loc header; remove it, or declare "
            "a key built at run time by a comment line \"# loc-check: used-at-runtime\" above it "
            "or a line of a --keep file");
  EXPECT_EQ(report.diagnostics[0].key, KQ_TString("used"));
  EXPECT_EQ(report.diagnostics[2].file, "src/a.cpp");
  EXPECT_EQ(report.diagnostics[2].severity, loc_tool::Severity::kError);
  EXPECT_EQ(report.diagnostics[2].key, KQ_TString("a\tb"));
  EXPECT_EQ(report.diagnostics[2].message,
            "\"a\\tb\" is a key of no base file of the databases looked in (app, lib): "
            "Translate finds no text for it and shows the key itself; add it to the base file, "
            "or correct the key");
}

// --- end to end through loc ---------------------------------------------------------------------

namespace fs = std::filesystem;

class SourceToolTest : public ::testing::Test {
 protected:
  SourceToolTest()
      : mTemp({{"db/app.properties",
                "hello=Hello\n# loc-check: used-at-runtime\ndyn.a=A\nerror.1=E\nold=Old\n"},
               {"db/app_fr.properties", "hello=Bonjour\n"},
               {"src/main.cpp",
                "#include \"texts.h\"\n"
                "int main() {\n"
                "  Loc::Instance().Translate(KQ_TString(\"hello\"));\n"
                "  Translate(\"missing\");  // Translate(\"commented\")\n"
                "}\n"},
               {"src/gen/texts.h", "Translate(\"generated\");\n"},
               {"src/notes.txt", "Translate(\"not.a.source\");\n"},
               {"src/old/old.cc", "Translate(\"old\");\n"},
               {"keep.txt", "# built from error codes\nerror.*\n"}}) {}

  tooltest::Result Check(std::vector<std::string> args) {
    args.insert(args.begin(), {"check", "--dir", Path("db")});
    return tooltest::RunProgram(LOC_TOOL, args, mTemp.Path());
  }
  std::string Path(const char* name) const { return (fs::path(mTemp.Path()) / name).string(); }

  loctest::TempDir mTemp;
};

TEST_F(SourceToolTest, TextForm) {
  const std::string src = Path("src");
  const tooltest::Result result =
      Check({"--sources", src, "--sources-exclude", "gen", "--keep", Path("keep.txt")});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            src +
                "/main.cpp:4:13: error: \"missing\" is a key of no base file of the databases "
                "looked in (app): Translate finds no text for it and shows the key itself; add it "
                "to the base file, or correct the key [undefined-key]\n"
                "\n"
                "database  locale  keys  translated  unchanged  missing  stale  coverage\n"
                "app       fr         4           1          0        3      0     25.0%\n"
                "1 error, 0 warnings\n");
}

TEST_F(SourceToolTest, JsonFormAndExclusions) {
  const tooltest::Result result = Check({"--sources", Path("src"), "--sources-exclude", "old/*.cc",
                                         "--sources-exclude", "*.h", "--format", "json"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find("{\"file\": \"app.properties\", \"line\": 4, \"column\": 1, "
                            "\"severity\": \"warning\", \"check\": \"unused-key\", \"key\": "
                            "\"error.1\""),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"line\": 5, \"column\": 1, \"severity\": \"warning\", \"check\": "
                            "\"unused-key\", \"key\": \"old\""),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"line\": 4, \"column\": 13, \"severity\": \"error\", \"check\": "
                            "\"undefined-key\", \"key\": \"missing\""),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("generated"), std::string::npos);
  EXPECT_EQ(result.out.find("not.a.source"), std::string::npos);
  EXPECT_NE(result.out.find("\"errors\": 1,\n  \"warnings\": 2\n"), std::string::npos);
}

TEST_F(SourceToolTest, ExitStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* error;  // the start of the error line for status 2
  };
  const std::string src = Path("src");
  const Case cases[] = {
      {"warnings alone", {"--sources", Path("src/old")}, 0, ""},
      {"warnings with --werror", {"--sources", Path("src/old"), "--werror"}, 1, ""},
      {"a file named directly is read whatever its name",
       {"--sources", Path("src/old/old.cc"), "--sources", Path("src/notes.txt"), "--keep",
        Path("keep.txt"), "--werror", "--disable", "unused-key"},
       1,
       ""},
      {"an error", {"--sources", src}, 1, ""},
      {"a --sources directory that does not exist",
       {"--sources", Path("nowhere")},
       2,
       "loc: --sources "},
      {"--keep without --sources", {"--keep", Path("keep.txt")}, 2, "loc: --keep needs --sources"},
      {"--sources-exclude without --sources",
       {"--sources-exclude", "*.h"},
       2,
       "loc: --sources-exclude needs --sources"},
      {"a --keep file that does not exist",
       {"--sources", src, "--keep", Path("nowhere.txt")},
       2,
       "loc: --keep "},
      {"a namespace that is none",
       {"--sources", src, "--sources-namespace", "a::9b"},
       2,
       "loc: --sources-namespace \"a::9b\": no C++ namespace name"},
      {"an empty namespace", {"--sources", src, "--sources-namespace", ""}, 2, "loc: --sources-"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const tooltest::Result result = Check(row.args);
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
    if (row.status == 2) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind(row.error, 0), 0u) << result.err;
    }
  }
}

TEST_F(SourceToolTest, ListedAndExplained) {
  const tooltest::Result list = Check({"--list-checks"});
  EXPECT_NE(list.out.find("undefined-key            error    a source passes Translate a literal "
                          "key that no checked base file has\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("unused-key               warning  a base key that no source uses"),
            std::string::npos)
      << list.out;
  const tooltest::Result help = tooltest::RunProgram(LOC_TOOL, {"check", "--help"}, mTemp.Path());
  for (const char* option : {"--sources DIR", "--sources-exclude GLOB", "--sources-namespace NS",
                             "--keep FILE", "loc-check: used-at-runtime"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace

namespace {

// The README's tour of --sources is this run's output.
TEST(SourceReadmeTest, TranscriptIsTheToolsOutput) {
  const std::string examples = LOC_EXAMPLES;  // ROOT/examples/locale
  const std::string root =
      examples.substr(0, examples.size() - std::string("examples/locale").size());
  const std::string command =
      "    $ loc check --dir examples/locale --db demo --locale de --sources examples/sources\n";
  const std::string readme = tooltest::ReadFile(root + "README.md");
  const size_t at = readme.find(command);
  ASSERT_NE(at, std::string::npos) << "the README has no run of " << command;
  // The indented lines after the command, blank lines among them, without their indent.
  std::string transcript;
  std::istringstream lines(readme.substr(at + command.size()));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.compare(0, 4, "    ") != 0) break;
    if (line.compare(0, 6, "    $ ") == 0) break;
    transcript += (line.empty() ? line : line.substr(4)) + "\n";
  }
  while (transcript.size() >= 2 && transcript.compare(transcript.size() - 2, 2, "\n\n") == 0) {
    transcript.pop_back();
  }
  // The command as the README gives it, from the top of the checkout.
  loctest::TempDir scratch;
  const std::string shell =
      "cd '" + root + "' && exec '" + LOC_TOOL + "' " +
      command.substr(command.find("check"), command.size() - 1 - command.find("check"));
  const tooltest::Result result = tooltest::RunProgram("/bin/sh", {"-c", shell}, scratch.Path());
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out, transcript);
}

}  // namespace
