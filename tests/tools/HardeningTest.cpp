// End-to-end tests of what keeps loc's answers honest: --strict, a standard output that holds
// only the result, one line per entry, refused directories, usage errors that say what was
// wrong, and warnings for arguments and texts that do not do what they seem to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace {

namespace fs = std::filesystem;
using tooltest::Result;
using tooltest::RunLoc;
using tooltest::ScratchDir;
using tooltest::WriteFile;

const std::string kUnable =
    "Loc CPP - Unable to locate localization properties file: \"dev.dat.locale\" or "
    "\"kq.client.root\" needs to be set.\n";

class HardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(mDir / "db/h.properties",
              "k = text of k\n"
              "same = same\n"
              "multi = first\\nfake = entry\n"
              "cr = a\\rb\n"
              "nul = a\\u0000b\\u0085\n"
              "trail = x \\t  \n"
              "blanks = \\   \n"
              "lead = \\  x\n");
    WriteFile(mDir / "db/h_fr.properties", "k = texte de k\n");
    WriteFile(mDir / "db/file.properties", "");
    WriteFile(mDir / "root/dat/locale/h.properties", "k = under the root\n");
  }

  Result Loc(const std::vector<std::string>& args) { return RunLoc(args, mDir.Path()); }
  std::string Db() const { return mDir / "db"; }

  ScratchDir mDir;
};

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += arg + " ";
  return joined;
}

TEST_F(HardeningTest, StrictFailsWhereTheAnswerWouldMislead) {
  struct Case {
    std::vector<std::string> args;
    int strictStatus;
    std::string strictErr;  // beyond the library's own lines in `libraryErr`
    std::string libraryErr;
    std::string out;  // without --strict; with it too when it succeeds
  };
  const std::string d = Db();
  const Case cases[] = {
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "k"}, 0, "", "", "text of k\n"},
      {{"--dir", d, "--locale", "fr_FR", "--db", "h", "translate", "k"}, 0, "", "", "texte de k\n"},
      // A text that equals its key is a text.
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "same"}, 0, "", "", "same\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "h", "translate", "nokey"},
       1,
       "loc: no text for key \"nokey\" in locale en_US\n",
       "",
       "nokey\n"},
      // en_GB has no file of its own: the base texts come all the same.
      {{"--dir", d, "--locale", "en_GB", "--db", "h", "translate", "k"},
       1,
       "loc: --db h: no properties file for locale en_GB\n",
       "",
       "text of k\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "none", "--db", "h", "translate", "k"},
       1,
       "loc: --db none: no properties file for locale en_US\n",
       "",
       "text of k\n"},
      {{"--locale", "en_US", "--db", "h", "translate", "k"},
       1,
       "loc: --db h: no database directory (--dir or --root names none that exists)\nloc: no "
       "text for key \"k\" in locale en_US\n",
       kUnable + kUnable,
       "k\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "h", "dump"},
       0,
       "",
       "",
       "blanks = \\u0020\\u0020\\u0020\ncr = a\\rb\nk = text of k\nlead =   x\n"
       "multi = first\\nfake = entry\nnul = a\\u0000b\\u0085\nsame = same\n"
       "trail = x \\t\\u0020\\u0020\n"},
      {{"--dir", d, "--locale", "de_DE", "--db", "h", "dump", "--format", "json"},
       1,
       "loc: --db h: no properties file for locale de_DE\n",
       "",
       "{\n  \"blanks\": \"   \",\n  \"cr\": \"a\\u000db\",\n  \"k\": \"text of k\",\n"
       "  \"lead\": \"  x\",\n  \"multi\": \"first\\u000afake = entry\",\n"
       "  \"nul\": \"a\\u0000b\\u0085\",\n  \"same\": \"same\",\n  \"trail\": \"x \\u0009  "
       "\"\n}\n"},
      {{"--dir", d, "--locale", "en_US", "--db", "a/b", "dump"},
       1,
       "loc: --db a/b: database file name part \"a/b\" holds a path separator or a NUL\n",
       "Loc CPP - Failed to load localization database \"a/b\"\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    Result plain = Loc(c.args);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, c.out);
    EXPECT_EQ(plain.err, c.libraryErr);
    std::vector<std::string> strictArgs = c.args;
    strictArgs.push_back("--strict");
    Result strict = Loc(strictArgs);
    EXPECT_EQ(strict.status, c.strictStatus);
    EXPECT_EQ(strict.out, c.strictStatus == 0 ? c.out : "");
    EXPECT_EQ(strict.err, c.libraryErr + c.strictErr);
  }
}

