// escape and unescape of properties text, in-process: what each does to a text, the two
// round-trip guarantees checked against the library's own parser, and the errors that name the
// place (LINE:COLUMN, the column in bytes from 1).
#include <gtest/gtest.h>
#include <kqtypes/KQ_TFile.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "Units.h"
#include "text/PropertiesEscapes.h"

namespace {

using loc_tool::EscapeProperties;
using loc_tool::UnescapeProperties;
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// A text that a conversion turns into another, named for the trace.
struct Conversion {
  const char* name;
  std::string in;
  std::string out;
};

using Convert = bool (*)(const std::string&, std::string&, std::string&);

// escape with the case of hex digits that the file's own escapes use.
bool Escape(const std::string& in, std::string& out, std::string& error) {
  return loc_tool::EscapeProperties(in, out, error);
}

// Each conversion succeeds and gives its `out`.
template <size_t N>
void ExpectConversions(Convert convert, const Conversion (&cases)[N]) {
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    std::string error;
    EXPECT_TRUE(convert(c.in, out, error)) << error;
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(error, "");
  }
}

// The result of a conversion that must succeed.
std::string Converted(Convert convert, const std::string& in) {
  std::string out;
  std::string error;
  EXPECT_TRUE(convert(in, out, error)) << error;
  return out;
}

