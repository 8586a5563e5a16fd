// loc check against C++ sources, beyond the findings of undefined-key and unused-key
// (FindingsTest's table): the source files of directories, the checks only with --sources, their
// messages, and runs of loc check --sources over files.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "CheckSupport.h"
#include "TempDir.h"
#include "ToolSupport.h"
#include "check/CheckInputError.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;

using loc_tool::CheckId;

// A finding of the checks of sources (and of their comments) as the tests give it: file, line,
// column, check.
using Finding = std::tuple<std::string, int32_t, int32_t, CheckId>;

// Reduces a report to the findings these tests are about, dropping what other checks say of the
// same files. A multiset compares without regard to the order of the diagnostics, yet still fails
// when one finding is reported twice.
std::multiset<Finding> SourceFindingsOf(const CheckReport& report) {
  std::multiset<Finding> findings;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    const CheckId check = d.check.Id();
    // kBadSuppression is kept beside the two source checks so that a used-at-runtime comment
    // wrongly reported as a mistake shows up as an extra finding instead of being filtered away.
    if (check == CheckId::kUndefinedKey || check == CheckId::kUnusedKey ||
        check == CheckId::kBadSuppression) {
      findings.emplace(d.file, d.line, d.column, check);
    }
  }
  return findings;
}

// Each file holds its own number, so the joined contents show which files were read and in what
// order. The files holding "no" must stay out: a .txt, a .cpp.orig, and a source below the
// excluded build directory.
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
  // Two links try the directory walk. broken.cpp has a source extension but no target, and loop
  // leads back to its own ancestor; following it would list the same files again or never end.
  // Neither may appear in the result or make the walk throw.
  const std::filesystem::path root = dir.Path();
  std::filesystem::create_symlink("/nonexistent/loc-test", root / "a" / "broken.cpp");
  std::filesystem::create_directory_symlink(root / "a", root / "a" / "deep" / "loop");
  // b.txt is named directly, so its extension does not matter. Of the exclusions, "build" drops a
  // directory with all it holds, and "*.hxx" drops x.hxx, the file holding 8.
  const auto files = loc_tool::ReadSourceFiles({(root / "a").string(), (root / "b.txt").string()},
                                               {"build", "*.hxx"});
  std::vector<std::string> names;
  std::string contents;
  for (const auto& [name, bytes] : files) {
    // Cuts the temporary directory and the slash after it (the + 1), which leaves names that are
    // the same on every run.
    names.push_back(name.substr(root.string().size() + 1));
    // The blank keeps the numbers apart: without it, the 11 of z.h would read like two files
    // holding 1.
    contents += bytes + " ";
  }
  // The names come sorted and not in the order of the directory, so reports do not depend on the
  // file system.
  EXPECT_EQ(names, (std::vector<std::string>{"a/deep/er/z.h", "a/x.c", "a/x.cc", "a/x.cpp",
                                             "a/x.cxx", "a/x.h", "a/x.hh", "a/x.hpp", "a/x.inl",
                                             "a/x.ipp", "b.txt"}));
  EXPECT_EQ(contents, "11 4 2 1 3 5 7 6 10 9 named ");
  // A path that does not exist is an error, not an empty list; otherwise a mistyped --sources
  // would make every key look unused.
  EXPECT_THROW(loc_tool::ReadSourceFiles({(root / "none").string()}, {}),
               loc_tool::CheckInputError);

  // Listed unread, as a check reads them one at a time: the same names, each path giving the
  // same bytes.
  const auto listed = loc_tool::ListSourceFiles({(root / "a").string(), (root / "b.txt").string()},
                                                {"build", "*.hxx"});
  // An assertion that stops the test, since the loop below indexes both lists with the same i.
  ASSERT_EQ(listed.size(), files.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].first, files[i].first);
    EXPECT_EQ(loc_tool::ReadSourceFile(listed[i].second), files[i].second);
  }
  // The walk passes over the dangling link, but reading it by name has to fail aloud.
  EXPECT_THROW(loc_tool::ReadSourceFile((root / "a" / "broken.cpp").string()), std::runtime_error);
}