// --strict judges a load by what the library's loading did, not by whether the tool could open
// the files: a file that opens but cannot be read fails the load, and so fails --strict.
TEST_F(HardeningTest, StrictFailsALoadWhoseReadFailed) {
  WriteFile(mDir / "unreadable/u.properties", "k = base\n");
  fs::create_symlink("/proc/self/mem",
                     mDir / "unreadable/u_fr.properties");    // opens, fails to read
  fs::create_directory(mDir / "unreadable/u_de.properties");  // does not open
  for (const std::string locale : {"fr_FR", "de_DE"}) {
    SCOPED_TRACE(locale);
    const std::string file = (mDir / "unreadable") + "/u_" + locale.substr(0, 2) + ".properties";
    Result r =
        Loc({"--dir", mDir / "unreadable", "--locale", locale, "--db", "u", "dump", "--strict"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("Loc CPP - Failed to load localization database \"u\"\nloc: --db u: ", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;  // the file that failed
  }
}

TEST_F(HardeningTest, TheDebugListingGoesToStandardError) {
  const std::vector<std::string> base = {"--dir", Db(),   "--locale", "fr_FR", "--db",
                                         "h",     "dump", "--format", "json"};
  Result quiet = Loc(base);
  std::vector<std::string> listed = base;
  listed.insert(listed.begin(), {"--debug", "10"});
  Result loud = Loc(listed);
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(loud.out, quiet.out);  // still the JSON alone
  EXPECT_NE(loud.err.find("\nk = texte de k\n"), std::string::npos) << loud.err;
  Result translate = Loc({"--debug", "10", "--dir", Db(), "--db", "h", "translate", "k"});
  EXPECT_EQ(translate.out, "text of k\n");
}

TEST_F(HardeningTest, ParseWritesOneLinePerEntryAsDumpDoes) {
  Result parse = Loc({"parse", Db() + "/h.properties"});
  Result dump = Loc({"--dir", Db(), "--locale", "en_US", "--db", "h", "dump"});
  EXPECT_EQ(parse.status, 0);
  EXPECT_EQ(parse.out, dump.out);
  EXPECT_EQ(std::count(parse.out.begin(), parse.out.end(), '\n'), 8);
}

TEST_F(HardeningTest, DirectoriesThatNameNothingAreRefusedBeforeAnythingLoads) {
  const std::string missing = mDir / "missing";
  const std::string file = Db() + "/file.properties";
  const std::string root = mDir / "root";
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  const Case cases[] = {
      {{"--dir", missing}, "loc: --dir " + missing + ": no such directory\n"},
      {{"--dir", file}, "loc: --dir " + file + ": no such directory\n"},
      {{"--dir", ""}, "loc: --dir : no such directory\n"},
      // The library would fall back to the root; the tool says what is wrong instead.
      {{"--dir", missing, "--root", root}, "loc: --dir " + missing + ": no such directory\n"},
      {{"--root", missing}, "loc: --root " + missing + ": no such directory\n"},
      {{"--root", file}, "loc: --root " + file + ": no such directory\n"},
      {{"--dir", Db(), "--root", file}, "loc: --root " + file + ": no such directory\n"},
  };
  const std::vector<std::string> commands[] = {
      {"--db", "h", "dump"},
      {"--db", "h", "translate", "k"},
      {"--db", "h", "pseudo"},
      {"parse", Db() + "/h.properties"},
      {"escape", Db() + "/h.properties"},
  };
  for (const Case& c : cases) {
    for (const auto& command : commands) {
      std::vector<std::string> args = {"--debug", "10"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), command.begin(), command.end());
      SCOPED_TRACE(Joined(args));
      Result r = Loc(args);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
    }
  }
  EXPECT_FALSE(fs::exists(Db() + "/h_en_XA.properties"));
}

TEST_F(HardeningTest, UsageErrorsSayWhatWasWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // before " (see loc --help)"
  };
  const Case cases[] = {
      {{"tranzlate", "x"}, "loc: unknown command \"tranzlate\"; the commands are "},
      {{"--dir", Db(), "tranzlate"}, "loc: unknown command \"tranzlate\"; the commands are "},
      {{"--bogus", "dump"}, "loc: unknown option --bogus"},
      {{"dump", "--bogus"}, "loc: unknown option --bogus"},
      {{"dump", "extra"}, "loc: unexpected argument \"extra\""},
      {{"--debug", "-1", "dump"}, "loc: --debug: a negative level is refused"},
      {{}, "loc: no command given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    Result r = Loc(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    const std::string pointer = " (see loc --help)\n";
    ASSERT_GE(r.err.size(), pointer.size());
    EXPECT_EQ(r.err.substr(r.err.size() - pointer.size()), pointer) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The unknown command's line names every command there is.
  Result r = Loc({"tranzlate", "x"});
  for (const char* command : {"translate", "dump", "parse", "escape", "unescape", "pseudo"}) {
    EXPECT_NE(r.err.find(std::string(" ") + command), std::string::npos) << command;
  }
  EXPECT_EQ(Loc({"--debug", "0", "dump"}).status, 0);
}

TEST_F(HardeningTest, PrefixesThatLookLikeTypesDrawAWarning) {
  const std::string prefixes =
      "(the prefixes are str:, int:, uint:, int64:, uint64:, double:, time:)";
  struct Case {
    std::string argument;
    std::string prefix;  // the one named in the warning; empty for no warning
  };
  const Case cases[] = {
      {"Int:5", "Int:"},
      {"bool:true", "bool:"},
      {"float:1.5", "float:"},
      {"long:3", "long:"},
      {"DOUBLE:2", "DOUBLE:"},
      {"string:x", "string:"},
      {"a:b", ""},
      {"note:x", ""},
      {"http://example.org", ""},
      {"str:Int:5", ""},
      {":x", ""},
      {"plain", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Result r = Loc({"--locale", "en_US", "translate", "[{0}]", c.argument});
    EXPECT_EQ(r.status, 0);
    const std::string shown = c.argument.rfind("str:", 0) == 0 ? c.argument.substr(4) : c.argument;
    EXPECT_EQ(r.out, "[" + shown + "]\n");  // a string, as it stands
    EXPECT_EQ(r.err, c.prefix.empty() ? ""
                                      : "loc: warning: argument \"" + c.argument +
                                            "\" is a string: " + c.prefix + " is no type prefix " +
                                            prefixes + "\n");
  }
}

TEST_F(HardeningTest, TextsThatCannotBeFormattedDrawAWarning) {
  WriteFile(Db() + "/f.properties", "number = {0,number}\nquoted = '{'0'}' {0}\nplain = none\n");
  const std::string warning =
      "the text of \"number\" could not be formatted with these arguments (a number needs int: "
      "or double:)\n";
  struct Case {
    std::vector<std::string> args;
    bool strict;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"number", "5"}, false, 0, "{0,number}\n", "loc: warning: " + warning},
      {{"number", "5"}, true, 1, "", "loc: " + warning},
      {{"number", "int:5"}, true, 0, "5\n", ""},
      {{"quoted", "x"}, true, 0, "{0} x\n", ""},  // formatted, braces and all
      {{"plain", "x"}, true, 0, "none\n", ""},    // nothing to format
      {{"number"}, true, 0, "{0,number}\n", ""},  // no arguments: the text as it stands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    std::vector<std::string> args = {"--dir", Db(), "--locale", "en_US", "--db", "f", "translate"};
    if (c.strict) args.push_back("--strict");
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Loc(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
