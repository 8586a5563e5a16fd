// End-to-end tests of the loc tool: each command in both output forms, typed arguments and their
// errors, exit statuses, the JSON escaping, and the sample databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ToolSupport.h"

namespace {

namespace fs = std::filesystem;
using tooltest::HelpCommands;
using tooltest::ReadFile;
using tooltest::Result;
using tooltest::WriteFile;

using tooltest::UnitTable;

// Decodes the hex that Python prints for UTF-16LE bytes: four digits make one unit, low byte
// first. "e565" gives low 0xe5 and high 0x65, so the unit 0x65e5. The loop condition drops a tail
// shorter than four digits, and an empty string gives an empty result. Digits that are not hex
// make std::stoul throw, which fails the test.
std::u16string FromHexUtf16(const std::string& hex) {
  std::u16string units;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    const unsigned low = std::stoul(hex.substr(i, 2), nullptr, 16);
    const unsigned high = std::stoul(hex.substr(i + 2, 2), nullptr, 16);
    // The shift binds tighter than the bitwise or, so this is (high << 8) | low. Units are stored
    // as they come, without pairing surrogates, which is what lets a lone one reach the
    // comparison.
    units.push_back(static_cast<char16_t>(high << 8 | low));
  }
  return units;
}

// Gives each test its own small tree of databases and the helpers to run the tool on it. The
// expected tables below the class mirror the files that SetUp writes, so a change to one of these
// texts has to be made in the table, the JSON form and the text form together.
class ToolTest : public tooltest::ToolFixture {
 protected:
  void SetUp() override {
    const fs::path db = Root() / "db";
    // Every kind of text that the JSON form must carry exactly.
    WriteFile(db / "fixture.properties",
              "# texts of every kind\n"
              "plain = Hello\n"
              "quote = say \"hi\" \\\\ back\n"
              "ctrl = a\\tb\\nc\\u0000d\\u0001\n"
              "accent = caf\\u00e9\n"
              "kanji = \\u65e5\\u672c\n"
              "emoji = \\ud83d\\ude00\n"
              "lone.high = x\\ud800y\n"
              "lone.low = \\udc00\n"
              "del = \\u007f\n"
              "empty =\n"
              "eq = a = b\n"
              "back\\slash = bs\n"
              "k\"q = quote in key\n"
              "ff\fff = form feed in key\n"
              "= the empty key\n"
              "msg = {1} before {0}\n"
              "files = {0,plural,one{# file} other{# files}}\n"
              "quoted = l''application {0}\n"
              "when = {0,date,yyyy-MM-dd HH:mm:ss}\n");
    // Holds a single key, so that a French run shows both an override and the texts inherited from
    // the base file.
    WriteFile(db / "fixture_fr.properties", "plain = Bonjour\n");
    // Shares "plain" with the fixture database and adds a key of its own. The merged table must
    // show "Hello" for the first, since the fixture is loaded on top, and must still carry the
    // second.
    WriteFile(db / "applications.properties",
              "plain = from applications\napp.only = only in applications\n");
    // This file and the next define the same key with different texts, so the text that is shown
    // tells which of them was loaded last.
    WriteFile(db / "one.properties", "shared = one\n");
    WriteFile(db / "two.properties", "shared = two\n");
    // Lies where --root looks, below dat/locale, and has no counterpart in the db directory, so a
    // lookup of "where" tells which of the two directories was used.
    WriteFile(Root() / "root" / "dat" / "locale" / "rooted.properties", "where = under the root\n");
  }

  fs::path Root() const { return mDir.Path(); }
  std::string Db() const { return mDir / "db"; }

  // Loc with the fixture directory, a pinned locale and the fixture database loaded.
  Result Fixture(const char* locale, std::vector<std::string> args) {
    // The global options come first and the caller's arguments after them, so args may begin with
    // more global options, such as --debug, before it names the command. The locale is given
    // explicitly to keep the result independent of the environment.
    std::vector<std::string> all = {"--dir", Db(), "--locale", locale, "--db", "fixture"};
    all.insert(all.end(), args.begin(), args.end());
    return Loc(all);
  }

