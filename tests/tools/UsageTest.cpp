// The command lines that loc refuses, of every command, in one table: each exits with status 2,
// writes nothing on the standard output and one line on the standard error that says what is
// wrong, and leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

using tooltest::ReadFile;
namespace fs = std::filesystem;

// A command line that loc refuses, and the line that says why.
struct Case {
  std::vector<std::string> args;
  std::string line;  // the whole line without its end, or its start followed by "..."
};

// The table, with the paths of the fixture's files in the directory `dir`.
std::vector<Case> Cases(const std::string& dir) {
  // The paths are built from the argument because the table is made twice: once with an empty
  // directory, just to count its rows, and once with the real one. The number and order of the
  // rows must therefore not depend on dir.
  const std::string db = dir + "/db";
  const std::string a = dir + "/a.properties";
  const std::string out = dir + "/out.properties";
  // Never created by the fixture, so the rows that use it test a directory that does not exist.
  const std::string missing = dir + "/missing";
  const std::string src = dir + "/src";
  // A row's position is its test's index, so inserting a row renumbers those after it. Most rows
  // are valid but for one mistake, so the expected line can have only that cause. Where two things
  // could be reported, the row fixes which comes first: a missing --dir is refused even though the
  // --root beside it is good. Rows with --in-place or -o would change or create a file if they
  // were carried out, which the comparison of files then shows.
  return {
      // The command line of every command.
      {{}, "loc: no command given (see loc --help)"},
      {{"--locale", "en_US"}, "loc: no command given (see loc --help)"},
      {{"--bogus", "dump"}, "loc: unknown option --bogus (see loc --help)"},
      {{"dump", "--bogus"}, "loc: unknown option --bogus (see loc --help)"},
      // Choice: the list of commands is left to HardeningTest, which takes it from loc --help.
      {{"frobnicate"}, "loc: unknown command \"frobnicate\"; the commands are ..."},
      {{"tranzlate", "x"}, "loc: unknown command \"tranzlate\"; the commands are ..."},
      {{"--dir", db, "tranzlate"}, "loc: unknown command \"tranzlate\"; the commands are ..."},
      {{"dump", "extra"}, "loc: unexpected argument \"extra\" (see loc --help)"},
      {{"--debug", "high", "dump"}, "loc: Could not convert: --debug = high (see loc --help)"},
      {{"--debug", "99999999999", "dump"},
       "loc: Could not convert: --debug = 99999999999 (see loc --help)"},
      {{"--debug", "-1", "dump"}, "loc: --debug: a negative level is refused (see loc --help)"},
      {{"--dir"}, "loc: --dir: 1 required DIR missing (see loc --help)"},
      // translate, dump, parse
      {{"translate"}, "loc: KEY is required (see loc --help)"},
      {{"dump", "--format", "xml"}, "loc: --format: xml not in {text,json} (see loc --help)"},
      {{"parse"}, "loc: FILE is required (see loc --help)"},
      {{"parse", "file.properties", "--format", "yaml"},
       "loc: --format: yaml not in {text,json} (see loc --help)"},
      {{"--db", "fixture", "parse", "file.properties"},
       "loc: parse reads one file; --db does not apply (see loc --help)"},
      // escape, unescape
      {{"escape"}, "loc: FILE is required (see loc --help)"},
      {{"unescape"}, "loc: FILE is required (see loc --help)"},
      {{"escape", a, a, "-o", out}, "loc: -o takes exactly one FILE (see loc --help)"},
      {{"escape", a, "-o", out, "--in-place"},
       "loc: -o and --in-place exclude each other (see loc --help)"},
      {{"unescape", a, "--bogus"}, "loc: unknown option --bogus (see loc --help)"},
      {{"escape", "--from-encoding", "no-such-encoding", a, "--in-place"},
       "loc: --from-encoding: no encoding \"no-such-encoding\" is known to ICU (see loc --help)"},
      {{"escape", "--from-encoding", "", a, "--in-place"},
       "loc: --from-encoding: no encoding \"\" is known to ICU (see loc --help)"},
      {{"escape", a, "--hex-case", "mixed"},
       "loc: --hex-case: mixed not in {upper,lower} (see loc --help)"},
      // pseudo
      {{"--dir", db, "--db", "p", "--locale", "fr_FR", "pseudo"},
       "loc: pseudo writes en_XA or ar_XB, not fr_FR (see loc --help)"},
      {{"--dir", db, "--db", "p", "--locale", "ar_XB", "pseudo", "--expand", "10"},
       "loc: --expand applies to en_XA only (see loc --help)"},
      {{"--dir", db, "--db", "p", "pseudo", "--expand", "-5"},
       "loc: --expand: Value -5 not in range 0 to 1000 (see loc --help)"},
      {{"--dir", db, "--db", "p", "pseudo", "--expand", "1001"},
       "loc: --expand: Value 1001 not in range 0 to 1000 (see loc --help)"},
      {{"--dir", db, "pseudo"}, "loc: pseudo takes one --db NAME (see loc --help)"},
      {{"--dir", db, "--db", "p", "--db", "q", "pseudo"},
       "loc: pseudo takes one --db NAME (see loc --help)"},
      {{"--dir", db, "--db", "../p", "pseudo"},
       "loc: --db ../p: not a database name (see loc --help)"},
      {{"--db", "p", "pseudo"}, "loc: pseudo needs --dir or --root (see loc --help)"},
      // header
      {{"--dir", db, "--db", "p", "header", "--namespace", "linux"},
       "loc: --namespace linux: not a C++ namespace name (see loc --help)"},
      {{"--dir", db, "--db", "p", "header", "--namespace", "errno"},
       "loc: --namespace errno: not a C++ namespace name (see loc --help)"},
      {{"--dir", db, "--db", "p", "header", "--namespace", "ns::NULL"},
       "loc: --namespace ns::NULL: not a C++ namespace name (see loc --help)"},
      {{"--dir", db, "--db", "p", "header", "--namespace", "__x"},
       "loc: --namespace __x: not a C++ namespace name (see loc --help)"},
      {{"--dir", db, "--db", "p", "header", "--namespace", "_Ab"},
       "loc: --namespace _Ab: not a C++ namespace name (see loc --help)"},
      {{"--dir", db, "--db", "p", "header", "--namespace", "class"},
       "loc: --namespace class: not a C++ namespace name (see loc --help)"},
      // check
      {{"check"}, "loc: check needs --dir or --root (see loc --help)"},
      {{"check", "--dir", missing}, "loc: --dir " + missing + ": no such directory"},
      {{"check", "--dir", missing, "--root", dir + "/root"},
       "loc: --dir " + missing + ": no such directory"},
      {{"check", "--root", db}, "loc: --root " + db + ": it holds no dat/locale/ directory"},
      {{"check", "--dir", db, "--strange"}, "loc: unknown option --strange (see loc --help)"},
      {{"check", "--dir", dir + "/empty"}, "loc: no database found: no NAME.properties file"},
      {{"check", "--dir", db, "--db", "y"}, "loc: no database \"y\" found"},
      {{"check", "--dir", db, "--format", "xml"},
       "loc: --format: xml not in {text,json,sarif,github,html} (see loc --help)"},
      {{"check", "--dir", db, "--disable", "unknown-escapes"},
       "loc: --disable: no check named \"unknown-escapes\" (see loc --help)"},
      {{"check", "--dir", db, "--jobs", "0"},
       "loc: --jobs: Value 0 not in range 1 to 1024 (see loc --help)"},
      {{"--dir", db, "check", "--since", "HEAD"},
       "loc: --since requires --history (see loc --help)"},
      {{"check", "--dir", db, "--sources", dir + "/nowhere"},
       "loc: --sources " + dir + "/nowhere" + ": no such directory"},
      {{"check", "--dir", db, "--keep", dir + "/keep.txt"},
       "loc: --keep needs --sources (see loc --help)"},
      {{"check", "--dir", db, "--sources-exclude", "*.h"},
       "loc: --sources-exclude needs --sources (see loc --help)"},
      {{"check", "--dir", db, "--sources", src, "--keep", dir + "/nowhere.txt"},
       "loc: --keep " + dir + "/nowhere.txt" + ": no such file (see loc --help)"},
      {{"check", "--dir", db, "--sources", src, "--sources-namespace", "a::9b"},
       "loc: --sources-namespace \"a::9b\": no C++ namespace name (see loc --help)"},
      {{"check", "--dir", db, "--sources", src, "--sources-namespace", ""},
       "loc: --sources-namespace \"\": no C++ namespace name (see loc --help)"},
  };
}

