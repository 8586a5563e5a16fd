// The findings table of loc check, keyed by check: for each row of the check table, small
// databases given as bytes that must give its finding (at its file, line and column, about its
// key, with its message and the severity of its row) and look-alikes beside them that must give
// none of it, run in-process through the check engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CheckSupport.h"
#include "check/CheckTable.h"
#include "check/Checks.h"

namespace {

using loc_tool::CheckFiles;
using loc_tool::CheckId;
using loc_tool::CheckOptions;
using loc_tool::CheckReport;
using loc_tool::FileSet;
using loc_tool::Severity;

using checktest::Describe;
using checktest::Utf16Le;

// Runs the check engine over small sets of files held in memory and compares its reports with a
// table of expected findings. Five functions return the rows, and Table() joins them once, in the
// order of the check table. Two parameterized tests call CheckFiles on the files and options of a
// row: one compares places and message parts, the other compares severities. A last test goes
// through AllChecks() and demands rows of both sorts for a check, or an entry in kElsewhere. The
// rows are shared and constant, but their order counts: the last test verifies it, and a row's
// index is part of its test's name.
const std::string kBase = "x.properties";
// The part before the underscore ties a translation to its base, and the part after it names the
// locale: x_de.properties is compared with x.properties, and messages about it quote that base
// name. Giving the constant another database name, say y_de.properties, would leave the file
// without a base, which is a finding of its own.
const std::string kDe = "x_de.properties";
const std::string kFr = "x_fr.properties";
// Japanese serves where the rules for blanks differ: its text may drop the blank after a fullwidth
// colon, and may start without the base text's leading blank, with no finding, while the German
// rows beside them are reported.
const std::string kJa = "x_ja.properties";
// In Russian the category "one" holds 21 and 31 as well as 1, so a "one" branch that shows no
// number is a finding here. The German row with "eine Datei" passes, as its category stands for a
// single number.
const std::string kRu = "x_ru.properties";
// Together with kRu it makes two files out of six that hold plural.words, a key that the base file
// lacks. Two is fewer than half of six, so the key passes as the locales' own data. In the row
// before it, three files out of three hold "old", and all three are reported.
const std::string kUk = "x_uk.properties";
const std::string kIt = "x_it.properties";
const std::string kEs = "x_es.properties";
const std::string kApp = "app.properties";
// A second database beside app. It shows that uses are counted by database:
// loc_texts::app::menu_file() uses menu.file of app, and the entry of the same name here is still
// reported as unused. A plain Translate("b") names no database and uses the key wherever it
// stands.
const std::string kLib = "lib.properties";
// Reaches the engine by way of Sources(), not in Row::files, which holds the database files.
// Messages quote the path as it stands here, as in "src/main.cpp:1 passes arguments to", so a
// change of the path means a change of those expected parts too.
const std::string kSrc = "src/main.cpp";

// The key of a finding about a whole file.
const std::optional<std::string> kNoKey;

// A finding's severity: its check's row's, or the other one, where the row's summary says when.
// Choice: the other kind is the opposite of the row's, so a change of the row shows in both.
enum Kind { kRows, kOther };

// A finding that a row's files must give.
struct Expected {
  // Compared whole with Diagnostic::file, so it must be written just as in the row's files, in the
  // sources or in the list of broken links.
  std::string file;
  int64_t line;
  // Counted from 1 in the line as the file has it, not in the text after escapes are read. In
  // "b=premi" followed by byte 0xC3 the byte is column 8, after two places for "b=" and five for
  // the letters.
  int64_t column;
  // Can differ from the check of the row, since a row must list what other checks say about its
  // files too.
  CheckId check;
  std::optional<std::string> key;  // UTF-8
  // Looked for anywhere in the message, so it can stop before the wording that may change. An
  // empty part would match whatever message stands at the place, and the row would then prove
  // nothing about the wording.
  std::string part;                // a part of the message that tells this finding from others
  // Left out by rows that expect the severity of the check table. A row gives kOther where the
  // same check judges a case more or less strictly, as with bytes between two entries, which cut
  // no text.
  Kind kind = kRows;
};

// A row: files and the options to check them with, and every finding that they give, of any
// check. A positive row gives a finding of its check, a silent one (a look-alike of a mistake of
// its check) none of it.
struct Row {
  // The check that the row is about. It gives the test its name, settles whether the row is
  // positive or silent, and fixes where in the table the row may stand.
  CheckId check;
  // Shown in the trace of a failure and used for nothing else, so it can be reworded freely.
  const char* what;
  // File names with their contents as raw bytes. Nothing is written to disk, which lets a row hold
  // broken UTF-8, UTF-16 or mixed line ends exactly as the check is to see them.
  FileSet files;
  // The complete list, in whatever order, as one finding too many fails the row just as one too
  // few does. A silent row may therefore have entries: the kEncoding row with two Windows-1252
  // bytes lists a kHighByte finding, and is silent because none of its entries is of kEncoding.
  std::vector<Expected> findings;
  // Rows that need no option leave this out and get the defaults, under which the base file's
  // plurals follow the rules of en and unused keys are not reported. The helpers below fill in the
  // options for the others.
  CheckOptions options = CheckOptions();
};

// Choice: the checks of --sources and of links to no file run in rows with the options they need.
// loc check --sources over `files`, with --db and --keep.
CheckOptions Sources(FileSet files, std::vector<std::string> databases = {},
                     std::vector<loc_tool::KeepRule> keep = {}) {
  CheckOptions options;
  // Database names without ".properties". With an empty list the messages name the databases found
  // in the row's files, such as (app, lib). With {"app"} alone, a key that lib defines is still
  // undefined for a Translate call.
  options.databases = std::move(databases);
  // Set beside the list of files because it is a separate member, and the list alone does not say
  // that --sources was on the command line. Rows with default options have keys that no source
  // uses and expect no finding about that.
  options.sources.given = true;
  options.sources.files = std::move(files);
  // A rule is a text and a flag, where true makes the text a prefix. With "error." as a prefix and
  // "plain" as a whole key, error.1 and plain are kept, while error2 lacks the dot and plainer is
  // longer than the key, so both are reported as unused.
  options.sources.keep = std::move(keep);
  return options;
}

// loc check --base-locale `locale`.
CheckOptions BaseLocale(std::string locale) {
  CheckOptions options;
  // Changes the plural rules that the base file is held to. Its one and other branches are enough
  // under the default, en, but with "pl" the same two leave categories without a branch and give a
  // finding at the argument.
  options.baseLocale = std::move(locale);
  return options;
}

// The names that ReadDatabaseFiles found to be links to no file, with --db.
CheckOptions BrokenLinks(std::vector<std::string> links, std::vector<std::string> databases = {}) {
  CheckOptions options;
  // A FileSet holds names with contents and has no way to express a link, so the names are handed
  // over as already found to lead nowhere. The finding then stands at the name itself, though no
  // entry of Row::files has it.
  options.brokenLinks = std::move(links);
  // Limits the links as it limits the files: zz_de.properties with the databases {"x"} gives no
  // finding, as its database is not one of those checked.
  options.databases = std::move(databases);
  return options;
}

// Braces nested `levels` deep: a number argument whose style holds nested braces.
std::string Nested(int levels) {
  // The argument's own braces are the first level, so levels - 1 pairs go inside: Nested(3) is
  // {0,number,{{}}}. The rows use 100, which is accepted, and 101, which is one level too deep.
  // The argument must be at least 1, as 0 would turn the count into -1, which becomes a huge size
  // and makes std::string throw.
  return "{0,number," + std::string(levels - 1, '{') + std::string(levels - 1, '}') + "}";
}

// The checks whose findings need what a row of files and options cannot give, with the tests that
// give their positive and silent cases; the table has no row of them.
// Choice: --history needs a git repository per case, so HistoryTest's histories stand for its rows.
struct Elsewhere {
  // Must have no rows in the table. The last test takes rows and an entry here as a contradiction
  // and fails until one of the two is gone.
  CheckId check;
  // Full test names, SUITE.NAME, with commas between them. White space before a name is skipped,
  // but a blank between a name and its comma would become part of the name, and the lookup would
  // fail.
  const char* tests;
};
// The two literals of the entry are joined by the compiler into one string, so the comma at the
// end of the first is what keeps the names apart. Without it the last test would look for one long
// name that no test has.
const Elsewhere kElsewhere[] = {
    {CheckId::kOutdatedTranslation,
     "HistoryTest.OutdatedTranslationsOfSmallHistories, "
     "HistoryTest.FindingsAndCoverageSayWhatChanged"},
};

// The rows of the checks of the bytes and lines of a file.
std::vector<Row> FileRows() {
  // Three cut entries are where these rows expect a verdict on the whole file: the UTF-8 file gets
  // a note at 1:1 beside its three errors, the Latin-1 file gets one encoding finding in place of
  // them, and two cut entries stay two findings. Literals such as "\xBF" "a=1" are split because a
  // C++ hex escape takes in all the hex digits that follow, so a joined "\xBFa" would be another
  // number. Contents with a NUL byte are built with a length, or the string would end at that
  // byte.
  return {
      // high-byte
      {CheckId::kHighByte,
       "UTF-8 cuts a value",
       {{kBase, "a=1\nb=premi\xC3\xA8re\n"}},
       {{kBase, 2, 8, CheckId::kHighByte, "b", "byte 0xC3 cuts the text of \"b\" here"}}},
      {CheckId::kHighByte,
       "UTF-8 cuts a key; one finding per entry",
       {{kBase, "cl\xC3\xA9=caf\xC3\xA9\n"}},
       {{kBase, 1, 3, CheckId::kHighByte, "cl", "byte 0xC3 ends the key \"cl\" here"}}},
      {CheckId::kHighByte,
       "Latin-1 cuts a value in a CR LF file",
       {{kBase, "a=1\r\nb=caf\xE9\r\n"}},
       {{kBase, 2, 6, CheckId::kHighByte, "b", "byte 0xE9 cuts the text of \"b\" here"}}},
      {CheckId::kHighByte,
       "high bytes between entries",
       {{kBase,
         "a=1\r\xC2\xA0\xC2\xA0"
         "b=2\r"}},
       {{kBase, 2, 1, CheckId::kHighByte, kNoKey,
         "byte 0xC2 stands between entries and the library skips", kOther}}},
      {CheckId::kHighByte,
       "a cut text reports the cut alone",
       {{kBase, "a=Caf\\u00e9 {0}\n"}, {kFr, "a=Caf\xC3\xA9 {0}\n"}},
       {{kFr, 1, 6, CheckId::kHighByte, "a", "byte 0xC3 cuts the text of \"a\" here"}}},
      {CheckId::kHighByte,
       "a Windows-1252 quote",
       {{kBase, "a=\x93quoted\x94\n"}},
       {{kBase, 1, 3, CheckId::kHighByte, "a", "byte 0x93 cuts the text of \"a\" here"}}},
      {CheckId::kHighByte,
       "a UTF-8 file with three cut entries gets a note",
       {{kBase, "a=\xC3\xA9\nb=\xC3\xA9\nc=\xC3\xA9\n"}},
       {{kBase, 1, 1, CheckId::kHighByte, kNoKey,
         "this file is UTF-8, and its characters outside ASCII cut 3", kOther},
        {kBase, 1, 3, CheckId::kHighByte, "a", "byte 0xC3 cuts the text of \"a\" here"},
        {kBase, 2, 3, CheckId::kHighByte, "b", "byte 0xC3 cuts the text of \"b\" here"},
        {kBase, 3, 3, CheckId::kHighByte, "c", "byte 0xC3 cuts the text of \"c\" here"}}},
      {CheckId::kHighByte,
       "two cut entries are stray characters",
       {{kBase, "a=\xC3\xA9\nb=\xC3\xA9\n"}},
       {{kBase, 1, 3, CheckId::kHighByte, "a", "byte 0xC3 cuts the text of \"a\" here"},
        {kBase, 2, 3, CheckId::kHighByte, "b", "byte 0xC3 cuts the text of \"b\" here"}}},
      {CheckId::kHighByte,
       "UTF-8 in comments changes nothing",
       {{kBase, "# caf\xC3\xA9\n! \xE9t\xE9\na=1\n"}},
       {}},
      {CheckId::kHighByte, "a UTF-8 byte in a comment", {{kBase, "# caf\xC3\xA9\na=1\n"}}, {}},
      // encoding
      {CheckId::kEncoding,
       "a Latin-1 file with three cut entries gets one verdict in place of their errors",
       {{kBase, "a=\xE9\nb=\xE9\nc=\xE9\n"}},
       {{kBase, 1, 1, CheckId::kEncoding, kNoKey,
         "this file seems to be in Windows-1252 (or Latin-1)"}}},
      {CheckId::kEncoding,
       "a UTF-16 file with its byte-order mark: one verdict, nothing read from it",
       {{kBase, "a=1\n"}, {kDe, Utf16Le("a=eins\nb=zwei\n", true)}},
       {{kDe, 1, 1, CheckId::kEncoding, kNoKey,
         "this file is in UTF-16 (it starts with its byte-order mark)"}}},
      {CheckId::kEncoding,
       "a UTF-16 file without a byte-order mark",
       {{kBase, Utf16Le("a=1\nb=2\n", false)}},
       {{kBase, 1, 1, CheckId::kEncoding, kNoKey, "this file is in UTF-16LE"}}},
      {CheckId::kEncoding,
       "a Windows-1252 file: one verdict for its cut entries",
       {{kBase, "a=x\nb=y\nc=z\n"}, {kDe, "a=\x93x\x94\nb=\x96y\nc=\xFC\n"}},
       {{kDe, 1, 1, CheckId::kEncoding, kNoKey,
         "this file seems to be in Windows-1252 (or Latin-1)"}}},
      {CheckId::kEncoding,
       "a file with a few NUL bytes is no UTF-16 file",
       {{kBase, std::string("a=1\nb=2\0\nc=3\nd=4\n", 16)}},
       {}},
      {CheckId::kEncoding,
       "two Windows-1252 bytes are stray characters",
       {{kBase, "a=\x93x\x94\nb=y\n"}},
       {{kBase, 1, 3, CheckId::kHighByte, "a", "byte 0x93 cuts the text of \"a\" here"}}},
      // bom
      {CheckId::kBom,
       "byte-order mark",
       {{kBase,
         "\xEF\xBB\xBF"
         "a=1\n"}},
       {{kBase, 1, 1, CheckId::kBom, kNoKey, "the file starts with a UTF-8 byte-order mark"}}},
      {CheckId::kBom,
       "the mark's character as an escape, and its bytes in a comment",
       {{kBase, "a=\\ufeffx\n# \xEF\xBB\xBF\nb=1\n"}},
       {}},
      // bad-escape
      {CheckId::kBadEscape,
       "\\u with three digits before a line end swallows the next entry",
       {{kBase, "a=x\\u00e\nb=2\n"}},
       {{kBase, 1, 4, CheckId::kBadEscape, "a", "\"\\u00e\" is not followed by four hex digits"}}},
      {CheckId::kBadEscape,
       "\\u with a non-hex digit",
       {{kBase, "a=\n\nb=\\u12G4\n"}},
       {{kBase, 3, 3, CheckId::kBadEscape, "b", "\"\\u12\" is not followed by four hex digits"}}},
      {CheckId::kBadEscape,
       "\\u cut by the end of the text",
       {{kBase, "a=\\u00"}},
       {{kBase, 1, 3, CheckId::kBadEscape, "a", "\"\\u00\" is not followed by four hex digits"}}},
      {CheckId::kBadEscape,
       "escapes that are fine",
       {{kBase, "a=\\t\\n\\r\\u00e9\\uuuu00E9\\\\ \\= \\: \\# \\! \\ x\\\n  y\n"}},
       {}},
      // unknown-escape
      {CheckId::kUnknownEscape,
       "unknown escapes before letters and digits",
       {{kBase, "path=C:\\data\\file\nn=\\1\n"}},
       {{kBase, 1, 8, CheckId::kUnknownEscape, "path",
         "\"\\d\": the library drops the backslash and keeps \"d\""},
        {kBase, 1, 13, CheckId::kUnknownEscape, "path",
         "\"\\f\": the library drops the backslash and keeps \"f\", not a form"},
        {kBase, 2, 3, CheckId::kUnknownEscape, "n",
         "\"\\1\": the library drops the backslash and keeps \"1\""}}},
      {CheckId::kUnknownEscape,
       "a backslash that marks the start of a text or a continued line",
       {{kBase, "a=\\Options:\\n\\\n  \\These\\n\\  -x\\n\\Usage: x\\n \\Options\n"}},
       {}},
      // key-backslash
      {CheckId::kKeyBackslash,
       "a backslash in a key, once per key",
       {{kBase, "a=1\na\\b\\c=d\n"}},
       {{kBase, 2, 2, CheckId::kKeyBackslash, "a\\b\\c",
         "the key \"a\\b\\c\" keeps this backslash"}}},
      {CheckId::kKeyBackslash,
       "backslashes in texts",
       {{kBase, "path=C:\\\\data\\\\file\nsep=a\\=b\n"}},
       {}},
      // key-whitespace
      {CheckId::kKeyWhitespace,
       "a TAB splits a key of the base file, in a translation",
       {{kBase, "settings.language=Language\n"}, {kDe, "settings.lan\tguage=Sprache\n"}},
       {{kDe, 1, 13, CheckId::kKeyWhitespace, "settings.lan",
         "the TAB after \"settings.lan\" ends the key"}}},
      {CheckId::kKeyWhitespace,
       "a blank splits a key at its dot, in a translation",
       {{kBase, "a.b=1\n"}, {kDe, "a. b=eins\n"}},
       {{kDe, 1, 3, CheckId::kKeyWhitespace, "a.", "the blank after \"a.\" ends the key"}}},
      {CheckId::kKeyWhitespace,
       "a TAB inside a dotted key of the base file, before its '='",
       {{kBase, "settings.lan\tguage = Language\n"}},
       {{kBase, 1, 13, CheckId::kKeyWhitespace, "settings.lan",
         "the TAB after \"settings.lan\" ends the key"}}},
      {CheckId::kKeyWhitespace,
       "a TAB splits a key of the base file: its translation is no stale key",
       {{kBase, "settings.lan\tguage = Language\n"}, {kDe, "settings.language = Sprache\n"}},
       {{kBase, 1, 13, CheckId::kKeyWhitespace, "settings.lan",
         "the TAB after \"settings.lan\" ends the key"}}},
      {CheckId::kKeyWhitespace,
       "a split at a dot before a ':'",
       {{kBase, "menu. file: File\n"}},
       {{kBase, 1, 6, CheckId::kKeyWhitespace, "menu.", "the blank after \"menu.\" ends the key"}}},
      {CheckId::kKeyWhitespace,
       "a form feed inside a key",
       {{kBase, "a\fb=1\n"}},
       {{kBase, 1, 2, CheckId::kKeyWhitespace, "a\fb",
         "the key \"a\\u000cb\" holds U+000C, which does not end a key"}}},
      {CheckId::kKeyWhitespace,
       "a blank as the separator",
       {{kBase, "greeting Hello world\nsettings.title Settings\n"}},
       {}},
      {CheckId::kKeyWhitespace,
       "a blank as the separator, in a translation",
       {{kBase, "greeting=Hello\n"}, {kDe, "greeting Hallo\n"}},
       {}},
      {CheckId::kKeyWhitespace,
       "a TAB as the separator before a text with a colon",
       {{kBase, "label.time\tTime: {0}\n"}},
       {}},
      {CheckId::kKeyWhitespace,
       "a key without parts before a text with '='",
       {{kBase, "formula a = b\n"}},
       {}},
      // continuation
      {CheckId::kContinuation,
       "blanks after the backslash at a line end",
       {{kBase, "a=one \\  \n  two\n"}},
       {{kBase, 1, 7, CheckId::kContinuation, "a",
         "is followed by 2 blanks: it escapes the blank"}}},
      {CheckId::kContinuation,
       "one blank after the backslash, before an indented line",
       {{kBase, "a=one \\ \n  two\n"}},
       {{kBase, 1, 7, CheckId::kContinuation, "a",
         "is followed by a blank: it escapes the blank"}}},
      {CheckId::kContinuation,
       "the same in a translation says only the cause",
       {{kBase, "a=one two\n"}, {kDe, "a=eins \\  \n  zwei\n"}},
       {{kDe, 1, 8, CheckId::kContinuation, "a", "is followed by 2 blanks: it escapes the blank"}}},
      {CheckId::kContinuation,
       "a continued line that starts with '#'",
       {{kBase, "a=one \\\n  # two\n"}},
       {{kBase, 2, 3, CheckId::kContinuation, "a",
         "the library reads \"# two\" as text, not as a comment"}}},
      {CheckId::kContinuation,
       "a continued line that starts with '!', after CR LF",
       {{kBase, "a=one \\\r\n!two\r\n"}},
       {{kBase, 2, 1, CheckId::kContinuation, "a",
         "the library reads \"!two\" as text, not as a comment"}}},
      {CheckId::kContinuation,
       "CR LF and CR line ends, continuations, comments",
       {{kBase, "# c\r\na = one \\\r\n    two\r\nb = {0}\rc = 3"},
        {kFr, "! c\r\na = un \\\r\n  deux\r\n\r\nb = {0}\r\nc = 3\r\n"}},
       {}},
      {CheckId::kContinuation,
       "a continuation written right",
       {{kBase, "a=one \\\n    two\nb=x\\\r\n\ty\n"}},
       {}},
      {CheckId::kContinuation,
       "a text that ends in an escaped blank, before an unindented line",
       {{kBase, "a=Name:\\ \nb=2\n"}},
       {}},
      {CheckId::kContinuation,
       "a comment after an entry, not in a continuation",
       {{kBase, "a=x\n# note\nb=y\n"}},
       {}},
      // swallowed-entry
      {CheckId::kSwallowedEntry,
       "a translation's continued line eats the next entry",
       {{kBase, "action.pause = Pause\naction.resume = Resume\n"},
        {kDe, "action.pause = Pause \\\naction.resume = Fortsetzen\n"}},
       {{kDe, 2, 1, CheckId::kSwallowedEntry, "action.pause",
         "the user sees \"Pause action.resume = Fortsetzen\""}}},
      {CheckId::kSwallowedEntry,
       "the same in the base file, where a translation has the key",
       {{kBase, "action.pause = Pause \\\naction.resume = Resume\n"},
        {kDe, "action.pause = Pause\naction.resume = Fortsetzen\n"}},
       {{kBase, 2, 1, CheckId::kSwallowedEntry, "action.pause",
         "the user sees \"Pause action.resume = Resume\""}}},
      {CheckId::kSwallowedEntry,
       "in the base file alone, a key with parts written key = text",
       {{kBase, "action.pause = Pause \\\n    action.resume = Resume\n"}},
       {{kBase, 2, 5, CheckId::kSwallowedEntry, "action.pause",
         "the user sees \"Pause action.resume = Resume\"", kOther}}},
      {CheckId::kSwallowedEntry,
       "a continued line with a word and a colon, as help texts write them",
       {{kBase, "help = Usage: loc \\\n  Options: none\n"},
        {kDe, "help = Aufruf \\\n  Optionen: x\n"}},
       {}},
      {CheckId::kSwallowedEntry,
       "a continued line naming a key that the translation has too",
       {{kBase, "a.b = see \\\n  c.d = e\nc.d = e\n"},
        {kDe, "a.b = siehe \\\n  c.d = e\nc.d = e\n"}},
       {}},
      // split-text
      {CheckId::kSplitText,
       "a base text that lost its backslash: the base is reported, the translation is not",
       {{kBase, "help.text = Click {0} to start\nand {1} to stop.\n"},
        {kFr, "help.text = Cliquez {0} pour commencer et {1} pour finir.\n"}},
       {{kBase, 2, 1, CheckId::kSplitText, "and",
         "this line reads as the key \"and\" with the text \"{1} to stop.\""}}},
      {CheckId::kSplitText,
       "the same without arguments: the line below reads as prose",
       {{kBase, "help.text = Click here to\nstart the game.\n"},
        {kFr, "help.text = Cliquez ici pour commencer le jeu.\n"}},
       {{kBase, 2, 1, CheckId::kSplitText, "start",
         "this line reads as the key \"start\" with the text \"the game.\"", kOther}}},
      {CheckId::kSplitText,
       "an entry written key value below a key with parts, and prose below a key without",
       {{kBase, "help.text = Click here\nstart = Start\ntitle = Game\nbegin the game.\n"},
        {kFr, "help.text = Cliquez ici\ntitle = Jeu\n"}},
       {}},
      {CheckId::kSplitText,
       "an entry right below another, whose key the translations have",
       {{kBase, "help.text = Click {0}\nand = {1} to stop.\n"},
        {kFr, "help.text = Cliquez {0}\nand = {1} pour finir.\n"}},
       {}},
      {CheckId::kSplitText,
       "a key right below another that no translation has yet, whose arguments prove nothing",
       {{kBase, "a = Open {0}\nb = Close {1}\n"}, {kFr, "a = Ouvrir {0}\n"}},
       {}},
      // lost-entry
      {CheckId::kLostEntry,
       "the last key without a text or line end",
       {{kBase, "a=1\nb ="}},
       {{kBase, 2, 1, CheckId::kLostEntry, "b",
         "the file ends in the key \"b\" with no text and no line end"}}},
      {CheckId::kLostEntry,
       "the last entry with a text but no line end",
       {{kBase, "a=1\nb =2"}},
       {}},
      // duplicate-key
      {CheckId::kDuplicateKey,
       "a key given a text again",
       {{kBase, "a=1\nb=2\na=3\n"}},
       {{kBase, 3, 1, CheckId::kDuplicateKey, "a",
         "\"a\" is given a text again (before at line 1)"}}},
      {CheckId::kDuplicateKey,
       "keys that differ in case, and a key in two files",
       {{kBase, "a=1\nA=2\n"}, {kDe, "a=eins\nA=zwei\n"}},
       {}},
      // bad-suppression
      {CheckId::kBadSuppression,
       "a malformed used-at-runtime comment is a bad suppression",
       {{kApp, "# loc-check: used-at-run-time\na=1\n"}},
       {{kApp, 1, 1, CheckId::kBadSuppression, "a",
         "this loc-check comment names no check to ignore"},
        {kApp, 2, 1, CheckId::kUnusedKey, "a", "\"a\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, ""}})},
      {CheckId::kBadSuppression,
       "an ignore comment that names no check",
       {{kBase, "# loc-check: ignore no-such-check\na=1\n"}},
       {{kBase, 1, 1, CheckId::kBadSuppression, "a", "no check is named \"no-such-check\""}}},
      {CheckId::kBadSuppression,
       "comments that name checks, and the markers",
       {{kBase, "# loc-check: ignore bom, key-backslash\na=1\n"},
        {kDe, "# loc-check: same-as-base\na=1\n# loc-check: reviewed\n"}},
       {}},
  };
}

// The rows of the checks of texts as ICU reads them.
std::vector<Row> TextRows() {
  return {
      // pattern-syntax
      {CheckId::kPatternSyntax,
       "unbalanced braces",
       {{kBase, "a={0\nb=x {1,plural,one{#}\n"}},
       {{kBase, 1, 3, CheckId::kPatternSyntax, "a",
         "ICU cannot parse this text as a message pattern (U_UNMATCHED_BRACES)"},
        {kBase, 2, 15, CheckId::kPatternSyntax, "b",
         "ICU cannot parse this text as a message pattern (U_PATTERN_SYNTAX_ERROR)"}}},
      {CheckId::kPatternSyntax,
       "an unclosed brace in a translation of a text with arguments",
       {{kBase, "a = {0} files\n"}, {kDe, "a = {Dateien\n"}},
       {{kDe, 1, 5, CheckId::kPatternSyntax, "a",
         "ICU cannot parse this text as a message pattern (U_UNMATCHED_BRACES)"}}},
      {CheckId::kPatternSyntax,
       "a plural without other",
       {{kBase, "a=You have {0,plural,one{# file}}\n"}},
       {{kBase, 1, 12, CheckId::kPatternSyntax, "a",
         "a plural, selectordinal or select with no other{...} branch, which ICU requires "
         "(U_DEFAULT_KEYWORD_MISSING)"}}},
      {CheckId::kPatternSyntax,
       "a literal brace in a translation whose base text has none",
       {{kBase, "a = Braces are text here.\n"}, {kDe, "a = Hier ist { Text.\n"}},
       {}},
      // quoted-placeholder
      {CheckId::kQuotedPlaceholder,
       "an apostrophe that quotes a brace",
       {{kBase, "a=l'{0}\n"}},
       {{kBase, 1, 4, CheckId::kQuotedPlaceholder, "a",
         "this apostrophe quotes the rest of the text, \"{0}\"", kOther}}},
      {CheckId::kQuotedPlaceholder,
       "three apostrophes quote too",
       {{kBase, "a=l'''{0}'\n"}},
       {{kBase, 1, 6, CheckId::kQuotedPlaceholder, "a", "the apostrophes quote \"{0}\""}}},
      {CheckId::kQuotedPlaceholder,
       "an apostrophe that quotes a placeholder to the end",
       {{kBase, "a=l'{0}\nb=d'{0} et de {1}\n"}},
       {{kBase, 1, 4, CheckId::kQuotedPlaceholder, "a",
         "this apostrophe quotes the rest of the text, \"{0}\"", kOther},
        {kBase, 2, 4, CheckId::kQuotedPlaceholder, "b",
         "this apostrophe quotes the rest of the text, \"{0} et de {1}\"", kOther}}},
      {CheckId::kQuotedPlaceholder,
       "a closed quote around a placeholder",
       {{kBase, "a=Value '{0}' set\n"}},
       {{kBase, 1, 9, CheckId::kQuotedPlaceholder, "a", "the apostrophes quote \"{0}\""}}},
      {CheckId::kQuotedPlaceholder,
       "a quote that no apostrophe closes",
       {{kBase, "a={0} '{ x\n"}},
       {{kBase, 1, 7, CheckId::kQuotedPlaceholder, "a",
         "this apostrophe quotes the rest of the text, \"{ x\", for no"}}},
      {CheckId::kQuotedPlaceholder,
       "the place through an escape and a continuation line",
       {{kBase, "a=\\u00e9 l'{0}\nb=first \\\n  l'{0}\n"}},
       {{kBase, 1, 11, CheckId::kQuotedPlaceholder, "a",
         "this apostrophe quotes the rest of the text, \"{0}\"", kOther},
        {kBase, 3, 4, CheckId::kQuotedPlaceholder, "b",
         "this apostrophe quotes the rest of the text, \"{0}\"", kOther}}},
      {CheckId::kQuotedPlaceholder,
       "apostrophes written twice, and one that quotes no brace",
       {{kBase, "a=l''{0}\nb=it's {0}\nc=it's\n"}, {kFr, "a=l''{0}\nb=c''est {0}\nc=c'est\n"}},
       {}},
      {CheckId::kQuotedPlaceholder,
       "quotes of syntax characters, closed",
       {{kBase,
         "a=Press '{' to open and '}' to close {0}\n"
         "b=Write '{'name'}' for {0}\n"
         "c={0,plural,one{# file, no '#'1} other{# files}}\n"
         "d=l''{0} and it's {0}\n"},
        {"x_fr.properties",
         "a=Tapez '{' pour ouvrir et '}' pour fermer {0}\n"
         "b=\\u00c9crivez '{'nom'}' pour {0}\n"
         "c={0,plural,one{# fichier} other{# fichiers}}\n"
         "d=l''{0} et c'est {0}\n"}},
       {}},
      // doubled-apostrophe
      {CheckId::kDoubledApostrophe,
       "doubled apostrophes where the base has no argument",
       {{kBase, "a=It''s done\nb=Done\nc={0} done\n"}, {kFr, "b=C''est fait\nc=C''est {0}\n"}},
       {{kBase, 1, 5, CheckId::kDoubledApostrophe, "a",
         "this text has no argument, so the host asks for it without"},
        {kFr, 1, 4, CheckId::kDoubledApostrophe, "b",
         "the base text in x.properties has no argument, so the host asks"}}},
      {CheckId::kDoubledApostrophe,
       "one apostrophe in a text without arguments",
       {{kBase, "a=It's done\n"}, {"x_fr.properties", "a=C'est fait\n"}},
       {}},
      // named-argument
      {CheckId::kNamedArgument,
       "named arguments, one finding per text",
       {{kBase, "a={count,number} of {total}\n"}},
       {{kBase, 1, 3, CheckId::kNamedArgument, "a", "named arguments {count}, {total}", kOther}}},
      {CheckId::kNamedArgument,
       "placeholders translated into names",
       {{kBase, "a = {0} invited you to the album {1}.\n"},
        {kDe, "a = {wer} hat dich zum Album {was} eingeladen.\n"}},
       {{kDe, 1, 5, CheckId::kNamedArgument, "a",
         "named arguments {wer}, {was} where the base text has {0}, {1}"}}},
      {CheckId::kNamedArgument,
       "texts without a numbered argument are shown as written: braces in them are text, but a "
       "named argument with a type is none",
       {{kBase,
         "a=Use {name} here\nb='\\\\x{' must be closed by '}'.\nc={0,plural,one{#}\n"
         "d={count,number} files\n"}},
       {{kBase, 3, 13, CheckId::kPatternSyntax, "c",
         "ICU cannot parse this text as a message pattern (U_PATTERN_SYNTAX_ERROR)"},
        {kBase, 4, 3, CheckId::kNamedArgument, "d", "named argument {count}", kOther}}},
      {CheckId::kNamedArgument,
       "a bare {name} in a text that a source calls with arguments is a named argument after all; "
       "one called without arguments stays text, and a mixed one is reported once",
       {{kApp, "invite={who} invited you\nhelp=Press {key} for help\nnote={0} of {name}\n"}},
       {{kApp, 1, 8, CheckId::kNamedArgument, "invite",
         "named argument {who} in a text that src/main.cpp:1 passes arguments to"},
        {kApp, 3, 13, CheckId::kNamedArgument, "note", "named argument {name}"}},
       Sources({{kSrc,
                 "Translate(\"invite\", KQ_TArray{user});\nTranslate(\"help\");\n"
                 "Translate(\"note\", KQ_TArray{n});\n"}})},
      {CheckId::kNamedArgument,
       "a literal {name} in a translation whose base text has none",
       {{kBase, "a = Type the name of the file.\n"}, {kDe, "a = Gib den {Namen} ein.\n"}},
       {}},
      // too-deep
      {CheckId::kTooDeep,
       "braces nested deeper than the library formats",
       {{kBase, "a=" + Nested(101) + "\n"}},
       {{kBase, 1, 1, CheckId::kTooDeep, "a",
         "braces nest more than 100 levels deep, deeper than the library"}}},
      {CheckId::kTooDeep,
       "braces nested as deep as the library formats",
       {{kBase, "a=" + Nested(100) + "\n"}},
       {}},
      // unknown-type
      {CheckId::kUnknownType,
       "unknown types, in the base and in a translation; one copied from the base is the base's",
       {{kBase, "a={0,numbr}\nb={0,number}\nc=Use {name,number}\n"},
        {kFr, "b={0,nombre}\na={0,numbr} fichiers\nc=Utilisez {name,number}\n"}},
       {{kBase, 1, 6, CheckId::kUnknownType, "a",
         "ICU knows no argument type \"numbr\" (it knows date, duration"},
        {kBase, 3, 7, CheckId::kNamedArgument, "c", "named argument {name}", kOther},
        {kFr, 1, 6, CheckId::kUnknownType, "b",
         "ICU knows no argument type \"nombre\" (it knows date, duration"}}},
      {CheckId::kUnknownType,
       "the types that ICU knows",
       {{kBase,
         "a={0,number} {1,date} {2,time} {3,spellout} {4,ordinal} "
         "{5,duration}\nb={0,choice,0#none|1#one}\n"}},
       {}},
      // unknown-style
      {CheckId::kUnknownStyle,
       "a broken base text",
       {{kBase, "a={0,date,medum}\nb={0,plural,one{#}}\n"}, {kFr, "a={1}\nb=rien\n"}},
       {{kBase, 1, 11, CheckId::kUnknownStyle, "a", "\"medum\" is no date style of ICU"},
        {kBase, 2, 3, CheckId::kPatternSyntax, "b",
         "a plural, selectordinal or select with no other{...} branch, which ICU requires "
         "(U_DEFAULT_KEYWORD_MISSING)"}}},
      {CheckId::kUnknownStyle,
       "misspelt styles and a broken skeleton",
       {{kBase, "a={0,date,shrot}\nb={0,time,lnog}\nc={0,number,curency}\nd={0,number,::bogus}\n"}},
       {{kBase, 1, 11, CheckId::kUnknownStyle, "a", "\"shrot\" is no date style of ICU"},
        {kBase, 2, 11, CheckId::kUnknownStyle, "b", "\"lnog\" is no time style of ICU"},
        {kBase, 3, 13, CheckId::kUnknownStyle, "c", "\"curency\" is no number style of ICU"},
        {kBase, 4, 13, CheckId::kUnknownStyle, "d", "\"::bogus\" is no number style of ICU"}}},
      {CheckId::kUnknownStyle,
       "skeletons and real patterns as styles",
       {{kBase,
         "a={0,number,::currency/EUR} {1,number,::percent} {2,number,#,##0.00}\n"
         "b={0,date,::yMMMd} {1,date,yyyy-MM-dd} {2,time,HH:mm} {3,date,EEEE} {4,date,LLLL}\n"
         "c={0,number,Integer} {1,date,Short} {2,spellout,%spellout-ordinal}\n"}},
       {}},
      // plural-keyword
      {CheckId::kPluralKeyword,
       "a keyword that the base locale's plural rules do not use",
       {{kBase,
         "a={0,plural,one{#} few{#} other{#}}\nb={0,selectordinal,one{#st} many{#} "
         "other{#th}}\n"}},
       {{kBase, 1, 20, CheckId::kPluralKeyword, "a",
         "\"few\" is no plural keyword of en (its rules use one, other)"},
        {kBase, 2, 3, CheckId::kPluralMissingCategory, "b",
         "this selectordinal has no branch for categories that the rules"},
        {kBase, 2, 29, CheckId::kPluralKeyword, "b",
         "\"many\" is no ordinal keyword of en (its rules use few, one"}}},
      {CheckId::kPluralKeyword,
       "a keyword that the translation's plural rules do not use",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {kFr, "a={0,plural,un{# fichier} other{# fichiers}}\n"}},
       {{kFr, 1, 3, CheckId::kPluralMissingCategory, "a",
         "this plural has no branch for categories that the rules of fr"},
        {kFr, 1, 13, CheckId::kPluralKeyword, "a",
         "\"un\" is no plural keyword of fr (its rules use many, one, other)"}}},
      {CheckId::kPluralKeyword,
       "explicit values in plurals, and the locale's own keywords",
       {{kBase,
         "a={0,plural,=0{none} one{# file} other{# files}}\n"
         "b={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}}\n"},
        {kFr,
         "a={0,plural,=0{aucun} one{# fichier} many{# de fichiers} other{# fichiers}}\n"
         "b={0,selectordinal,one{#er} other{#e}}\n"}},
       {}},
      // plural-missing-category
      {CheckId::kPluralMissingCategory,
       "Polish without few and many",
       {{kBase, "a={0,plural,one{# note} other{# notes}}\n"},
        {"x_pl.properties", "a=Masz {0,plural,one{# notatk\\u0119} other{# notatek}}\n"}},
       {{"x_pl.properties", 1, 8, CheckId::kPluralMissingCategory, "a",
         "this plural has no branch for categories that the rules of pl"}}},
      {CheckId::kPluralMissingCategory,
       "Arabic with =N that cover zero and two but not many",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_ar.properties", "a={0,plural,=0{z} =2{t} one{o #} few{f #} other{x #}}\n"}},
       {{"x_ar.properties", 1, 3, CheckId::kPluralMissingCategory, "a",
         "this plural has no branch for categories that the rules of ar"}}},
      {CheckId::kPluralMissingCategory,
       "Russian without few and many, and English ordinals without two and few",
       {{kBase, "a={0,selectordinal,one{#st} other{#th}}\n"},
        {"x_ru.properties", "a={0,plural,one{# \\u0444\\u0430\\u0439\\u043b} other{#}}\n"}},
       {{kBase, 1, 3, CheckId::kPluralMissingCategory, "a",
         "this selectordinal has no branch for categories that the rules"},
        {kRu, 1, 3, CheckId::kPluralMissingCategory, "a",
         "this plural has no branch for categories that the rules of ru"}}},
      {CheckId::kPluralMissingCategory,
       "the base file's plurals follow --base-locale",
       {{kBase, "a={0,plural,one{# notatka} other{# notatek}}\n"}},
       {{kBase, 1, 3, CheckId::kPluralMissingCategory, "a",
         "this plural has no branch for categories that the rules of pl"}},
       BaseLocale("pl")},
      {CheckId::kPluralMissingCategory,
       "a plural as a number in a locale of one category",
       {{kBase, "a={0,plural,one{# file} other{# files}}\nb={0,plural,one{# day} other{# days}}\n"},
        {"x_ja.properties",
         "a={0,number,integer} \\u30d5\\u30a1\\u30a4\\u30eb\n"
         "b={0,plural,other{# \\u65e5}}\n"}},
       {}},
      {CheckId::kPluralMissingCategory,
       "plurals with the categories of their locales",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_fr.properties", "a={0,plural,one{# fichier} other{# fichiers}}\n"},
        {"x_es.properties", "a={0,plural,one{# archivo} other{# archivos}}\n"},
        {"x_cs.properties", "a={0,plural,one{# soubor} few{# soubory} other{# soubor\\u016f}}\n"},
        {"x_pl.properties",
         "a={0,plural,one{# plik} few{# pliki} many{# plik\\u00f3w} other{# pliku}}\n"},
        {"x_ar.properties",
         "a={0,plural,zero{z #} one{o #} two{t #} few{f #} many{m #} other{x #}}\n"}},
       {}},
      {CheckId::kPluralMissingCategory,
       "=N branches that cover every number of a category",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {"x_ar.properties", "a={0,plural,=0{z} =2{t} one{o #} few{f #} many{m #} other{x #}}\n"}},
       {}},
      {CheckId::kPluralMissingCategory,
       "the base file's plurals follow en's rules by default",
       {{kBase, "a={0,plural,one{# note} other{# notes}}\n"}},
       {}},
      // select-keyword
      {CheckId::kSelectKeyword,
       "translated select keywords",
       {{kBase, "a={0,select,online{On} offline{Off} other{?}}\n"},
        {kFr, "a={0,select,enligne{En ligne} horsligne{Hors ligne} other{?}}\n"}},
       {{kFr, 1, 13, CheckId::kSelectKeyword, "a",
         "\"enligne\" is no keyword of the select of {0} in x.properties"}}},
      {CheckId::kSelectKeyword,
       "the keywords of a select kept, one of them dropped",
       {{kBase, "a={0,select,online{On} offline{Off} other{?}}\n"},
        {"x_fr.properties", "a={0,select,online{En ligne} other{Hors ligne}}\n"}},
       {}},
      // fullwidth-syntax
      {CheckId::kFullwidthSyntax,
       "fullwidth braces where the base has an argument",
       {{kBase, "a={0} files\n"}, {"x_ja.properties", "a=\\uff5b0\\uff5d \\u30d5\\u30a1\n"}},
       {{kJa, 1, 1, CheckId::kPlaceholderMismatch, "a",
         "the translation drops {0}, which the base text in x.properties"},
        {kJa, 1, 3, CheckId::kFullwidthSyntax, "a", "a fullwidth brace or digit (U+FF5B"}}},
      {CheckId::kFullwidthSyntax,
       "fullwidth braces where the base text has no placeholder",
       {{kBase, "a=Braces\n"}, {kJa, "a=\\uff5b\\uff10\\uff5d\n"}},
       {}},
      // plural-no-number
      {CheckId::kPluralNoNumber,
       "a plural branch without # where one covers 21, 31 ...",
       {{kBase, "a={0,plural,one{# file} other{# files}}\n"},
        {kRu, "a={0,plural,one{\\u043e\\u0434\\u0438\\u043d} few{# a} many{# b} other{# c}}\n"}},
       {{kRu, 1, 16, CheckId::kPluralNoNumber, "a",
         "the one branch shows no number, but the plural rules of ru"}}},
      {CheckId::kPluralNoNumber,
       "a category of one number in words, and =N for the others",
       {{kBase, "a={0,plural,one{one file} other{# files}}\n"},
        {kDe, "a={0,plural,one{eine Datei} other{# Dateien}}\n"},
        {kRu, "b={0,plural,=1{x} one{# a} few{# b} many{# c} other{# d}}\n"}},
       {{kRu, 1, 1, CheckId::kStaleKey, "b", "\"b\" is not in the base file x.properties"}}},
      {CheckId::kPluralNoNumber,
       "=N branches, offsets, and selectordinal in English",
       {{kBase,
         "a={0,plural,=0{no files} one{# file} other{# files}}\n"
         "b={0,plural,offset:1 =0{nobody} =1{{1}} one{{1} and # other} other{{1} and # others}}\n"
         "c={0,selectordinal,one{#st} two{#nd} few{#rd} other{#th}}\n"}},
       {}},
      // mojibake
      {CheckId::kMojibake,
       "UTF-8 read as Latin-1, in a base text and a translation",
       {{kBase, "a=Caf\\u00c3\\u00a9\n"}, {kDe, "b=Gr\\u00c3\\u00bc\\u00c3\\u0178e\n"}},
       {{kBase, 1, 6, CheckId::kMojibake, "a",
         "\"\xC3\x83\xC2\xA9\" is the UTF-8 form of \"\xC3\xA9\" read as Latin-1"},
        {kDe, 1, 1, CheckId::kStaleKey, "b", "\"b\" is not in the base file x.properties"},
        {kDe, 1, 5, CheckId::kMojibake, "b",
         "\"\xC3\x83\xC2\xBC\" is the UTF-8 form of \"\xC3\xBC\" read as Latin-1"}}},
      {CheckId::kMojibake,
       "letters outside ASCII that are no conversion",
       {{kBase, "a=x\n"},
        {kDe, "a=S\\u00e3o \\u00e9t\\u00e9 \\u00c3 la \\u00c2ge \\u00e2\\u20ac\n"}},
       {}},
  };
}

// The rows of the checks of a translation against its base text.
std::vector<Row> TranslationRows() {
  // The place of a finding depends on what is wrong. A dropped argument has no place in the
  // translation, so it is given at the start of the entry, while an extra one is given at its
  // brace: column 19 in "a={0} fichiers de {1}". A key one letter short of a base key is a near
  // miss while the file lacks the right key; with store.welcome there as well, store.welcom counts
  // as stale. Exchanging plural, choice and number for one another is no mismatch, but a date for
  // a number is.
  return {
      // placeholder-mismatch
      {CheckId::kPlaceholderMismatch,
       "an argument missing, extra, or of another type",
       {{kBase,
         "a={0} of {1}\nb={0}\nc={0,number}\nd={0,date,short}\n"
         "e={0,plural,one{#} other{#}}\n"},
        {kFr, "a={0}\nb={0} {1}\nc={0,date}\nd={0,time,short}\ne={0,select,other{#}}\n"}},
       {{kFr, 1, 1, CheckId::kPlaceholderMismatch, "a",
         "the translation drops {1}, which the base text in x.properties"},
        {kFr, 2, 7, CheckId::kPlaceholderMismatch, "b",
         "{1} is not an argument of the base text in x.properties ({0})"},
        {kFr, 3, 3, CheckId::kPlaceholderMismatch, "c",
         "here {0,date}, in x.properties {0,number}"},
        {kFr, 4, 3, CheckId::kPlaceholderMismatch, "d", "here {0,time}, in x.properties {0,date}",
         kOther},
        {kFr, 5, 3, CheckId::kPlaceholderMismatch, "e",
         "here {0,select}, in x.properties {0,plural}", kOther}}},
      {CheckId::kPlaceholderMismatch,
       "an argument the base does not have",
       {{kBase, "a={0} files\n"}, {kFr, "a={0} fichiers de {1}\n"}},
       {{kFr, 1, 19, CheckId::kPlaceholderMismatch, "a",
         "{1} is not an argument of the base text in x.properties ({0})"}}},
      {CheckId::kPlaceholderMismatch,
       "a shown argument dropped",
       {{kBase, "a={0} of {1,number}\n"}, {kFr, "a={0}\n"}},
       {{kFr, 1, 1, CheckId::kPlaceholderMismatch, "a",
         "the translation drops {1,number}, which the base text"}}},
      {CheckId::kPlaceholderMismatch,
       "a date for a number",
       {{kBase, "a={0,number} files\n"}, {kFr, "a={0,date} fichiers\n"}},
       {{kFr, 1, 3, CheckId::kPlaceholderMismatch, "a",
         "here {0,date}, in x.properties {0,number}"}}},
      {CheckId::kPlaceholderMismatch,
       "an argument that only chooses a form, dropped",
       {{kBase, "a={0,select,female{She} other{He}} replied to {1}\n"},
        {"x_ja.properties", "a={1}\\u306b\\u8fd4\\u4fe1\n"}},
       {{kJa, 1, 1, CheckId::kPlaceholderMismatch, "a",
         "the translation drops {0,select}, which the base text", kOther}}},
      {CheckId::kPlaceholderMismatch,
       "a translation that orders its arguments differently",
       {{kBase, "a={0} of {1,number}\nb=On {0,date,long} at {0,time,short}\n"},
        {kFr, "a={1,number} sur {0}\nb={0,time,short}, le {0,date,long}\n"}},
       {}},
      {CheckId::kPlaceholderMismatch,
       "plural, choice and number exchanged for one argument",
       {{kBase,
         "a={0,number} files\n"
         "b={0,choice,0#no files|1#one file|1<{0,number,integer} files}\n"
         "c={0,plural,one{# file} other{# files}}\n"},
        {"x_fr.properties",
         "a={0,plural,one{# fichier} other{# fichiers}}\n"
         "b={0,plural,=0{aucun fichier} one{# fichier} other{# fichiers}}\n"
         "c={0} fichiers\n"}},
       {}},
      {CheckId::kPlaceholderMismatch,
       "a select added or kept, and date and time styles changed",
       {{kBase,
         "a={0} replied\n"
         "b={0,select,female{She} other{He}} replied to {1}\n"
         "c=On {0,date,long} at {0,time,short}\n"
         "d=Due {0,date,short}\n"},
        {"x_de.properties",
         "a={0} hat {0,select,female{ihre} other{seine}} Antwort gesendet\n"
         "b={0,select,female{Sie} other{Er}} hat {1} geantwortet\n"
         "c=Am {0,date,::yMMMMd} um {0,time,HH:mm}\n"
         "d=F\\u00e4llig am {0,date,dd.MM.yyyy}\n"}},
       {}},
      // empty-translation
      {CheckId::kEmptyTranslation,
       "an empty translation of a text",
       {{kBase, "a=Hello\nb=\n"}, {kFr, "b=\na=\n"}},
       {{kFr, 2, 1, CheckId::kEmptyTranslation, "a", "the translation of \"a\" is empty"}}},
      {CheckId::kEmptyTranslation,
       "an empty separator in Japanese",
       {{kBase, "sep=, \nlist.end= and \n"}, {kJa, "sep=\nlist.end=\n"}},
       {{kJa, 2, 1, CheckId::kEmptyTranslation, "list.end",
         "the translation of \"list.end\" is empty"}}},
      {CheckId::kEmptyTranslation,
       "a translation identical to its base text",
       {{kBase, "ok=OK\nn={0}\n"}, {kDe, "ok=OK\nn={0}\n"}},
       {}},
      // trailing-blank
      {CheckId::kTrailingBlank,
       "a translation ends in a blank",
       {{kBase, "a=Hello\n"}, {kDe, "a=Hallo \n"}},
       {{kDe, 1, 8, CheckId::kTrailingBlank, "a",
         "the translation ends in a blank where the base text \"Hello\""}}},
      {CheckId::kTrailingBlank,
       "a translation ends in an escaped blank",
       {{kBase, "a=Hello\n"}, {kDe, "a=Hallo\\u0020\n"}},
       {{kDe, 1, 8, CheckId::kTrailingBlank, "a",
         "the translation ends in a blank where the base text \"Hello\""}}},
      {CheckId::kTrailingBlank,
       "a translation ends in a blank on a continued line",
       {{kBase, "a=Hello\n"}, {kDe, "a=Hal\\\n  lo \n"}},
       {{kDe, 2, 5, CheckId::kTrailingBlank, "a",
         "the translation ends in a blank where the base text \"Hello\""}}},
      {CheckId::kTrailingBlank,
       "a translation drops the base text's blank",
       {{kBase, "a=Name: \n"}, {kDe, "a=Name:\n"}},
       {{kDe, 1, 8, CheckId::kTrailingBlank, "a",
         "the base text \"Name:\\u0020\" ends in a blank but the translation"}}},
      {CheckId::kTrailingBlank,
       "both end in a blank",
       {{kBase, "a=Name: \n"}, {kDe, "a=Name : \n"}},
       {}},
      {CheckId::kTrailingBlank,
       "Japanese drops the blank after its own colon",
       {{kBase, "a=Name: \n"}, {"x_ja.properties", "a=\\u540d\\u524d\\uff1a\n"}},
       {}},
      // leading-blank
      {CheckId::kLeadingBlank,
       "a leading blank lost",
       {{kBase, "a=\\u0020and more\n"}, {kDe, "a=und mehr\n"}},
       {{kDe, 1, 3, CheckId::kLeadingBlank, "a",
         "the base text \" and more\" starts with a blank"}}},
      {CheckId::kLeadingBlank,
       "both start with a blank, and Japanese after a blank",
       {{kBase, "a=\\u0020more\nb=\\u0020more\n"},
        {kDe, "a=\\u0020mehr\n"},
        {"x_ja.properties", "b=\\u3082\\u3063\\u3068\n"}},
       {}},
      // number-style
      {CheckId::kNumberStyle,
       "a percent turned into a currency, and into a plain number",
       {{kBase, "a=You save {0,number,percent}\nb=You save {0,number,percent}\n"},
        {kDe, "a=Sie sparen {0,number,currency}\nb=Sie sparen {0,number}\n"}},
       {{kDe, 1, 14, CheckId::kNumberStyle, "a",
         "here {0} shows as a currency number, in x.properties"},
        {kDe, 2, 14, CheckId::kNumberStyle, "b",
         "here {0} shows as a plain number, in x.properties as a percent"}}},
      {CheckId::kNumberStyle,
       "a currency lost from a number",
       {{kBase, "a=Price {0,number,currency}\n"}, {kDe, "a=Preis {0,number}\n"}},
       {{kDe, 1, 9, CheckId::kNumberStyle, "a",
         "here {0} shows as a plain number, in x.properties as a currency", kOther}}},
      {CheckId::kNumberStyle,
       "a currency lost",
       {{kBase, "a=Price {0,number,currency}\n"}, {kDe, "a=Preis {0}\n"}},
       {}},
      {CheckId::kNumberStyle,
       "number patterns of the language's own",
       {{kBase, "a={0,number,percent}\nb={0,number,currency}\nc={0,number,integer}\n"},
        {kDe, "a={0,number,#,##0%}\nb={0,number,#,##0.00 \\u00a4}\nc={0,number}\n"}},
       {}},
      // markup
      {CheckId::kMarkup,
       "a closing tag lost, and an attribute's quote",
       {{kBase, "a=Prices include <b>VAT</b>\nb=See <a href=\"x\">here</a>\n"},
        {kDe, "a=Preise mit <b>MwSt\nb=Siehe <a href=\"x>hier</a>\n"}},
       {{kDe, 1, 1, CheckId::kMarkup, "a",
         "the tags of the translation are not those of the base text"},
        {kDe, 2, 9, CheckId::kMarkup, "b",
         "this tag has an attribute quote that is not closed, or no '>'"}}},
      {CheckId::kMarkup,
       "a translation cut by a byte before its tags: the cut is the finding, not the tags",
       {{kBase, "a=Connecting to {0}.<br>Please wait.\n"},
        {kDe, "a=Verbindung mit {0} wird hergestellt (gegenw\xC3\xA4rtig).<br>Bitte warten.\n"}},
       {{kDe, 1, 46, CheckId::kHighByte, "a", "byte 0xC3 cuts the text of \"a\" here"}}},
      {CheckId::kMarkup,
       "tags moved, words in angle brackets, and a base without tags",
       {{kBase, "a=<b>Save</b> now\nb=Usage: x <port>\nc=a < b\n"},
        {kDe, "a=Jetzt <b>sichern</b>\nb=Aufruf: x <Port>\nc=a <b\n"}},
       {}},
      // stale-key
      {CheckId::kStaleKey,
       "a key the base file does not have",
       {{kBase, "a=1\n"}, {kFr, "a=un\nold=vieux\n"}},
       {{kFr, 2, 1, CheckId::kStaleKey, "old", "\"old\" is not in the base file x.properties"}}},
      {CheckId::kStaleKey,
       "a key that the base file dropped, still in most translations",
       {{kBase, "a=1\n"}, {kDe, "a=1\nold=x\n"}, {kFr, "a=1\nold=x\n"}, {kRu, "a=1\nold=x\n"}},
       {{kDe, 2, 1, CheckId::kStaleKey, "old", "\"old\" is not in the base file x.properties"},
        {kFr, 2, 1, CheckId::kStaleKey, "old", "\"old\" is not in the base file x.properties"},
        {kRu, 2, 1, CheckId::kStaleKey, "old", "\"old\" is not in the base file x.properties"}}},
      {CheckId::kStaleKey,
       "a locale's own data, in fewer than half of the translations",
       {{kBase, "a=1\n"},
        {kRu, "a=1\nplural.words=x\n"},
        {kUk, "a=1\nplural.words=x\n"},
        {kDe, "a=1\n"},
        {kFr, "a=1\n"},
        {kIt, "a=1\n"},
        {kEs, "a=1\n"}},
       {}},
      // near-miss-key
      {CheckId::kNearMissKey,
       "a near-miss of a base key that the file lacks",
       {{kBase, "store.welcome=Welcome\n"}, {kDe, "store.welcom=Willkommen\n"}},
       {{kDe, 1, 1, CheckId::kNearMissKey, "store.welcom",
         "\"store.welcom\" is not in the base file x.properties"}}},
      {CheckId::kNearMissKey,
       "a key one edit from a base key that the file has",
       {{kBase, "store.welcome=W\n"}, {kDe, "store.welcome=W\nstore.welcom=x\n"}},
       {{kDe, 2, 1, CheckId::kStaleKey, "store.welcom",
         "\"store.welcom\" is not in the base file x.properties"}}},
  };
}

// The rows of the checks of the files of a database.
std::vector<Row> DatabaseRows() {
  // Findings about a name have no line to point to, so they are given at 1:1 with kNoKey. A suffix
  // counts as a locale when it can be one: x_DE is to be renamed x_de, but x_UI is the base file
  // of a database of its own and gives nothing. A bad name does not stop the file from being read,
  // so x_pt_br with \q in its text gives two findings. An English file with an entry is reported
  // as unread, one that holds just a comment is not.
  return {
      // unread-file
      {CheckId::kUnreadFile,
       "files that en_US does not read",
       {{kBase, "a=1\n"}, {"x_en.properties", "a=1\n"}, {"x_en_US.properties", "a=1\n"}},
       {{"x_en.properties", 1, 1, CheckId::kUnreadFile, kNoKey,
         "for the locale en_US the library reads only the base file"},
        {"x_en_US.properties", 1, 1, CheckId::kUnreadFile, kNoKey,
         "for the locale en_US the library reads only the base file"}}},
      {CheckId::kUnreadFile,
       "an empty file for en",
       {{kBase, "a=1\n"}, {"x_en.properties", "# nothing yet\n"}},
       {}},
      // misnamed-file
      {CheckId::kMisnamedFile,
       "pt_br",
       {{kBase, "a=1\n"}, {"x_pt_br.properties", "a=um\n"}},
       {{"x_pt_br.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_pt_BR.properties"}}},
      {CheckId::kMisnamedFile,
       "de-CH and fr-FR, BCP 47 tags",
       {{kBase, "a=1\n"}, {"x_de-CH.properties", "a=1\n"}, {"x_fr-FR.properties", "a=1\n"}},
       {{"x_de-CH.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_de_CH.properties"},
        {"x_fr-FR.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_fr_FR.properties"}}},
      {CheckId::kMisnamedFile,
       "zh_Hant_tw, de_at, zh_hant, DE",
       {{kBase, "a=1\n"},
        {"x_zh_Hant_tw.properties", "a=1\n"},
        {"x_de_at.properties", "a=1\n"},
        {"x_zh_hant.properties", "a=1\n"},
        {"x_DE.properties", "a=1\n"}},
       {{"x_DE.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_de.properties"},
        {"x_de_at.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_de_AT.properties"},
        {"x_zh_Hant_tw.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_zh_Hant_TW.properties"},
        {"x_zh_hant.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_zh_Hant.properties"}}},
      {CheckId::kMisnamedFile,
       "a misnamed file is checked as a file",
       {{kBase, "a=1\n"}, {"x_pt_br.properties", "a=\\q\n"}},
       {{"x_pt_br.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "rename the file x_pt_BR.properties"},
        {"x_pt_br.properties", 1, 3, CheckId::kUnknownEscape, "a",
         "\"\\q\": the library drops the backslash and keeps \"q\""}}},
      {CheckId::kMisnamedFile,
       "Java's old codes for Hebrew, Indonesian and Yiddish",
       {{kBase, "a=1\n"},
        {"x_iw.properties", "a=1\n"},
        {"x_in_ID.properties", "a=1\n"},
        {"x_ji.properties", "a=1\n"}},
       {{"x_in_ID.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "\"in\" is Java's old code for the language that ICU and loading name \"id\""},
        {"x_iw.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "\"iw\" is Java's old code for the language that ICU and loading name \"he\""},
        {"x_ji.properties", 1, 1, CheckId::kMisnamedFile, kNoKey,
         "\"ji\" is Java's old code for the language that ICU and loading name \"yi\""}}},
      {CheckId::kMisnamedFile,
       "locale suffixes that loading builds",
       {{kBase, "a=1\n"},
        {"x_pt_BR.properties", "a=1\n"},
        {"x_zh_Hant_TW.properties", "a=1\n"},
        {"x_sr_Latn.properties", "a=1\n"},
        {"x_es_419.properties", "a=1\n"},
        {"x_de_CH_1996.properties", "a=1\n"}},
       {}},
      {CheckId::kMisnamedFile,
       "an upper-case suffix that is no language is a database of its own",
       {{kBase, "a=1\n"}, {"x_UI.properties", "b=1\n"}},
       {}},
      {CheckId::kMisnamedFile,
       "the new codes",
       {{kBase, "a=1\n"}, {"x_he.properties", "a=1\n"}, {"x_id.properties", "a=1\n"}},
       {}},
      {CheckId::kMisnamedFile,
       "a database whose name starts like an old code",
       {{"in.properties", "a=1\n"}, {"iw_x.properties", "a=1\n"}},
       {}},
      // orphan-file
      {CheckId::kOrphanFile,
       "a translation without its base file",
       {{kBase, "a=1\n"}, {"y_de.properties", "a=1\n"}},
       {{"y_de.properties", 1, 1, CheckId::kOrphanFile, kNoKey,
         "there is no base file y.properties beside"}}},
      {CheckId::kOrphanFile,
       "a translation beside a base of its own name",
       {{"app.properties", "a=1\n"},
        {"app_fr.properties", "a=un\n"},
        {"app_fr_CA.properties", "a=un\n"}},
       {}},
      // broken-link
      {CheckId::kBrokenLink,
       "a name that is a link to no file",
       {{kBase, "a=1\n"}},
       {{kFr, 1, 1, CheckId::kBrokenLink, kNoKey,
         "this name is a symbolic link that leads to no file"}},
       BrokenLinks({kFr})},
      {CheckId::kBrokenLink,
       "a link to no file of a database that is not checked",
       {{kBase, "a=1\n"}},
       {},
       BrokenLinks({"zz_de.properties"}, {"x"})},
  };
}

// The rows of the checks of keys against the C++ sources (--sources).
std::vector<Row> SourceRows() {
  // An undefined key is reported in the source, at the opening quote of its literal, and an unused
  // one in the database, at the last entry of the key. With two blanks before x =
  // Translate("helo") the quote is column 17. A silencing comment works on the line of the call or
  // alone on the line above; written after f(); it belongs to that line, and "z" below it is still
  // reported. An empty source counts as a scanned file, which is how several rows leave all their
  // keys unused.
  return {
      // undefined-key
      {CheckId::kUndefinedKey,
       "a use of no key, and a key of no use",
       {{kApp, "hello=Hello\nbye=Bye\n"}},
       {{kApp, 2, 1, CheckId::kUnusedKey, "bye", "\"bye\" is used by no source scanned (1 file)"},
        {kSrc, 2, 17, CheckId::kUndefinedKey, "helo",
         "\"helo\" is a key of no base file of the databases looked in (app)"}},
       Sources({{kSrc, "Translate(\"hello\");\n  x = Translate(\"helo\");\n"}})},
      {CheckId::kUndefinedKey,
       "a comment on the line of the call, or alone on the line above, silences it",
       {{kApp, "hello=Hello\n"}},
       {{kSrc, 6, 11, CheckId::kUndefinedKey, "z",
         "\"z\" is a key of no base file of the databases looked in (app)"},
        {kSrc, 7, 11, CheckId::kBadSuppression, "w", "no check is named \"undefined-keys\""},
        {kSrc, 7, 11, CheckId::kUndefinedKey, "w",
         "\"w\" is a key of no base file of the databases looked in (app)"}},
       Sources({{kSrc,
                 "Translate(\"hello\");\nTranslate(\"x\");  // loc-check: ignore undefined-key\n"
                 "  // loc-check: ignore undefined-key\nTranslate(\"y\");\n"
                 "f();  // loc-check: ignore undefined-key\nTranslate(\"z\");\n"
                 "Translate(\"w\");  /* loc-check: ignore undefined-keys */\n"}})},
      {CheckId::kUndefinedKey,
       "the --db databases are the ones looked in",
       {{kApp, "a=1\n"}, {kLib, "b=2\n"}},
       {{kSrc, 1, 27, CheckId::kUndefinedKey, "b",
         "\"b\" is a key of no base file of the databases looked in (app)"}},
       Sources({{kSrc, "Translate(\"a\"); Translate(\"b\");"}}, {"app"})},
      {CheckId::kUndefinedKey,
       "a key of a translation only is not defined",
       {{kApp, "a=1\n"}, {"app_fr.properties", "a=un\nb=deux\n"}},
       {{"app_fr.properties", 2, 1, CheckId::kStaleKey, "b",
         "\"b\" is not in the base file app.properties"},
        {kSrc, 1, 27, CheckId::kUndefinedKey, "b",
         "\"b\" is a key of no base file of the databases looked in (app)"}},
       Sources({{kSrc, "Translate(\"a\"); Translate(\"b\");"}})},
      {CheckId::kUndefinedKey,
       "a database without a base file defines nothing",
       {{kApp, "a=1\n"}, {"lib_fr.properties", "b=deux\n"}},
       {{"lib_fr.properties", 1, 1, CheckId::kOrphanFile, kNoKey,
         "there is no base file lib.properties beside"},
        {kSrc, 1, 27, CheckId::kUndefinedKey, "b",
         "\"b\" is a key of no base file of the databases looked in (app, lib)"}},
       Sources({{kSrc, "Translate(\"a\"); Translate(\"b\");"}})},
      {CheckId::kUndefinedKey,
       "keys as the library reads them, literals as the compiler does",
       {{kApp, "caf\\u00e9=1\nplain=2\n"}},
       {{kApp, 1, 4, CheckId::kKeyBackslash, "caf\\u00e9",
         "the key \"caf\\u00e9\" keeps this backslash"},
        {kSrc, 1, 59, CheckId::kUndefinedKey, "caf\xC3\xA9",
         "\"caf\xC3\xA9\" is a key of no base file of the databases looked"}},
       Sources({{kSrc,
                 "Translate(\"caf\\\\u00e9\"); Translate(\"pl\" \"ain\"); "
                 "Translate(\"caf\xC3\xA9\");"}})},
      {CheckId::kUndefinedKey,
       "every key used, every use defined",
       {{kApp, "hello=Hello\nbye=Bye\n"}},
       {},
       Sources({{kSrc, "Translate(\"hello\");\nloc.Translate(\"bye\", args);\n"}})},
      // unused-key
      {CheckId::kUnusedKey,
       "a key given twice is reported at its last entry",
       {{kApp, "a=1\nb=2\na=3\n"}},
       {{kApp, 3, 1, CheckId::kDuplicateKey, "a", "\"a\" is given a text again (before at line 1)"},
        {kApp, 3, 1, CheckId::kUnusedKey, "a", "\"a\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, "Translate(\"b\");"}})},
      {CheckId::kUnusedKey,
       "used-at-runtime comments, also among other comments of the block",
       {{kApp,
         "# loc-check: used-at-runtime\nerror.1=One\n# Shown for code 2.\n"
         "#loc-check:used-at-runtime built from the code\n! more\nerror.2=Two\n"
         "# loc-check: used-at-runtime\n\nerror.3=Three\n"}},
       {{kApp, 9, 1, CheckId::kUnusedKey, "error.3",
         "\"error.3\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, ""}})},
      {CheckId::kUnusedKey,
       "an ignore comment silences unused-key",
       {{kApp, "# loc-check: ignore unused-key\na=1\nb=2\n"}},
       {{kApp, 3, 1, CheckId::kUnusedKey, "b", "\"b\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, ""}})},
      {CheckId::kUnusedKey,
       "--keep: keys and prefixes",
       {{kApp, "error.1=1\nerror2=2\nplain=3\nplainer=4\n"}},
       {{kApp, 2, 1, CheckId::kUnusedKey, "error2",
         "\"error2\" is used by no source scanned (1 file)"},
        {kApp, 4, 1, CheckId::kUnusedKey, "plainer",
         "\"plainer\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, ""}}, {}, {{KQ_TString("error."), true}, {KQ_TString("plain"), false}})},
      {CheckId::kUnusedKey,
       "accessors and constants of the database's own namespace",
       {{kApp, "menu.file=File\nclass=Class\n9lives=Nine\nx=X\n"},
        {kLib, "menu.file=File\n"},
        {"my-app.properties", "x=X\n"}},
       {{kApp, 4, 1, CheckId::kUnusedKey, "x", "\"x\" is used by no source scanned (1 file)"},
        {kLib, 1, 1, CheckId::kUnusedKey, "menu.file",
         "\"menu.file\" is used by no source scanned (1 file)"}},
       Sources(
           {{kSrc,
             "loc_texts::app::menu_file(); f(loc_texts::app::keys::class_, app::keys::_9lives);\n"
             "loc_texts::my_app::x();\n"}})},
      {CheckId::kUnusedKey,
       "an identifier of two keys uses both",
       {{kApp, "a.b=1\na-b=2\nab=3\n"}},
       {{kApp, 3, 1, CheckId::kUnusedKey, "ab", "\"ab\" is used by no source scanned (1 file)"}},
       Sources({{kSrc, "loc_texts::app::a_b();"}})},
      {CheckId::kUnusedKey,
       "uses in several files, a key used by either database",
       {{kApp, "a=1\n"}, {kLib, "b=2\n"}},
       {},
       Sources({{"src/a.cpp", "Translate(\"b\");"}, {"src/b.h", "Translate(\"a\");"}})},
      {CheckId::kUnusedKey,
       "used-at-runtime on any entry of a key given twice",
       {{kApp, "# loc-check: used-at-runtime\na=1\na=2\n"}},
       {{kApp, 3, 1, CheckId::kDuplicateKey, "a",
         "\"a\" is given a text again (before at line 2)"}},
       Sources({{kSrc, ""}})},
  };
}

// The rows, in the order of the check table; each check's positive rows before its silent ones.
// (The outdated translations of --history are kElsewhere's.)
const std::vector<Row>& Table() {
  // Built by the first call and kept until the program ends. The naming of the tests and the tests
  // themselves refer to rows by index, so they must all see the same vector, and references into
  // it stay valid because nothing changes it afterwards.
  static const std::vector<Row> sRows = [] {
    std::vector<Row> rows;
    // Calls the functions one after another, and their order here is the order of the rows. It has
    // to follow the check table: putting SourceRows first, for example, would place undefined-key
    // before high-byte and fail the order test at the end. A new group of rows needs an entry
    // here, or its rows are never run.
    for (std::vector<Row> (*part)() :
         {FileRows, TextRows, TranslationRows, DatabaseRows, SourceRows}) {
      // Held in a variable because the insertion below needs the begin and the end of one and the
      // same vector; two calls of part() would give iterators into two.
      std::vector<Row> more = part();
      // The move iterators hand over the strings and lists of the rows where a plain range would
      // copy them. What is left in "more" is not read again and goes away at the end of the pass.
      rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
    }
    return rows;
  }();
  return sRows;
}

// A finding as the rows compare it, apart from its message and severity.
using Place = std::tuple<std::string, int64_t, int64_t, CheckId, std::optional<std::string>>;

// Brings a reported finding into the form that an expected one has, so that whole sets of them can
// be compared. Message and severity stay out: the message is matched by a part of it, and the
// severity has a test of its own, so a wrong wording does not also show up as a wrong place.
Place PlaceOf(const loc_tool::Diagnostic& d) {
  // The key is converted to UTF-8, as rows write it, but first tested for being there. A finding
  // without a key becomes nullopt, which equals kNoKey and differs from an empty key.
  return {d.file, d.line, d.column, d.check.Id(),
          d.key ? std::optional<std::string>(d.key->ToUtf8()) : std::nullopt};
}

// Must list the same fields in the same order as the overload above. For the first row both give
// x.properties, 2, 8, kHighByte and "b", and the two tuples are equal. The part and the kind are
// left to the tests that use them.
Place PlaceOf(const Expected& e) { return {e.file, e.line, e.column, e.check, e.key}; }

// Judged by the checks of the expected findings, not by whether there are some. The row of
// kEncoding with two stray Windows-1252 bytes lists a kHighByte finding and is silent all the
// same, while an empty list makes any_of return false.
bool IsPositive(const Row& row) {
  return std::any_of(row.findings.begin(), row.findings.end(),
                     [&row](const Expected& e) { return e.check == row.check; });
}

// Tells which row failed, since the test's name has just the check and an index. For the first row
// it gives "high-byte: UTF-8 cuts a value".
std::string Trace(const Row& row) {
  return std::string(loc_tool::InfoOf(row.check).name) + ": " + row.what;
}

// One test of each kind per row, named after the row's check and its place in the table.
class FindingsRowTest : public ::testing::TestWithParam<size_t> {
 protected:
  // The parameter is an index and not a row, so gtest copies and prints a number instead of whole
  // file contents. at() throws on an index past the end, where [] would read beyond the vector.
  const Row& TheRow() const { return Table().at(GetParam()); }
};

// gtest accepts letters, digits and underscores in the name of a parameter and refuses two equal
// names. Many rows share a check, so the index is what makes the names differ: the first row gives
// high_byte_0. Adding or moving a row renumbers the ones after it, which matters to filters that
// name a single test.
std::string RowName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = loc_tool::InfoOf(Table().at(info.param).check).name;
  // Check names are written with hyphens, which are not allowed in a test name.
  std::replace(name.begin(), name.end(), '-', '_');
  return name + "_" + std::to_string(info.param);
}

// Range leaves out its end, so the indexes are 0 to size - 1 and fit TheRow(). Each index runs
// both TEST_P bodies of the class, under names such as
// Table/FindingsRowTest.GivesItsFindings/high_byte_0. New rows are taken in without a change here.
INSTANTIATE_TEST_SUITE_P(Table, FindingsRowTest, ::testing::Range<size_t>(0, Table().size()),
                         RowName);

// Compares in two steps. First the places of all findings must be the same on both sides, so
// nothing may be reported that the row does not list. Then each expected finding must have its
// part in the message of a finding at its place.
TEST_P(FindingsRowTest, GivesItsFindings) {
  const Row& row = TheRow();
  SCOPED_TRACE(Trace(row));
  const CheckReport report = CheckFiles(row.files, row.options);
  // A multiset counts equal places, where a set would merge them. If the engine gave the same
  // finding twice and the row lists it once, a set would hide the second. It also sorts both
  // sides, so the order of a row's list does not matter.
  std::multiset<Place> expected;
  for (const Expected& e : row.findings) expected.insert(PlaceOf(e));
  std::multiset<Place> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) found.insert(PlaceOf(d));
  // An EXPECT and not an ASSERT, so the messages are still compared after a difference in places
  // and one run shows both. Describe is evaluated on a failure, as gtest then streams it into the
  // output.
  EXPECT_EQ(found, expected) << Describe(report);
  for (const Expected& e : row.findings) {
    // Asks for one finding that has both the place and the part. Testing them apart would let the
    // text of one finding stand in for that of another: the kUnknownEscape row has two findings
    // for "path", at columns 8 and 13, and each must name its own letter.
    const bool told = std::any_of(
        report.diagnostics.begin(), report.diagnostics.end(), [&e](const loc_tool::Diagnostic& d) {
          return PlaceOf(d) == PlaceOf(e) && d.message.find(e.part) != std::string::npos;
        });
    // Names the place and the wording that was looked for, as the comparison of places above says
    // nothing about messages. With the report behind it, a reader can tell a changed wording from
    // a finding that was not given.
    EXPECT_TRUE(told) << "no finding at " << e.file << ":" << e.line << ":" << e.column
                      << " says \"" << e.part << "\"\n"
                      << Describe(report);
  }
}

// Every finding of a row has the severity of its check's row of the check table, or the other
// one where the row expects that: a change of a severity in the check table shows in the
// findings.
TEST_P(FindingsRowTest, FindingsHaveTheirChecksSeverity) {
  const Row& row = TheRow();
  SCOPED_TRACE(Trace(row));
  // Checks the files a second time instead of sharing the report of the other test, so either test
  // can be run alone and a failure in one does not keep the other from running.
  const CheckReport report = CheckFiles(row.files, row.options);
  // The severity is paired with the place, so two findings that had exchanged their severities
  // would not pass, as they would if severities were just counted.
  std::multiset<std::pair<Place, Severity>> expected;
  for (const Expected& e : row.findings) {
    // Looks up the check of the finding, not that of the row. The duplicate-key finding in a row
    // of kUnusedKey has to have the severity of duplicate-key.
    const Severity own = loc_tool::InfoOf(e.check).severity;
    // Swaps the two severities: kError gives kWarning, and whatever is not kError gives kError.
    // This works as an opposite for checks whose row says kError or kWarning, and a third severity
    // in the check table would need a look here.
    const Severity other = own == Severity::kError ? Severity::kWarning : Severity::kError;
    // The byte between two entries is expected as kOther, so it must have the opposite of what
    // high-byte has in the check table, while the cut values in the rows around it must have that
    // severity itself.
    expected.emplace(PlaceOf(e), e.kind == kRows ? own : other);
  }
  std::multiset<std::pair<Place, Severity>> found;
  for (const loc_tool::Diagnostic& d : report.diagnostics) found.emplace(PlaceOf(d), d.severity);
  // Fails on a finding too many or too few as well, since the places are part of the pairs. When
  // the other test of the same row fails too, its places are the first thing to look at.
  EXPECT_EQ(found, expected) << Describe(report);
}

// Whether this program holds the test SUITE.NAME.
bool IsATest(const std::string& name) {
  // gtest's own registry of this program. A name can be found here when the file that holds the
  // test is linked into the same binary, so the history tests have to be built together with this
  // table.
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  // The total counts take in suites and tests that a filter leaves out, so running the table test
  // alone still finds the tests named elsewhere. Counts of what is to run would make the answer
  // depend on the command line.
  for (int i = 0; i < tests.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      // Compares the full name, case and all. A test renamed or switched off with a DISABLED_
      // prefix no longer matches, and the check that relied on it is then shown as uncovered.
      if (std::string(suite.name()) + "." + suite.GetTestInfo(j)->name() == name) return true;
    }
  }
  return false;
}

// Every check of the check table has a positive row and a silent one in the table, or is
// covered by the tests that kElsewhere names; the rows stand in the order of the check table.
TEST(FindingsTableTest, EveryCheckHasAPositiveAndASilentRow) {
  // Starts from the check table and not from the rows, so a check added there without rows fails
  // here under its own name.
  for (const loc_tool::CheckInfo& info : loc_tool::AllChecks()) {
    SCOPED_TRACE(info.name);
    // Finds the entry that covers this check by other tests, or the end of the array when the
    // table has to cover it.
    const auto elsewhere = std::find_if(std::begin(kElsewhere), std::end(kElsewhere),
                                        [&info](const Elsewhere& e) { return e.check == info.id; });
    size_t positive = 0;
    size_t silent = 0;
    for (const Row& row : Table()) {
      // The conditional picks one of the two counters itself, not a copy of its value, so the
      // increment reaches the variable. Rows of other checks are passed over even when they list a
      // finding of this one: a row counts for the check it is about.
      if (row.check == info.id) ++(IsPositive(row) ? positive : silent);
    }
    // Two ways to be covered, and a check must use exactly one. With an entry in kElsewhere the
    // row count has to be 0 and the named tests have to exist; without one, both counters have to
    // be at least 1.
    if (elsewhere != std::end(kElsewhere)) {
      EXPECT_EQ(positive + silent, 0u) << "a check of kElsewhere has rows: remove it there";
      // The tests named stand in this program.
      std::istringstream names(elsewhere->tests);
      // std::ws drops the blank after a comma, and getline then reads up to the next comma or the
      // end. From "HistoryTest.A, HistoryTest.B" it takes HistoryTest.A and then HistoryTest.B,
      // without a blank in front. After the last name the stream is at its end, the next getline
      // fails and the loop stops.
      for (std::string name; std::getline(names >> std::ws, name, ',');) {
        // Keeps the entry honest: a name that matches no test would otherwise count as cover for
        // the check.
        EXPECT_TRUE(IsATest(name)) << name;
      }
    } else {
      // A positive row shows that the check reports its mistake.
      EXPECT_GE(positive, 1u);
      // A silent row shows that it leaves a look-alike alone. Without one, a check that reported
      // every file would still pass its positive rows.
      EXPECT_GE(silent, 1u);
    }
  }
  // Begins at 1 because each row is compared with the one before it. Neighbours are enough, as
  // rows that are in order pair by pair are in order as a whole.
  for (size_t i = 1; i < Table().size(); ++i) {
    SCOPED_TRACE(Trace(Table()[i]));
    const Row& before = Table()[i - 1];
    // Checks are compared by the value of their CheckId, so a row may stay with the check before
    // it or go on to a later one. Within one check the two flags are compared as numbers: positive
    // then silent is 1 >= 0 and passes, two of a kind pass as equals, and silent then positive is
    // 0 >= 1 and fails.
    EXPECT_TRUE(before.check < Table()[i].check ||
                (before.check == Table()[i].check && IsPositive(before) >= IsPositive(Table()[i])));
  }
}

}  // namespace