  // The UTF-16 units of each key and text of a JSON object, decoded by Python's json module
  // (which keeps lone surrogates) rather than the tests' own decoder, in the order of the object.
  UnitTable DecodeJson(const std::string& json) const {
    // Both files go beside the db directory, not into it, so they cannot be taken for databases by
    // a later run in the same test.
    const fs::path input = Root() / "input.json";
    const fs::path script = Root() / "decode.py";
    WriteFile(input, json);
    // Opening the input as ASCII makes the script fail on any byte above 0x7F. Taking the pairs as
    // a list keeps their order and any duplicate key, both of which a dict could hide. Hex output
    // keeps line breaks and NUL inside a text from disturbing the line format read below.
    WriteFile(script,
              "import json, sys\n"
              "pairs = json.load(open(sys.argv[1], encoding='ascii'), object_pairs_hook=list)\n"
              "for k, v in pairs:\n"
              "    print(k.encode('utf-16-le', 'surrogatepass').hex() + ',' +\n"
              "          v.encode('utf-16-le', 'surrogatepass').hex())\n");
    Result decoded = Run(LOC_PYTHON, {script.string(), input.string()});
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a table. After a failure the lines printed so far are still decoded.
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    UnitTable table;
    std::istringstream lines(decoded.out);
    for (std::string line; std::getline(lines, line);) {
      // Hex digits contain no comma, so the first one is the separator. The empty key gives a line
      // that starts with the comma, and substr(0, 0) then yields an empty key as wanted.
      const size_t comma = line.find(',');
      table.emplace_back(FromHexUtf16(line.substr(0, comma)), FromHexUtf16(line.substr(comma + 1)));
    }
    return table;
  }
};

// The merged table of the fixture database over "applications", in key order.
const UnitTable kFixtureTable = {
    {u"", u"the empty key"},
    {u"accent", u"caf\u00e9"},
    {u"app.only", u"only in applications"},
    {u"back\\slash", u"bs"},
    {u"ctrl", std::u16string(u"a\tb\nc") + u'\0' + u"d\x01"},
    {u"del", u"\x7f"},
    {u"emoji", u"\xd83d\xde00"},
    {u"empty", u""},
    {u"eq", u"a = b"},
    {u"ff\fff", u"form feed in key"},
    {u"files", u"{0,plural,one{# file} other{# files}}"},
    {u"k\"q", u"quote in key"},
    {u"kanji", u"\u65e5\u672c"},
    {u"lone.high", u"x\xd800y"},
    {u"lone.low", u"\xdc00"},
    {u"msg", u"{1} before {0}"},
    {u"plain", u"Hello"},
    {u"quote", u"say \"hi\" \\ back"},
    {u"quoted", u"l''application {0}"},
    {u"when", u"{0,date,yyyy-MM-dd HH:mm:ss}"},
};

const char kFixtureJson[] = R"({
  "": "the empty key",
  "accent": "caf\u00e9",
  "app.only": "only in applications",
  "back\\slash": "bs",
  "ctrl": "a\u0009b\u000ac\u0000d\u0001",
  "del": "\u007f",
  "emoji": "\ud83d\ude00",
  "empty": "",
  "eq": "a = b",
  "ff\u000cff": "form feed in key",
  "files": "{0,plural,one{# file} other{# files}}",
  "k\"q": "quote in key",
  "kanji": "\u65e5\u672c",
  "lone.high": "x\ud800y",
  "lone.low": "\udc00",
  "msg": "{1} before {0}",
  "plain": "Hello",
  "quote": "say \"hi\" \\ back",
  "quoted": "l''application {0}",
  "when": "{0,date,yyyy-MM-dd HH:mm:ss}"
}
)";

// The same table in the text form: UTF-8, a lone surrogate as U+FFFD, control characters
// escaped, one line per entry.
const std::string kFixtureText =
    " = the empty key\n"
    "accent = caf\xC3\xA9\n"
    "app.only = only in applications\n"
    "back\\slash = bs\n"
    "ctrl = a\\tb\\nc\\u0000d\\u0001\n"
    "del = \\u007f\n"
    "emoji = \xF0\x9F\x98\x80\n"
    "empty = \n"
    "eq = a = b\n"
    "ff\\u000cff = form feed in key\n"
    "files = {0,plural,one{# file} other{# files}}\n"
    "k\"q = quote in key\n"
    "kanji = \xE6\x97\xA5\xE6\x9C\xAC\n"
    "lone.high = x\xEF\xBF\xBD"
    "y\n"
    "lone.low = \xEF\xBF\xBD\n"
    "msg = {1} before {0}\n"
    "plain = Hello\n"
    "quote = say \"hi\" \\ back\n"
    "quoted = l''application {0}\n"
    "when = {0,date,yyyy-MM-dd HH:mm:ss}\n";