// The parameter is an index into the table and not a Case, because the paths in a Case depend on
// the fixture's directory, which is known only once the test is running.
class UsageTest : public tooltest::ToolFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    // These files are well formed and complete enough for the commands to work on, so a refusal
    // comes from the command line and not from bad input.
    mDir.Write("db/p.properties", "k = Hello {0}\n");
    mDir.Write("db/p_de.properties", "k = Hallo {0}\n");
    mDir.Write("a.properties", "a = 1\n");
    // The tree for --root needs the dat/locale level. The db directory lacks it and so serves as
    // the wrong value for that option.
    mDir.Write("root/dat/locale/p.properties", "k = Hello\n");
    // A usable keep file, so the row that gives --keep without --sources is refused for the
    // missing option and not for a missing file.
    mDir.Write("keep.txt", "# built from error codes\nerror.*\n");
    mDir.Write("src/main.cpp", "Translate(\"k\");\n");
    // A directory that exists but holds no database, which must be told apart from a directory
    // that does not exist.
    fs::create_directories(mDir.Path() / "empty");
  }

  // Every file of the directory but the captured streams, with its bytes.
  std::map<std::string, std::string> Files() const {
    // Keyed by the path relative to the directory. Comparing two such maps shows a file that was
    // added, removed or renamed as well as one whose bytes changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(mDir.Path())) {
      const std::string name = fs::relative(entry.path(), mDir.Path()).string();
      // The two streams of the run are captured in this same directory and change with it, so they
      // are left out. Only the names at the top level are skipped: a file "db/stdout" would still
      // be recorded.
      if (entry.is_regular_file() && name != "stdout" && name != "stderr") {
        files[name] = ReadFile(entry.path().string());
      }
    }
    return files;
  }
};