// The entries of `content` as the library's parser reads them, in key order.
Entries EntriesOf(const std::string& content) {
  KQ_TMemoryStream stream(content);
  localization::detail::TextMap map;
  localization::detail::ParseProperties(stream, map);
  Entries entries;
  map.ForEachInOrder([&entries](const KQ_TString& key, const KQ_TString& text) {
    entries.emplace_back(loctest::Units(key), loctest::Units(text));
  });
  return entries;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(PropertiesEscapesTest, EscapeTurnsCharactersOfTextsAndCommentsIntoEscapes) {
  const Conversion cases[] = {
      {"text", "k = caf\xC3\xA9\n", "k = caf\\u00e9\n"},
      {"above U+FFFF", "k = \xF0\x9F\x98\x80!\n", "k = \\ud83d\\ude00!\n"},
      {"three-byte", "k=\xE6\x97\xA5\xE6\x9C\xAC", "k=\\u65e5\\u672c"},
      {"byte-order mark dropped", "\xEF\xBB\xBFk = \xC3\xA9\n", "k = \\u00e9\n"},
      {"U+FEFF elsewhere", "k = a\xEF\xBB\xBF\n", "k = a\\ufeff\n"},
      {"CR LF kept", "a = \xC3\xA9\r\nb = 2\r\n", "a = \\u00e9\r\nb = 2\r\n"},
      {"CR kept", "a = \xC3\xA9\rb = 2\r", "a = \\u00e9\rb = 2\r"},
      {"comments", "# \xC3\xA9t\xC3\xA9\n! \xC3\xA9\nk=v\n", "# \\u00e9t\\u00e9\n! \\u00e9\nk=v\n"},
      {"an escape already there", "k = \\u00e9 \xC3\xA9 \\n\\t\\\\\n",
       "k = \\u00e9 \\u00e9 \\n\\t\\\\\n"},
      {"a needless backslash", "k = \\\xC3\xA9 \\\\\xC3\xA9\n", "k = \\u00e9 \\\\\\u00e9\n"},
      {"a continuation line", "k = a\\\n  \xC3\xA9\nl = \xC3\xA9\n",
       "k = a\\\n  \\u00e9\nl = \\u00e9\n"},
      {"a CR LF continuation", "k = a\\\r\n\xC3\xA9\r\n", "k = a\\\r\n\\u00e9\r\n"},
      {"blanks and separators", "  k\t:\t\xC3\xA0 \n", "  k\t:\t\\u00e0 \n"},
      {"no-break space first", "k =\xC2\xA0x\n", "k =\\u00a0x\n"},
      {"ASCII untouched", "a\\u0041=1\n\\#a=\\u0000\n\f=x", "a\\u0041=1\n\\#a=\\u0000\n\f=x"},
      {"empty", "", ""},
      // The parser takes the four positions after "\u" whatever they hold: a line end among them
      // belongs to the text, and so does the line after it.
      {"a line end inside a short \\u", "k = \\u00e\n\xC3\xA9 = x\n", "k = \\u00e\n\\u00e9 = x\n"},
      {"a backslash inside a short \\u", "k = x\\u00e\\\xC3\xA9\n", "k = x\\u00e\\\\u00e9\n"},
  };
  ExpectConversions(Escape, cases);
}

TEST(PropertiesEscapesTest, UnescapeBringsBackWhatEscapeCanTurnBackExactly) {
  const Conversion cases[] = {
      {"text", "k = caf\\u00e9\n", "k = caf\xC3\xA9\n"},
      {"upper-case digits and extra u", "k = \\u00E9\\uuu00e9\n", "k = \xC3\xA9\xC3\xA9\n"},
      {"a surrogate pair", "k = \\ud83d\\ude00\n", "k = \xF0\x9F\x98\x80\n"},
      {"no-break space", "k = \\u00a0\n", "k = \xC2\xA0\n"},
      {"comments", "# caf\\u00e9\n! \\u00e9\n", "# caf\xC3\xA9\n! \xC3\xA9\n"},
      {"a comment reads no escapes", "# \\\\u00e9\n", "# \\\xC3\xA9\n"},
      {"an escaped backslash", "k = \\\\u00e9\n", "k = \\\\u00e9\n"},
      {"controls stay", "k = \\u0000\\u0009\\u000a\\u001f\\u007f\\u0085\\u009f\n",
       "k = \\u0000\\u0009\\u000a\\u001f\\u007f\\u0085\\u009f\n"},
      {"ASCII stays", "k = \\u0041\\u0020\n", "k = \\u0041\\u0020\n"},
      {"lone surrogates stay", "k = \\ud800x\\udc00\\ud83d\n", "k = \\ud800x\\udc00\\ud83d\n"},
      {"the byte-order mark stays", "k = \\ufeff\n", "k = \\ufeff\n"},
      {"keys stay", "k\\u00e9 = \\u00e9\n", "k\\u00e9 = \xC3\xA9\n"},
      {"short or not hex", "k = \\u00e\\u00g9\\u\n", "k = \\u00e\\u00g9\\u\n"},
      {"CR LF kept", "a = \\u00e9\r\nb = 2\r\n", "a = \xC3\xA9\r\nb = 2\r\n"},
      {"UTF-8 already there", "k = \xC3\xA9\n", "k = \xC3\xA9\n"},
      // A short \u takes four positions as the parser does: the backslash in the fourth is text,
      // and what follows it is no escape.
      {"a backslash in the positions of a short \\u", "k = x\\u00e\\u00E9\n",
       "k = x\\u00e\\u00E9\n"},
      {"a short \\u after extra u", "k = \\uu0\\\\u00e9\n", "k = \\uu0\\\\u00e9\n"},
      {"a line end in the positions of a short \\u", "k = \\u00e\n\\u00e9 = x\n",
       "k = \\u00e\n\xC3\xA9 = x\n"},
      {"a short \\u in a comment", "# x\\u00e\\u00e9\n", "# x\\u00e\xC3\xA9\n"},
  };
  ExpectConversions(UnescapeProperties, cases);
}

TEST(PropertiesEscapesTest, UnescapeOfEscapeGivesTheUtf8TextBack) {
  // Valid UTF-8 without \u escapes of its own; the byte-order mark is dropped on the way.
  const std::string files[] = {
      "# Fran\xC3\xA7"
      "ais\napp.title = D\xC3\xA9monstration\nfile = \xC2\xAB\xC2\xA0{0}\xC2\xA0\xC2\xBB\n",
      "\xEF\xBB\xBFk = \xF0\x9F\x98\x80\xF0\x90\x8D\x88\r\nl:\xE6\x97\xA5\xE6\x9C\xAC\r\n",
      "k = a\\\n   \xC3\xA9\\\r\n\xC3\xB1\nempty=\n\n\n  ! "
      "\xC3\xA9\\\nx\\ty=\\n\xC3\xBF\xEF\xBF\xBD",
      "k=\xE2\x80\x8F\xE2\x80\xAE\xEF\xB7\x90\xF4\x8F\xBF\xBF\n",  // marks, non-characters
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string escaped = Converted(Escape, file);
    EXPECT_TRUE(IsAscii(escaped));
    const std::string withoutMark = file.rfind("\xEF\xBB\xBF", 0) == 0 ? file.substr(3) : file;
    EXPECT_EQ(Converted(UnescapeProperties, escaped), withoutMark);
  }
}

TEST(PropertiesEscapesTest, EscapeOfUnescapeKeepsTheEntriesOfAnAsciiText) {
  const std::string files[] = {
      "a = caf\\u00e9 \\ud83d\\ude00 \\ud800 \\udc00x \\u0000 \\u0085 \\ufeff\n",
      "# \\u00e9 \\\\u00e9\nk\\u00e9 = \\\\u00e9 \\\\\\u00e9 \\uuuu00e9\n",
      "a = x\\\n  \\u00e9\\\r\n\\u00a0\nb:\\u00a0\\u0020\\u00a0\r\n",
      "a=\\u00e9\\u0",  // an unfinished escape at the end
      "=\\u00e9\n:\\u00e9\n\\u00e9\n",
      // Short \u escapes: the parser reads their four positions as text after the first that is
      // no hex digit, escapes and line ends included.
      "k = x\\u00e\\u00E9\n",
      "k = \\u0\\u00e9\\u00e9\n",
      "k = \\u00e\n\\u00e9 = x\nl = \\u00\\\n\\u00e9\n",
      "k = \\u00e\r\n\\u00E9=\\u00e9\r\n",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string again = Converted(Escape, Converted(UnescapeProperties, file));
    EXPECT_TRUE(IsAscii(again));
    EXPECT_EQ(EntriesOf(again), EntriesOf(file));
  }
}

TEST(PropertiesEscapesTest, EscapedTextsReadAsTheEditorShowedThem) {
  // What the parser reads from the escaped text is the UTF-16 of what the UTF-8 text shows.
  const std::string escaped =
      Converted(Escape, "a = caf\xC3\xA9\nb = \xF0\x9F\x98\x80\nc = \\\xC3\xA9\n# \xC3\xA9\n");
  const Entries expected = {{u"a", u"caf\u00e9"}, {u"b", u"\xd83d\xde00"}, {u"c", u"\u00e9"}};
  EXPECT_EQ(EntriesOf(escaped), expected);
}

// Columns count bytes from 1, as loc check counts them: a character outside ASCII before the
// place counts as many columns as its UTF-8 bytes, and so does a byte-order mark.
TEST(PropertiesEscapesTest, BadInputIsNamedByLineAndByteColumn) {
  struct Case {
    Convert convert;
    std::string content;
    std::string error;
  };
  // What escape adds to an invalid UTF-8 message: the encoding the file seems to be in.
  const std::string k1252 =
      "; the file looks like windows-1252 text: read it with --from-encoding windows-1252";
  const std::string kOther = "; for a file in another encoding, name it with --from-encoding";
  const Case cases[] = {
      {Escape, "a = 1\nb = x\xFFy\n", "2:6: invalid UTF-8 (byte 0xff)" + k1252},
      {Escape, "a = \xC3\xA9\xC3\n", "1:7: invalid UTF-8 (byte 0xc3)" + kOther},      // truncated
      {Escape, "# \x80\n", "1:3: invalid UTF-8 (byte 0x80)" + k1252},                 // stray
      {Escape, "a = \xC0\x80\n", "1:5: invalid UTF-8 (byte 0xc0)" + k1252},           // overlong
      {Escape, "a = \xED\xA0\x80\n", "1:5: invalid UTF-8 (byte 0xed)" + k1252},       // surrogate
      {Escape, "a = \xF4\x90\x80\x80\n", "1:5: invalid UTF-8 (byte 0xf4)" + kOther},  // > U+10FFFF
      {Escape, "a=1\r\n\r\n\xC3\xA9\xC3\xA9=\xFE", "3:6: invalid UTF-8 (byte 0xfe)" + kOther},
      {Escape,
       "\xEF\xBB\xBF"
       "a = \xFF\n",
       "1:8: invalid UTF-8 (byte 0xff)" + kOther},
      {UnescapeProperties, "a\rb = \xE6\x97\n", "2:5: invalid UTF-8 (byte 0xe6)"},
      {UnescapeProperties, "# \xC3\xA9 \xFF\n", "1:6: invalid UTF-8 (byte 0xff)"},
      {Escape, "a = 1\n  cl\xC3\xA9 = key\n",
       "2:3: key \"cl\xC3\xA9\" holds a character outside ASCII, and keys take no escapes"},
      {Escape, "\xC2\xA0 = x\n",
       "1:1: key \"\xC2\xA0\" holds a character outside ASCII, and keys take no escapes"},
      {Escape, "a = \xC3\xA9\n\xC3\xA9 = x\n",
       "2:1: key \"\xC3\xA9\" holds a character outside ASCII, and keys take no escapes"},
      {Escape, "\xEF\xBB\xBF\xC3\xA9 = x\n",
       "1:4: key \"\xC3\xA9\" holds a character outside ASCII, and keys take no escapes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string out;
    std::string error;
    EXPECT_FALSE(c.convert(c.content, out, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