// Checks the order with single-purpose keys whose text is their position in the sorted list, so a
// key that is misplaced and a key that got another's text both show in the comparison.
TEST_F(ToolTest, DumpOrdersKeysByCodeUnitsWhateverTheFileOrder) {
  // Written in reverse of the order the dump must give: upper before lower case, and a key
  // before its extensions in the order of their next unit ('.' < '0' < '_').
  const std::vector<std::string> sorted = {"A", "B", "_", "a", "a.b", "a0", "a_", "b", "~"};
  std::string file;
  std::string expected = "{\n";
  // The test compares i before lowering it, so with nine keys the body sees 8 down to 0 and the
  // unsigned index never wraps inside it. The file starts with "~=8" and ends with "A=0".
  for (size_t i = sorted.size(); i-- > 0;) file += sorted[i] + "=" + std::to_string(i) + "\n";
  for (size_t i = 0; i < sorted.size(); ++i) {
    // Builds the exact layout of the JSON form: two spaces of indent, and a comma after each entry
    // but the last.
    expected += "  \"" + sorted[i] + "\": \"" + std::to_string(i) + "\"" +
                (i + 1 < sorted.size() ? ",\n" : "\n");
  }
  expected += "}\n";
  // A directory of its own holds no "applications" file, so the nine keys are the whole table.
  // Standard error is shown on failure but not compared.
  WriteFile(Root() / "order" / "order.properties", file);
  Result r = Loc(
      {"--dir", mDir / "order", "--locale", "en_US", "--db", "order", "dump", "--format", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

// --- dump --------------------------------------------------------------------------------------

TEST_F(ToolTest, DumpTextIsTheMergedTableInKeyOrder) {
  Result r = Fixture("en_US", {"dump"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kFixtureText);
  EXPECT_EQ(r.err, "");
  // The text form is the default, so naming it must change nothing.
  Result explicitText = Fixture("en_US", {"dump", "--format", "text"});
  EXPECT_EQ(explicitText.out, kFixtureText);
}

// Compares the bytes with the expected JSON, then checks the character range separately, so that a
// non-ASCII character slipped into both the tool and the expected text would still be caught.
TEST_F(ToolTest, DumpJsonEscapesEveryUnitOutsidePrintableAscii) {
  Result r = Fixture("en_US", {"dump", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kFixtureJson);
  EXPECT_EQ(r.err, "");
  // Works whether char is signed or not: a byte above 0x7F is negative and fails the lower bound,
  // or is large and fails the upper one. DEL, 0x7F, is excluded too, and the newline that ends
  // each line is the one control character let through.
  EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(),
                          [](char c) { return c == '\n' || (c >= 0x20 && c <= 0x7E); }));
}

TEST_F(ToolTest, DumpJsonRoundTripsThroughAJsonParser) {
  // This has to come before DecodeJson, which would otherwise try to run a program without a name.
  if (std::string(LOC_PYTHON).empty()) GTEST_SKIP() << "no Python interpreter was found";
  Result r = Fixture("en_US", {"dump", "--format", "json"});
  // Stops here on failure, since decoding the output of a failed run would only add a second,
  // misleading error.
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(DecodeJson(r.out), kFixtureTable);
}

TEST_F(ToolTest, DumpShowsTheCurrentLocalesOverrides) {
  Result r = Fixture("fr_FR", {"dump"});
  EXPECT_EQ(r.status, 0);
  // Starts from the English text and swaps the one line that the French file overrides, so the
  // test also proves that the other entries are inherited unchanged. The line must exist in
  // kFixtureText: if find returned npos, replace would throw std::out_of_range.
  std::string expected = kFixtureText;
  const std::string hello = "plain = Hello\n";
  expected.replace(expected.find(hello), hello.size(), "plain = Bonjour\n");
  EXPECT_EQ(r.out, expected);
}

TEST_F(ToolTest, DumpWithoutDatabasesIsEmpty) {
  // No --db is given, so nothing is loaded, not even "applications", although the directory holds
  // a file of that name. The locale and directory alone must not bring in any text.
  Result text = Loc({"--dir", Db(), "--locale", "en_US", "dump"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "");
  Result json = Loc({"--dir", Db(), "--locale", "en_US", "dump", "--format", "json"});
  EXPECT_EQ(json.status, 0);
  // An empty table is a pair of braces on one line, not an opening and a closing line as for a
  // table with entries.
  EXPECT_EQ(json.out, "{}\n");
}

TEST_F(ToolTest, DumpWritesTheLoadDiagnosticsOnce) {
  // de_DE has no candidate file: both databases are reported at level 6, once each.
  Result r = Fixture("de_DE", {"--debug", "6", "dump"});
  EXPECT_EQ(r.status, 0);
  // The order of the two lines shows that "applications" is loaded before the database named on
  // the command line. That is why the database can override its texts.
  EXPECT_EQ(r.err,
            "Loc CPP - No properties file for database \"applications\" and locale \"de_DE\"\n"
            "Loc CPP - No properties file for database \"fixture\" and locale \"de_DE\"\n");
  EXPECT_EQ(r.out, kFixtureText);  // the base files are merged all the same
}

TEST_F(ToolTest, DumpAtDebugLevelTenListsTheFilesOnStandardError) {
  Result r = Loc({"--dir", Db(), "--locale", "en_US", "--debug", "10", "--db", "one", "dump"});
  EXPECT_EQ(r.status, 0);
  // The library's listing of applications.properties, then of one.properties.
  EXPECT_EQ(r.err, "app.only = only in applications\nplain = from applications\nshared = one\n");
  // The two streams agree here although they are made differently. Standard error has one listing
  // per file, in load order, and standard output has one merged table in key order. They match
  // because "shared", the one key of the second file, sorts after both keys of the first.
  EXPECT_EQ(r.out, "app.only = only in applications\nplain = from applications\nshared = one\n");
}

TEST_F(ToolTest, DatabasesLoadInTheOrderGiven) {
  struct Case {
    std::vector<std::string> databases;
    std::string expected;
  };
  // The database loaded last wins for a key that both define, so swapping the two options must
  // swap the text.
  const Case cases[] = {
      {{"--db", "one", "--db", "two"}, "shared = two\n"},
      {{"--db", "two", "--db", "one"}, "shared = one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> args = {"--dir", Db(), "--locale", "en_US"};
    // The --db options are placed between the fixed options and the command, in the order of the
    // case, since that order is what is being tested.
    args.insert(args.end(), c.databases.begin(), c.databases.end());
    args.push_back("dump");
    Result r = Loc(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "app.only = only in applications\nplain = from applications\n" + c.expected);
  }
}

// --- parse -------------------------------------------------------------------------------------

TEST_F(ToolTest, ParseReadsOneFileAlone) {
  const std::string file = Db() + "/fixture.properties";
  // Nothing else is loaded: no "applications" text, and no diagnostic for the missing settings.
  std::string expected = kFixtureText;
  // The key comes from applications.properties, which parse does not read. The line for "plain"
  // stays as it is, because "Hello" is the fixture's own text. As with replace, erase throws if
  // the line is not found.
  const std::string appOnly = "app.only = only in applications\n";
  expected.erase(expected.find(appOnly), appOnly.size());
  Result text = Loc({"parse", file});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, expected);
  EXPECT_EQ(text.err, "");
  Result explicitText = Loc({"parse", file, "--format", "text"});
  EXPECT_EQ(explicitText.out, expected);

  std::string expectedJson = kFixtureJson;
  // The comma and newline are removed with the entry. This leaves valid JSON because the entry is
  // not the last one.
  const std::string appOnlyJson = "  \"app.only\": \"only in applications\",\n";
  expectedJson.erase(expectedJson.find(appOnlyJson), appOnlyJson.size());
  Result json = Loc({"parse", file, "--format", "json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, expectedJson);
}

TEST_F(ToolTest, ParseJsonRoundTripsThroughAJsonParser) {
  if (std::string(LOC_PYTHON).empty()) GTEST_SKIP() << "no Python interpreter was found";
  Result r = Loc({"parse", Db() + "/fixture.properties", "--format", "json"});
  ASSERT_EQ(r.status, 0);
  // A copy, because the shared table is const. The entry must be present in it: erase needs a
  // valid element, and find_if would return end() if the key were gone.
  UnitTable expected = kFixtureTable;
  expected.erase(std::find_if(expected.begin(), expected.end(),
                              [](const auto& entry) { return entry.first == u"app.only"; }));
  EXPECT_EQ(DecodeJson(r.out), expected);
}

TEST_F(ToolTest, ParseOfAnEmptyFileIsAnEmptyTable) {
  WriteFile(Root() / "empty.properties", "");
  Result json = Loc({"parse", mDir / "empty.properties", "--format", "json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "{}\n");
}

TEST_F(ToolTest, ParseOfAFileThatCannotBeReadFails) {
  // Three ways to fail at different points: the file does not exist, the path is no regular file,
  // and the read itself breaks after the file was opened. Each must be reported in the same form.
  const std::string cases[] = {
      Db() + "/missing.properties",  // absent
      Db(),                          // a directory
      "/proc/self/mem",              // a read that fails (EIO at the unmapped offset 0)
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    Result r = Loc({"parse", file});
    // Status 1 marks a failure while working, as opposed to the status 2 of a command line that is
    // refused.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without scanning the rest of the message.
    EXPECT_EQ(r.err.rfind("loc: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    // One newline means that the message is a single line, with no second report from a lower
    // layer.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// --- translate ---------------------------------------------------------------------------------

TEST_F(ToolTest, TranslatePrintsTheTextAsUtf8) {
  struct Case {
    const char* locale;
    std::vector<std::string> args;
    std::string expected;
  };
  // Each expected text ends with the newline that the tool adds, so the empty text gives a line
  // with nothing in it. A key without a text comes back as the key. The NUL in "ctrl" is appended
  // as a char, because a string built from a literal ends at the first NUL and the rest would be
  // lost.
  const Case cases[] = {
      {"en_US", {"plain"}, "Hello\n"},
      {"fr_FR", {"plain"}, "Bonjour\n"},
      {"en_US", {"app.only"}, "only in applications\n"},
      {"en_US", {"kanji"}, "\xE6\x97\xA5\xE6\x9C\xAC\n"},
      {"en_US", {"emoji"}, "\xF0\x9F\x98\x80\n"},
      {"en_US", {"lone.high"}, "x\xEF\xBF\xBDy\n"},
      {"en_US", {"ctrl"}, std::string("a\tb\nc") + '\0' + "d\x01\n"},
      {"en_US", {"empty"}, "\n"},
      {"en_US", {"no.such.key"}, "no.such.key\n"},
      // Without arguments the text is not formatted; with them ICU's quoting applies.
      {"en_US", {"quoted"}, "l''application {0}\n"},
      {"en_US", {"quoted", "X"}, "l'application X\n"},
      {"en_US", {"msg", "A", "B"}, "B before A\n"},
      {"en_US", {"files", "int:1"}, "1 file\n"},
      {"en_US", {"files", "int:2"}, "2 files\n"},
      // A key without a text is formatted itself.
      {"en_US", {"no.such {0}", "x"}, "no.such x\n"},
      // Arguments that start with '-' follow "--".
      {"en_US", {"--", "msg", "-a", "-b"}, "-b before -a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.locale);
    // The command goes first and the case's arguments follow, so a "--" in a case stands after
    // "translate" and ends the options there.
    std::vector<std::string> args = {"translate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Fixture(c.locale, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(ToolTest, TypedArgumentsReachTheFormatterWithTheirTypes) {
  struct Case {
    std::string pattern;
    std::string argument;
    std::string expected;
  };
  // The pattern is passed as the key. With no database loaded it has no text, so it is formatted
  // itself, and each row needs no file. The integer rows hold both ends of the signed ranges, and
  // "int:007" shows that a leading zero does not mean octal. In the skipped days, 10 October 1582
  // is read as Julian, which is ten days behind, so it prints as 20 October.
  const Case cases[] = {
      {"[{0}]", "hello", "[hello]"},
      {"[{0}]", "a:b", "[a:b]"},          // no known prefix: a string as it stands
      {"[{0}]", "Int:5", "[Int:5]"},      // prefixes are case-sensitive
      {"[{0}]", "str:int:5", "[int:5]"},  // str: strips its prefix only
      {"[{0}]", "str:", "[]"},
      {"[{0}]", "", "[]"},
      {"{0,number,#}", "int:-2147483648", "-2147483648"},
      {"{0,number,#}", "int:2147483647", "2147483647"},
      {"{0,number,#}", "int:007", "7"},
      {"{0,number,#}", "uint:0", "0"},
      {"{0,number,#}", "uint:2147483647", "2147483647"},
      {"{0,number,#}", "int64:-9223372036854775808", "-9223372036854775808"},
      {"{0,number,#}", "int64:9223372036854775807", "9223372036854775807"},
      {"{0,number,#}", "uint64:9223372036854775807", "9223372036854775807"},
      {"{0,number,#.####}", "double:2.5", "2.5"},
      {"{0,number,#.####}", "double:-1e3", "-1000"},
      {"{0,number,#.####}", "double:1.5E-3", "0.0015"},
      // A string in a number placeholder is not a number: ICU fails and the pattern comes back.
      {"{0,number,#}", "42", "{0,number,#}"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:2024-02-29T23:59:59", "2024-02-29 23:59:59"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:2000-02-29T00:00:00", "2000-02-29 00:00:00"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:0001-01-01T00:00:00", "0001-01-01 00:00:00"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:9999-12-31T23:59:59", "9999-12-31 23:59:59"},
      // Before 1582-10-15 dates are Julian, as ICU's calendar reads them: 1500 is a leap year,
      // and a day that the change of calendar skipped shows as the Gregorian date of that day.
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:1500-02-29T12:00:00", "1500-02-29 12:00:00"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:1582-10-04T12:00:00", "1582-10-04 12:00:00"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:1582-10-10T12:00:00", "1582-10-20 12:00:00"},
      {"{0,date,yyyy-MM-dd HH:mm:ss}", "time:1582-10-15T12:00:00", "1582-10-15 12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Result r = Loc({"--locale", "en_US", "translate", c.pattern, c.argument});
    // The status is 0 even for the row where ICU fails, because getting the pattern back counts as
    // a result and not as an error.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected + "\n");
  }
}

TEST_F(ToolTest, UnsignedArgumentsAcceptTheirWholeRange) {
  // How ICU shows values with the top bit set is the formatter's business; the tool must take
  // them.
  for (const char* argument : {"uint:4294967295", "uint64:18446744073709551615"}) {
    SCOPED_TRACE(argument);
    Result r = Loc({"--locale", "en_US", "translate", "{0,number,#}", argument});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(ToolTest, GmtReadsTimeFieldsAsGmt) {
  // The zone is pinned to Asia/Tokyo (GMT+9, no daylight saving time).
  const std::vector<std::string> translate = {"translate", "when", "time:2024-02-29T23:59:59"};
  std::vector<std::string> local = {"--dir", Db(), "--locale", "en_US", "--db", "fixture"};
  // The copy must be made before the command is appended to local. Otherwise --gmt would follow a
  // first "translate" and the arguments would then be added twice.
  std::vector<std::string> gmt = local;
  gmt.push_back("--gmt");
  local.insert(local.end(), translate.begin(), translate.end());
  gmt.insert(gmt.end(), translate.begin(), translate.end());
  Result r = Loc(local);
  EXPECT_EQ(r.status, 0);
  // Without --gmt the fields are read and printed in the same zone, so they come back unchanged.
  EXPECT_EQ(r.out, "2024-02-29 23:59:59\n");
  Result g = Loc(gmt);
  EXPECT_EQ(g.status, 0);
  // The fields are read as GMT but still printed in the pinned zone: 23:59:59 plus nine hours is
  // 08:59:59 on the next day, which is 1 March because 2024 has a 29 February that is already used
  // up.
  EXPECT_EQ(g.out, "2024-03-01 08:59:59\n");
}

TEST_F(ToolTest, MalformedTypedArgumentsAreRefusedBeforeAnythingIsLoaded) {
  // Numbers must match in full: no plus sign, blank, hex or trailing character, and a value one
  // past the range is an error, not wrapped or clamped. Date fields have a fixed width and must
  // name a real day. 1900 is no leap year in the Gregorian calendar, while 1500-02-29 is accepted
  // in the test above as a Julian date and only 1500-02-30 is refused here. 1582 is not divisible
  // by four, so it has no 29 February in either calendar.
  const char* const cases[] = {
      "int:x",
      "int:",
      "int:99999999999",
      "int:2147483648",
      "int:-2147483649",
      "int:+5",
      "int: 5",
      "int:5 ",
      "int:0x10",
      "int:1.0",
      "uint:-1",
      "uint:4294967296",
      "int64:9223372036854775808",
      "int64:-9223372036854775809",
      "uint64:18446744073709551616",
      "uint64:-1",
      "double:",
      "double:abc",
      "double:1.5x",
      "double:1e999",
      "time:",
      "time:2026-13-01T00:00:00",
      "time:2026-00-10T00:00:00",
      "time:2026-01-00T00:00:00",
      "time:2026-01-32T00:00:00",
      "time:2026-04-31T00:00:00",
      "time:2025-02-29T00:00:00",
      "time:1900-02-29T00:00:00",
      "time:1582-02-29T00:00:00",
      "time:1500-02-30T00:00:00",
      "time:0000-01-01T00:00:00",
      "time:2026-01-01T24:00:00",
      "time:2026-01-01T23:60:00",
      "time:2026-01-01T23:59:60",  // no leap second
      "time:2026-01-01 00:00:00",
      "time:2026-1-01T00:00:00",
      "time:2026-01-01T00:00",
      "time:2026-01-01T00:00:00Z",
      "time:+026-01-01T00:00:00",
  };
  // The bad argument follows a good one, "str:ok", so a valid first argument must not let the
  // command start. The expected line ends in "...", which leaves the explanation after the quoted
  // argument open.
  for (const char* argument : cases) {
    SCOPED_TRACE(argument);
    // At level 10 a load would list the files on the standard output.
    Refused({"--dir", Db(), "--locale", "en_US", "--db", "fixture", "--debug", "10", "translate",
             "plain", "str:ok", argument},
            "loc: malformed argument \"" + std::string(argument) + "\": ...");
  }
}

// --- options, diagnostics and exit statuses ----------------------------------------------------

TEST_F(ToolTest, VersionAndHelp) {
  Result version = Loc({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("loc ") + LOC_PROJECT_VERSION + "\n");
  Result help = Loc({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"--dir", "--root", "--locale", "--db", "--debug", "--log-prefix", "--gmt", "--version"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // Every command that the help lists has a help of its own, which starts with the line that
  // the tool's help gives the command.
  const std::vector<std::string> commands = HelpCommands(help.out);
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(commands.empty()) << help.out;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    Result own = Loc({command, "--help"});
    EXPECT_EQ(own.status, 0);
    const std::string summary = own.out.substr(0, own.out.find('\n'));
    // An empty summary has to stop the test, because a bare newline would be found in any help
    // text and the next check would pass for nothing.
    ASSERT_FALSE(summary.empty()) << own.out;
    // The added newline makes the summary match up to the end of its line, so a longer line that
    // merely begins with the same words does not count.
    EXPECT_NE(help.out.find(summary + "\n"), std::string::npos) << summary;
    // The newline in front ties "Usage" to the start of a line, and the space after the command
    // keeps a longer command name from matching.
    EXPECT_NE(own.out.find("\nUsage: loc " + command + " "), std::string::npos) << own.out;
  }
  // The commands that name places in files say how they count columns.
  for (const char* command : {"escape", "unescape", "check"}) {
    Result commandHelp = Loc({command, "--help"});
    EXPECT_EQ(commandHelp.status, 0);
    EXPECT_NE(commandHelp.out.find("FILE:LINE:COLUMN: LINE and COLUMN count from 1, and COLUMN "
                                   "counts bytes"),
              std::string::npos)
        << command;
  }
  // Time arguments: their calendar is said where they are.
  Result translateHelp = Loc({"translate", "--help"});
  EXPECT_EQ(translateHelp.status, 0);
  for (const char* words : {"time:YYYY-MM-DDTHH:MM:SS", "Gregorian", "Julian before 1582-10-15"}) {
    EXPECT_NE(translateHelp.out.find(words), std::string::npos) << words;
  }
}

TEST_F(ToolTest, OptionsMayFollowTheCommand) {
  // The options stand after the command and even after its KEY, where they could be mistaken for
  // message arguments. The French text proves that the directory, locale and database all took
  // effect.
  Result r = Loc({"translate", "plain", "--dir", Db(), "--locale", "fr_FR", "--db", "fixture"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Bonjour\n");
}

TEST_F(ToolTest, LibraryDiagnosticsGoToStandardError) {
  // Neither setting names a directory: one line for "applications", one for the database.
  const std::string line =
      "Unable to locate localization properties file: \"dev.dat.locale\" or \"kq.client.root\" "
      "needs to be set.\n";
  Result r = Loc({"--locale", "en_US", "--db", "fixture", "translate", "plain"});
  EXPECT_EQ(r.status, 0);
  // Failing to find the files is a diagnostic and not an error: the status stays 0 and the key is
  // printed in place of its text.
  EXPECT_EQ(r.out, "plain\n");
  EXPECT_EQ(r.err, "Loc CPP - " + line + "Loc CPP - " + line);
  Result prefixed =
      Loc({"--locale", "en_US", "--log-prefix", "[x] ", "--db", "fixture", "translate", "plain"});
  // The given prefix replaces the default one completely, and its trailing space is part of the
  // option's value, since the tool adds none.
  EXPECT_EQ(prefixed.err, "[x] " + line + "[x] " + line);
}

TEST_F(ToolTest, RootHoldsTheDatabasesInDatLocale) {
  Result r =
      Loc({"--root", mDir / "root", "--locale", "en_US", "--db", "rooted", "translate", "where"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "under the root\n");
  // dev.dat.locale wins while it names a directory that exists.
  Result both = Loc({"--dir", Db(), "--root", mDir / "root", "--locale", "en_US", "--db", "rooted",
                     "translate", "where"});
  // The db directory has no "rooted" database, so the key comes back. The choice between the two
  // directories is made once, and a database missing from the first is not looked for in the
  // second.
  EXPECT_EQ(both.out, "where\n");
}

TEST_F(ToolTest, TranslateAndDumpRunTheSharedLibrarysCode) {
  // The tool takes the parser from the internal library; every member of Loc must come from
  // the shared library, so the executable may define none.
  Result nm = Run("/usr/bin/nm", {"-C", "--defined-only", LOC_TOOL});
  ASSERT_EQ(nm.status, 0) << "nm cannot read the tool: " << nm.err;
  // Also guards the loop below: an executable stripped of its symbols would list nothing, and the
  // absence of Loc would then prove nothing.
  EXPECT_NE(nm.out.find("localization::detail::ParseProperties"), std::string::npos);
  std::istringstream lines(nm.out);
  for (std::string line; std::getline(lines, line);) {
    // nm puts a space before each name, so this matches a symbol whose name starts with "Loc::"
    // and not one that has it in the middle of a longer word.
    EXPECT_EQ(line.find(" Loc::"), std::string::npos) << line;
  }
}

// --- the sample databases ----------------------------------------------------------------------

TEST_F(ToolTest, SampleTexts) {
  struct Case {
    const char* locale;
    std::vector<std::string> args;
    std::string expected;
  };
  // The Polish rows cover four plural forms: 1 is "one", 3 and 22 are "few" because they end in 2
  // to 4 outside 12 to 14, 5 is "many", and the fraction 1.5 is "other" and takes a decimal comma.
  // In the French text the literal is split before "a.txt", because a hex escape takes as many
  // digits as follow and would swallow the "a".
  const Case cases[] = {
      {"en_US", {"app.title"}, "Localization demo"},  // "demo" overrides "applications"
      {"fr_FR", {"action.email"}, "Envoyer par e-mail"},
      {"fr_CA", {"action.email"}, "Envoyer par courriel"},  // fr_CA overrides fr
      {"fr_CA", {"action.open"}, "Ouvrir"},                 // and inherits the rest
      {"de_DE", {"support.language"}, "Support is available in English only."},  // fallback
      {"ja_JP",
       {"app.title"},
       "\xE3\x83\xAD\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xAA\xE3\x82\xBC\xE3\x83\xBC\xE3\x82\xB7"
       "\xE3\x83\xA7\xE3\x83\xB3\xE3\x81\xAE\xE3\x83\x87\xE3\x83\xA2"},
      {"fr_FR",
       {"file.cannotOpen", "a.txt"},
       "Impossible d'ouvrir le fichier \xC2\xAB\xC2\xA0"
       "a.txt\xC2\xA0\xC2\xBB."},
      {"pl_PL", {"file.count", "int:1"}, "1 plik"},
      {"pl_PL", {"file.count", "int:3"}, "3 pliki"},
      {"pl_PL", {"file.count", "int:5"}, "5 plik\xC3\xB3w"},
      {"pl_PL", {"file.count", "int:22"}, "22 pliki"},
      {"pl_PL", {"file.count", "double:1.5"}, "1,5 pliku"},
      {"pt_BR", {"file.count", "int:2"}, "2 arquivos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.args[0]);
    std::vector<std::string> args = {"--dir", LOC_EXAMPLES, "--locale", c.locale,
                                     "--db",  "demo",       "translate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Loc(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected + "\n");
  }
  // The counterpart of the first row: with "applications" alone its own title shows, which proves
  // that "demo" really overrides a text there and does not just add one.
  Result applications = Loc({"--dir", LOC_EXAMPLES, "--locale", "en_US", "--db", "applications",
                             "translate", "app.title"});
  EXPECT_EQ(applications.out, "Untitled application\n");
}

TEST_F(ToolTest, EverySampleMessageFormats) {
  // A message that ICU cannot format comes back as its pattern, braces included.
  const std::vector<std::string> messages[] = {
      {"file.cannotOpen", "notes.txt"},
      {"file.count", "int:3"},
      {"file.size", "double:1234.5"},
      {"file.saved", "time:2026-03-14T09:30:00"},
  };
  // Runs every message in each locale, 28 runs in all. A translation with a broken pattern is
  // caught even where no expected text is written down.
  for (const char* locale : {"en_US", "fr_FR", "fr_CA", "de_DE", "ja_JP", "pl_PL", "pt_BR"}) {
    for (const auto& message : messages) {
      SCOPED_TRACE(std::string(locale) + " " + message[0]);
      Result r = Loc({"--dir", LOC_EXAMPLES, "--locale", locale, "--db", "demo", "translate",
                      message[0], message[1]});
      EXPECT_EQ(r.status, 0) << r.err;
      // Either brace is enough to fail, so none of these messages may contain a literal brace in
      // any language.
      EXPECT_EQ(r.out.find_first_of("{}"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(ToolTest, SampleFilesAreAsciiAndTranslateOnlyKeysOfTheirBaseFile) {
  // Lists the keys of a file by running the tool's parse command and cutting each line at the
  // first " = ". This relies on the text form having one line per entry, with line breaks in texts
  // escaped. A file that cannot be parsed is reported here and gives an empty list.
  auto keysOf = [this](const fs::path& file) {
    Result r = Run(LOC_TOOL, {"parse", file.string()});
    EXPECT_EQ(r.status, 0) << file;
    std::vector<std::string> keys;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      keys.push_back(line.substr(0, line.find(" = ")));
    return keys;
  };
  int localized = 0;
  for (const auto& entry : fs::directory_iterator(LOC_EXAMPLES)) {
    const fs::path& file = entry.path();
    SCOPED_TRACE(file.string());
    const std::string content = ReadFile(file.string());
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and so
    // pass as less than 0x80.
    EXPECT_TRUE(std::all_of(content.begin(), content.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    const std::string stem = file.stem().string();
    // The first underscore ends the database name, so "demo_fr_CA" is compared with
    // demo.properties and not with the file for "fr". A sample database must therefore have no
    // underscore in its own name.
    const size_t underscore = stem.find('_');
    // A base file has been checked for ASCII by now and has nothing to be compared with.
    if (underscore == std::string::npos) continue;
    ++localized;
    const std::vector<std::string> base =
        keysOf(file.parent_path() / (stem.substr(0, underscore) + ".properties"));
    for (const std::string& key : keysOf(file)) {
      // Checked in one direction only. A localized file may leave out keys, which then fall back
      // to a more general file, but a key that the base lacks is an error, such as a misspelled
      // name.
      EXPECT_NE(std::find(base.begin(), base.end(), key), base.end()) << key;
    }
  }
  // Fails if no localized file was seen, for instance in a wrong or emptied directory, where the
  // loop would otherwise pass without comparing any keys.
  EXPECT_GT(localized, 0);
}

}  // namespace