// For the failure message only. Arguments are not quoted, so an empty one shows as a double space
// and the result is not meant to be run. With no arguments it is just "loc".
std::string Joined(const std::vector<std::string>& args) {
  std::string joined = "loc";
  for (const std::string& arg : args) joined += " " + arg;
  return joined;
}

// The end of the range is excluded, so the indices run from 0 to the number of rows less one, and
// a new row gets its test without a change here. The table is built with an empty directory while
// the tests are being registered, which touches no file because it only joins strings.
INSTANTIATE_TEST_SUITE_P(Table, UsageTest, ::testing::Range<size_t>(0, Cases("").size()));

TEST_P(UsageTest, RefusesTheCommandLineAndChangesNoFile) {
  // Built again, now with the real directory. The bounds check of at() would turn a table that
  // came out shorter than the counted one into a failed test.
  const Case c = Cases(mDir.Path().string()).at(GetParam());
  SCOPED_TRACE(Joined(c.args));
  // Taken after SetUp and before the run, so the fixture's own files are part of both snapshots
  // and any difference comes from the tool.
  const std::map<std::string, std::string> before = Files();
  Refused(c.args, c.line);
  // Compared even if the checks of the message have already failed, so a command line that was
  // wrongly accepted also shows what it changed.
  EXPECT_EQ(Files(), before);
}

}  // namespace