TEST(SourceCheckTest, OnlyWithSources) {
  const FileSet databases = {{"app.properties", "a=1\n# loc-check: used-at-runtime\nb=2\n"}};
  // Without --sources no key is unused, and the used-at-runtime comment is no mistake.
  EXPECT_TRUE(CheckFiles(databases, CheckOptions()).diagnostics.empty());
  // With --sources and no source file, every key but the one used at run time is unused.
  CheckOptions options;
  // The flag is separate from the list of files: given with no files means that sources were asked
  // for and none was found, which is not the same as a run without --sources.
  options.sources.given = true;
  EXPECT_EQ(SourceFindingsOf(CheckFiles(databases, options)),
            (std::multiset<Finding>{{"app.properties", 1, 1, CheckId::kUnusedKey}}));
  // --disable applies to both checks.
  options.sources.files = {{"a.cpp", "Translate(\"z\");"}};
  // Without this both checks would speak: the source asks for "z", which the database lacks, and
  // uses neither "a" nor, by a literal, "b".
  options.disabled = {CheckId::kUndefinedKey, CheckId::kUnusedKey};
  EXPECT_TRUE(CheckFiles(databases, options).diagnostics.empty());
}

// The indexes rely on the order of the report: the unused keys of app and lib come first, and the
// undefined key of the source comes last.
TEST(SourceCheckTest, Messages) {
  CheckOptions options;
  options.sources.given = true;
  // The scanned source spells the tab as the escape \t. The key of the finding must hold the real
  // tab, while the message shows it escaped again.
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

// Runs the built tool on a small tree in which each of the four base keys has a different fate:
// hello is used by main.cpp, dyn.a is declared by its comment, error.1 matches keep.txt, and old
// is used only by src/old/old.cc. The tests change the outcome by leaving out one of these.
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

  // Takes the arguments by value because it puts the command and the database directory in front
  // of them; a test passes only the options it is about.
  tooltest::Result Check(std::vector<std::string> args) {
    args.insert(args.begin(), {"check", "--dir", Path("db")});
    return tooltest::RunProgram(LOC_TOOL, args, mTemp.Path());
  }
  std::string Path(const char* name) const { return (fs::path(mTemp.Path()) / name).string(); }

  loctest::TempDir mTemp;
};

// With gen excluded and keep.txt given, all four keys are accounted for and only "missing" is
// left. Its column is 13: two blanks and the ten bytes of "Translate(" come before the quote.
// French has one of four keys, hence 25.0%.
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
  // "generated" occurs only in a header that "*.h" excludes, and "not.a.source" only in a .txt
  // file found by the walk; either name in the output would mean that such a file was read.
  EXPECT_EQ(result.out.find("generated"), std::string::npos);
  EXPECT_EQ(result.out.find("not.a.source"), std::string::npos);
  EXPECT_NE(result.out.find("\"errors\": 1,\n  \"warnings\": 2\n"), std::string::npos);
}

// The exit statuses of runs with sources (the command lines refused are UsageTest's table).
TEST_F(SourceToolTest, ExitStatuses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  const std::string src = Path("src");
  // Scanning src/old alone leaves hello and error.1 unused, which are warnings: status 0, or 1
  // with --werror. In the third row unused-key is disabled and old is defined, so status 1 can
  // come only from the undefined key in notes.txt, which proves that the file was read.
  const Case cases[] = {
      {"warnings alone", {"--sources", Path("src/old")}, 0},
      {"warnings with --werror", {"--sources", Path("src/old"), "--werror"}, 1},
      {"a file named directly is read whatever its name",
       {"--sources", Path("src/old/old.cc"), "--sources", Path("src/notes.txt"), "--keep",
        Path("keep.txt"), "--werror", "--disable", "unused-key"},
       1},
      {"an error", {"--sources", src}, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const tooltest::Result result = Check(row.args);
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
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
  // Run without Check, since help must work with no database directory given.
  const tooltest::Result help = tooltest::RunProgram(LOC_TOOL, {"check", "--help"}, mTemp.Path());
  // The last entry is no option but the comment form, which the help has to explain as well.
  for (const char* option : {"--sources DIR", "--sources-exclude GLOB", "--sources-namespace NS",
                             "--keep FILE", "loc-check: used-at-runtime"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
