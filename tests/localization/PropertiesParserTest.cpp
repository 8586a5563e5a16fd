// The properties parser: tables of input bytes and the key/text map they give, each row read from
// memory, from a stream that hands out one byte per refill, and from a real file.
#include <gtest/gtest.h>
#include <kqtypes/KQ_TFile.h>
#include <kqtypes/KQ_TURL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "PropertiesParser.h"
#include "TestSupport.h"
#include "TextMap.h"

namespace {

using namespace std::string_literals;
using localization::detail::ParseProperties;
using localization::detail::TextMap;

using Entries = std::map<std::u16string, std::u16string>;

using loctest::TempDir;
using loctest::Units;

Entries EntriesOf(const TextMap& map) {
  Entries entries;
  map.ForEachInOrder([&](const KQ_TString& key, const KQ_TString& text) {
    entries.emplace(Units(key), Units(text));
  });
  return entries;
}

// A stream over bytes that hands out one byte per refill and counts the refills, so that every
// ReadChar call is seen. It can be made not good, or to throw instead of giving byte `failAt`:
// a read error (KQ_EIOError), another failure of the type library, or a foreign exception.
class TestStream final : public KQ_TCharStream {
 public:
  enum class Failure { kNone, kReadError, kTypeLibrary, kOther };

  explicit TestStream(std::string bytes, Failure failure = Failure::kNone, size_t failAt = 0)
      : mBytes(std::move(bytes)), mFailure(failure), mFailAt(failAt) {}
  void MakeNotGood() { SetGood(false); }
  // ReadChar calls so far, the ones that found the end included.
  size_t Reads() const { return mReads; }

 protected:
  bool Refill() override {
    ++mReads;
    if (mFailure != Failure::kNone && mNext == mFailAt) {
      if (mFailure == Failure::kReadError) throw KQ_EIOError("cannot read: test failure");
      if (mFailure == Failure::kTypeLibrary) throw KQ_EBadCast("test failure");
      throw std::runtime_error("not a type library failure");
    }
    if (mNext == mBytes.size()) return false;
    const char* byte = mBytes.data() + mNext++;
    SetBuffer(byte, byte + 1);
    return true;
  }

 private:
  std::string mBytes;
  Failure mFailure;
  size_t mFailAt;
  size_t mNext = 0;
  size_t mReads = 0;
};

Entries ParseFile(const std::string& path) {
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString(path.c_str())), KQ_TFile::ReadOnly);
  TextMap map;
  ParseProperties(file.Stream(), map);
  return EntriesOf(map);
}

// The entries an observer is told of, each key with the text it was given last.
struct EntryRecorder : localization::detail::PropertiesObserver {
  void OnEntry(const KQ_TString& key, const KQ_TString& text,
               const localization::detail::TextPosition&) override {
    entries[Units(key)] = Units(text);
  }
  Entries entries;
};

struct Case {
  const char* what;
  std::string input;
  Entries expected;
};

// Parses the row from memory, byte by byte and from a file; all three must give the expected
// map, and the byte-by-byte read must read every byte once and then find the end once.
void ExpectRows(const std::vector<Case>& cases) {
  TempDir dir;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    KQ_TMemoryStream memory(row.input);
    TextMap fromMemory;
    ParseProperties(memory, fromMemory);
    EXPECT_EQ(EntriesOf(fromMemory), row.expected);

    // Observed, the parse fills the map alike, and the entries it reports give that map.
    KQ_TMemoryStream observedMemory(row.input);
    TextMap observed;
    EntryRecorder recorder;
    ParseProperties(observedMemory, observed, recorder);
    EXPECT_EQ(EntriesOf(observed), row.expected);
    EXPECT_EQ(recorder.entries, row.expected);

    TestStream bytes(row.input);
    TextMap byByte;
    ParseProperties(bytes, byByte);
    EXPECT_EQ(EntriesOf(byByte), row.expected);
    EXPECT_EQ(bytes.Reads(), row.input.size() + 1);

    EXPECT_EQ(ParseFile(dir.Write("row.properties", row.input)), row.expected);
  }
}

TEST(PropertiesParserTest, FormatRules) {
  ExpectRows({
      {"empty text", "", {}},
      {"blank lines only", " \n\t\r\n\r  \n", {}},
      {"comments, also indented", "# x\n! x\n\t# x\n  ! y\n", {}},
      {"a comment without line end", "# x", {}},
      {"a backslash does not continue a comment", "# x\\\na=1\n", {{u"a", u"1"}}},
      {"LF", "a=1\nb=2\n", {{u"a", u"1"}, {u"b", u"2"}}},
      {"CR LF", "a=1\r\nb=2\r\n", {{u"a", u"1"}, {u"b", u"2"}}},
      {"CR", "a=1\rb=2\r", {{u"a", u"1"}, {u"b", u"2"}}},
      {"no line end after the last entry", "a=1\nb=2", {{u"a", u"1"}, {u"b", u"2"}}},
      {"mixed line ends", "a=1\r\n\rb=2\n\r\nc=3", {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}}},
      {"the last occurrence of a key wins", "a=1\na=2\n", {{u"a", u"2"}}},
      {"indent skipped, trailing blanks kept", "  a = 1  \n", {{u"a", u"1  "}}},
      {"blank parts key and value", "a 1\n", {{u"a", u"1"}}},
      {"tab parts key and value", "a\t1\n", {{u"a", u"1"}}},
      {"colon", "a:1\n", {{u"a", u"1"}}},
      {"equals with blanks", "a = 1\n", {{u"a", u"1"}}},
      {"colon with blanks", "a : 1\n", {{u"a", u"1"}}},
      {"tabs around the separator", "a\t=\t1\n", {{u"a", u"1"}}},
      {"a second = is text", "a==1\n", {{u"a", u"=1"}}},
      {"a second = after blanks is text", "a = = 1\n", {{u"a", u"= 1"}}},
      {"= after :", "a:=1\n", {{u"a", u"=1"}}},
      {": after =", "a=:1\n", {{u"a", u":1"}}},
      {"key alone", "a\n", {{u"a", u""}}},
      {"key and blanks", "a  \n", {{u"a", u""}}},
      {"key and separator", "a=\n", {{u"a", u""}}},
      {"key, separator and blank", "a = \n", {{u"a", u""}}},
      {"empty key with =", "=1\n", {{u"", u"1"}}},
      {"empty key with :", ":1\n", {{u"", u"1"}}},
      {"empty key, empty text", "=\n", {{u"", u""}}},
      {"# in a value", "a=1 # x\n", {{u"a", u"1 # x"}}},
      {"# in a key", "a#b=1\n", {{u"a#b", u"1"}}},
      {"# and ! starting a value", "a=#1\nb=!2\n", {{u"a", u"#1"}, {u"b", u"!2"}}},
      {"form feed begins a key", "\fa=1\n", {{u"\fa", u"1"}}},
      {"continuation LF", "a=x\\\n  y\n", {{u"a", u"xy"}}},
      {"continuation CR LF", "a=x\\\r\n  y\n", {{u"a", u"xy"}}},
      {"continuation CR, then blanks", "a=x\\\r  y\n", {{u"a", u"xy"}}},
      {"continuation CR", "a=x\\\ry\n", {{u"a", u"xy"}}},
      {"continuation CR, then tab", "a=x\\\r\ty\n", {{u"a", u"xy"}}},
      {"two continuations", "a=x\\\n\t y\\\n z\n", {{u"a", u"xyz"}}},
      {"empty continuation line LF", "a=x\\\n\nb=2\n", {{u"a", u"x"}, {u"b", u"2"}}},
      {"empty continuation line CR", "a=x\\\r\rb=2\n", {{u"a", u"x"}, {u"b", u"2"}}},
      {"empty continuation line CR LF", "a=x\\\r\n\r\nb=2\n", {{u"a", u"x"}, {u"b", u"2"}}},
      {"continuation line of blanks", "a=x\\\n   \nb=2\n", {{u"a", u"x"}, {u"b", u"2"}}},
      {"# starting a continuation line", "a=x\\\n #y\n", {{u"a", u"x#y"}}},
      {"escaped blank after a continuation", "a=x\\\n \\ y\n", {{u"a", u"x y"}}},
      {"a value that starts with a continuation", "a \\\n  b\n", {{u"a", u"b"}}},
      {"a backslash ends no key line", "a\\\nb=1\n", {{u"a\\", u""}, {u"b", u"1"}}},
      {"all single-character escapes",
       "a=\\t\\n\\r\\\\\\=\\:\\#\\!\\ \\f\\q\n",
       {{u"a", u"\t\n\r\\=:#! fq"}}},
      {"escaped blanks start a value", "a=\\ \\ x\n", {{u"a", u"  x"}}},
      {"\\u, also with repeated u", "a=\\u0041\\u00e9\\uuuu00E9\n", {{u"a", u"A\u00e9\u00e9"}}},
      {"\\u above U+00FF", "a=\\u20AC\\u20ac\n", {{u"a", u"\x20AC\x20AC"}}},
      {"\\u surrogates as written", "a=\\ud83d\\ude00\\udc00\n", {{u"a", u"\xD83D\xDE00\xDC00"}}},
      {"\\u0000", "a=\\u0000\n", {{u"a", u"\0"s}}},
      {"a fifth hex digit is text", "a=\\u00410\n", {{u"a", u"A0"}}},
      {"escaped high byte", "a=\\\xE9\n", {{u"a", u"\u00e9"}}},
      {"keys take no escapes", "a\\u0041=1\n\\#b=2\n", {{u"a\\u0041", u"1"}, {u"\\#b", u"2"}}},
      {"NUL in key and value", "a\0=\0\n"s, {{u"a\0"s, u"\0"s}}},
      {"control bytes",
       "\x01\x08\x0b\x0e\x1f\x7f=\x01\x7f\x0c\n",
       {{u"\x01\x08\x0b\x0e\x1f\x7f", u"\x01\x7f\x0c"}}},
  });
}

TEST(PropertiesParserTest, EndOfTextWhereverItComes) {
  ExpectRows({
      {"in the value", "a=1", {{u"a", u"1"}}},
      {"after a backslash", "a=x\\", {{u"a", u"x\\"}}},
      {"after \\t", "a=x\\t", {{u"a", u"x\t"}}},
      {"after another escape", "a=x\\q", {{u"a", u"xq"}}},
      {"in the key", "a", {}},
      {"in the key, after an entry", "b=2\na", {{u"b", u"2"}}},
      {"among the blanks after the key", "a \t", {}},
      {"after the separator", "a=", {}},
      {"after blanks and separator", "a =", {}},
      {"after the separator of the empty key", "=", {}},
      {"among the blanks after the separator", "a= ", {{u"a", u""}}},
      {"among blanks on both sides", "a =\t ", {{u"a", u""}}},
      {"empty key, blank after the separator", "= ", {{u"", u""}}},
  });
}

// Keys and texts far longer than usual, which the parser gathers in pieces: cut by escapes, by
// the end of the text and by a text that becomes UTF-16 partway.
TEST(PropertiesParserTest, LongKeysAndTexts) {
  const std::string k(700, 'k');
  const std::string x(1000, 'x');
  const std::u16string k16(700, u'k');
  const std::u16string x16(1000, u'x');
  ExpectRows({
      {"long key and text", k + "=" + x + "\n", {{k16, x16}}},
      {"escapes between long runs",
       "a=" + x + "\\t" + x + "\\\n  " + x + "\n",
       {{u"a", x16 + u"\t" + x16 + x16}}},
      {"a long run after a UTF-16 unit", "a=\\u20AC" + x + "\n", {{u"a", u"\x20AC" + x16}}},
      {"the end of the text in a long text", "a=" + x, {{u"a", x16}}},
      {"the end of the text in a long key", "b=1\n" + k, {{u"b", u"1"}}},
      {"a high byte after a long key", k + "\xE9=1\nb=2\n", {{k16, u""}, {u"b", u"2"}}},
  });
  // Latin-1 escapes go on with the run they interrupt: units at each side of a run's 256 bytes,
  // one that fills it, and a UTF-16 unit that ends a run in its middle.
  std::vector<Case> borders;
  std::deque<std::string> names;  // the rows keep pointers to them
  for (size_t before : {254u, 255u, 256u, 257u, 511u}) {
    const std::string lead(before, 'x');
    const std::u16string lead16(before, u'x');
    auto named = [&](const char* what) {
      return names.emplace_back(std::string(what) + " of " + std::to_string(before)).c_str();
    };
    borders.push_back({named("an escaped Latin-1 unit after a run"),
                       "a=" + lead + "\\u00e9\\t" + lead + "\n",
                       {{u"a", lead16 + u"\u00E9\t" + lead16}}});
    borders.push_back({named("a UTF-16 unit between Latin-1 escapes"),
                       "a=" + lead + "\\u00e9\\u20ac\\u00fc" + lead + "\n",
                       {{u"a", lead16 + u"\u00E9\u20AC\u00FC" + lead16}}});
    borders.push_back({named("the end of the text in an escape after a run"),
                       "a=" + lead + "\\u00e",
                       {{u"a", lead16 + u'\x0E'}}});
  }
  ExpectRows(borders);
}

// The end of the text inside a continuation adds nothing; inside a \u escape it adds the unit of
// the digits read so far, U+0000 when there are none.
TEST(PropertiesParserTest, EndOfTextInsideAnEscape) {
  ExpectRows({
      {"after \\ LF", "a=x\\\n", {{u"a", u"x"}}},
      {"after \\ CR", "a=x\\\r", {{u"a", u"x"}}},
      {"after \\ CR LF", "a=x\\\r\n", {{u"a", u"x"}}},
      {"among the blanks of a continuation", "a=x\\\n  ", {{u"a", u"x"}}},
      {"among the blanks after \\ CR", "a=x\\\r \t", {{u"a", u"x"}}},
      {"after \\u", "a=x\\u", {{u"a", u"x\0"s}}},
      {"among the u's", "a=x\\uuu", {{u"a", u"x\0"s}}},
      {"after three digits", "a=x\\u00e", {{u"a", u"x\x000e"}}},
      {"after the fourth digit", "a=x\\u00e9", {{u"a", u"x\u00e9"}}},
      {"after a non-hex position", "a=x\\u4z", {{u"a", u"x\x0004z"}}},
  });
}

// A non-hex character ends the digits of a \u escape: the unit is made of the digits before it,
// and it and the rest of the four positions are taken as text, except high bytes.
TEST(PropertiesParserTest, NonHexCharacterInUnicodeEscape) {
  ExpectRows({
      {"a short escape and text", "a=\\u41 is A\n", {{u"a", u"A is A"}}},
      {"a short escape in a word", "a=caf\\u0e9 au lait\n", {{u"a", u"caf\u00e9 au lait"}}},
      {"no digit at all", "a=\\uxyzw!\n", {{u"a", u"\0xyzw!"s}}},
      {"hex digits after a non-hex one are text", "a=\\u4x41\n", {{u"a", u"\x0004x41"}}},
      {"backslash and line end in the positions are text",
       "a=\\u4\\n\nb=2\n",
       {{u"a", u"\x0004\\n\nb=2"}}},
      {"a line end as first position", "a=\\u\nb=2\nc=3\n", {{u"a", u"\0\nb=2"s}, {u"c", u"3"}}},
      {"high bytes in the positions are dropped", "a=\\u00\xC3\xA9 x\n", {{u"a", u"\0 x"s}}},
  });
}

// A high byte between entries is skipped like a blank; one that ends a comment, a key or a value
// makes the parser skip the rest of that comment or entry, continuation lines included.
TEST(PropertiesParserTest, HighBytesOutsideEscapes) {
  ExpectRows({
      {"UTF-8 in a value", "a=caf\xC3\xA9 au lait\nb=2\n", {{u"a", u"caf"}, {u"b", u"2"}}},
      {"UTF-8 in a comment", "# caf\xC3\xA9 au lait\nb=2\n", {{u"b", u"2"}}},
      {"byte-order mark", "\xEF\xBB\xBFk=1\n", {{u"k", u"1"}}},
      {"byte-order mark before a comment", "\xEF\xBB\xBF# c\na=1\n", {{u"a", u"1"}}},
      {"no-break spaces as indent", "a=1\n\xC2\xA0\xC2\xA0k=2\n", {{u"a", u"1"}, {u"k", u"2"}}},
      {"UTF-8 in a key", "cl\xC3\xA9=valeur\nb=2\n", {{u"cl", u""}, {u"b", u"2"}}},
      {"the continuation lines of the rest are skipped",
       "a=x\xC3\xA9 y\\\n  z=1\nb=2\n",
       {{u"a", u"x"}, {u"b", u"2"}}},
      {"the value after a cut key is skipped with its continuations",
       "cl\xC3\xA9 = x\\\n  z=1\nb=2\n",
       {{u"cl", u""}, {u"b", u"2"}}},
      {"a backslash in the rest of a key continues nothing",
       "cl\xC3\xA9\\\nb=2\n",
       {{u"cl", u""}, {u"b", u"2"}}},
      {"before the value", "a = \xE9x\nb=2\n", {{u"a", u""}, {u"b", u"2"}}},
      {"at the start of a continuation line", "a=x\\\n\xE9y\nb=2\n", {{u"a", u"x"}, {u"b", u"2"}}},
      {"after an escaped high byte", "a=\\\xE9\xE9x\nb=2\n", {{u"a", u"\u00e9"}, {u"b", u"2"}}},
      {"ending a key at the end of the text", "a\xE9", {{u"a", u""}}},
      {"ending a value at the end of the text", "a=1\xE9", {{u"a", u"1"}}},
      {"end of the text in the skipped rest", "a=1\xE9 \\", {{u"a", u"1"}}},
      {"only high bytes", "\x80\xFF\xC3", {}},
  });
}

// What an observer is told, each event as one line: its name, what it names and its place as
// line:column (the offset is checked against the line and column of the text itself).
class EventRecorder : public localization::detail::PropertiesObserver {
 public:
  explicit EventRecorder(const std::string& text) : mText(text) {}

  void OnEntry(const KQ_TString& key, const KQ_TString& text,
               const localization::detail::TextPosition& at) override {
    Add("entry " + loctest::Text(key) + "=" + loctest::Text(text), at);
  }
  void OnHighByte(localization::detail::HighBytePlace place,
                  const localization::detail::TextPosition& at) override {
    using localization::detail::HighBytePlace;
    Add(place == HighBytePlace::kKey     ? "high-in-key"
        : place == HighBytePlace::kValue ? "high-in-value"
                                         : "high-between",
        at);
  }
  void OnByteOrderMark() override { events.push_back("bom"); }
  void OnBadUnicodeEscape(const localization::detail::TextPosition& at) override {
    Add("bad-u", at);
  }
  void OnPlainEscape(char escaped, const localization::detail::TextPosition& at) override {
    Add(std::string("plain ") + escaped, at);
  }
  void OnKeyBackslash(const localization::detail::TextPosition& at) override {
    Add("key-backslash", at);
  }
  void OnLostEntry(const KQ_TString& key, const localization::detail::TextPosition& at) override {
    Add("lost " + loctest::Text(key), at);
  }

  std::vector<std::string> events;

 private:
  // Records the event with its line and column, after checking them against its offset.
  void Add(const std::string& what, const localization::detail::TextPosition& at) {
    int64_t line = 1;
    int64_t column = 1;
    int64_t lineStart = 0;
    for (int64_t i = 0; i < at.offset; ++i) {
      const char c = mText[static_cast<size_t>(i)];
      if (c == '\n' || (c == '\r' && mText[static_cast<size_t>(i) + 1] != '\n')) {
        ++line;
        column = 1;
        lineStart = i + 1;
      } else {
        ++column;
      }
    }
    EXPECT_EQ(line, at.line) << what;
    EXPECT_EQ(column, at.column) << what;
    EXPECT_EQ(lineStart, at.lineStart) << what;
    events.push_back(what + " " + std::to_string(at.line) + ":" + std::to_string(at.column));
  }

  std::string mText;
};

// The observer learns every entry at the place of its key, and the places where the text does
// something an author may not expect; the map is the same as without it.
TEST(PropertiesParserTest, ObserverIsToldWhereThingsAre) {
  struct EventCase {
    const char* what;
    std::string input;
    std::vector<std::string> events;
  };
  const EventCase cases[] = {
      {"entries on LF, CR LF and CR lines",
       "a=1\n  b = 2\r\n\rc:3\rd",
       {"entry a=1 1:1", "entry b=2 2:3", "entry c=3 4:1", "lost d 5:1"}},
      {"an empty key stands at its separator", "x=1\n =2\n", {"entry x=1 1:1", "entry =2 2:2"}},
      {"a continuation moves on to the next lines",
       "a=x\\\n  y\\\r\n z\nb=2\n",
       {"entry a=xyz 1:1", "entry b=2 4:1"}},
      {"comments report nothing, high bytes in them neither",
       "# caf\xC3\xA9 \\\n! x\\q\nk=v\n",
       {"entry k=v 3:1"}},
      {"byte-order mark", "\xEF\xBB\xBFk=1\n", {"bom", "entry k=1 1:4"}},
      {"byte-order mark and a no-break space",
       "\xEF\xBB\xBF\xC2\xA0k=1\n",
       {"bom", "high-between 1:4", "entry k=1 1:6"}},
      {"the start of a byte-order mark that does not go on",
       "\xEF\xBB\xC3\xA9k=1\n",
       {"high-between 1:1", "entry k=1 1:5"}},
      {"one event per run between entries",
       "a=1\n\xC2\xA0\xC2\xA0 \xC2\xA0k=2\n",
       {"entry a=1 1:1", "high-between 2:1", "high-between 2:6", "entry k=2 2:8"}},
      {"a high byte ends a value",
       "a=caf\xC3\xA9 \\u00e9\\q\nb=2\n",
       {"high-in-value 1:6", "entry a=caf 1:1", "entry b=2 2:1"}},
      {"a high byte ends a key", "cl\xC3\xA9=v\\q\n", {"high-in-key 1:3", "entry cl= 1:1"}},
      {"a high byte before the value", "a = \xE9x\n", {"high-in-value 1:5", "entry a= 1:1"}},
      {"an escaped high byte is a plain escape",
       "a=\\\xE9x\n",
       {"plain \xE9 1:3", "entry a=\xC3\xA9x 1:1"}},
      {"plain escapes, not t n r u or continuations",
       "a=\\t\\n\\r\\u0041\\\\\\=\\f\\q\\ \\1\n",
       {"plain \\ 1:15", "plain = 1:17", "plain f 1:19", "plain q 1:21", "plain   1:23",
        "plain 1 1:25", "entry a=\t\n\rA\\=fq 1 1:1"}},
      {"bad \\u escapes, at their backslash; a line end in the digits is text",
       "a=x\\u00e\nb=\\uuu12G4 \\u12345\n",
       {"bad-u 1:4", "bad-u 2:3",
        "entry a=x\x0E\nb=\x12G4 \xE1\x88\xB4"
        "5 1:1"}},
      {"a \\u escape with hex digits only", "a=\\uuuu00E9\n", {"entry a=\xC3\xA9 1:1"}},
      {"the end of the text inside a \\u escape", "a=x\\u00", {"bad-u 1:4", "entry a=x 1:1"}},
      {"the end of the text after four digits", "a=\\u0041", {"entry a=A 1:1"}},
      {"backslashes in a key, each one",
       "a\\:b=c\nd\\\\e\n",
       {"key-backslash 1:2", "entry a\\=b=c 1:1", "key-backslash 2:2", "key-backslash 2:3",
        "entry d\\\\e= 2:1"}},
      {"key alone at the end is lost", "a=1\nb", {"entry a=1 1:1", "lost b 2:1"}},
      {"key and blanks at the end are lost", "b \t", {"lost b 1:1"}},
      {"key and separator at the end are lost", "  b =", {"lost b 1:3"}},
      {"the empty key at the end is lost", "=", {"lost  1:1"}},
      {"a blank after the separator stores the key", "b= ", {"entry b= 1:1"}},
      {"a key cut by a high byte at the end is stored",
       "b\xE9",
       {"high-in-key 1:2", "entry b= 1:1"}},
  };
  for (const EventCase& row : cases) {
    SCOPED_TRACE(row.what);
    EventRecorder recorder(row.input);
    KQ_TMemoryStream stream(row.input);
    TextMap map;
    ParseProperties(stream, map, recorder);
    EXPECT_EQ(recorder.events, row.events);

    KQ_TMemoryStream again(row.input);
    TextMap unobserved;
    ParseProperties(again, unobserved);
    EXPECT_EQ(EntriesOf(map), EntriesOf(unobserved));
  }
}

// A text made on the fly, never held whole: `head`, then `blanks` spaces, then `tail`.
class BlankRunStream final : public KQ_TCharStream {
 public:
  BlankRunStream(std::string head, int64_t blanks, std::string tail)
      : mHead(std::move(head)), mBlanks(blanks), mTail(std::move(tail)), mSpaces(1 << 16, ' ') {
    SetBuffer(mHead.data(), mHead.data() + mHead.size());
  }

 protected:
  bool Refill() override {
    if (mBlanks > 0) {
      const auto count =
          static_cast<size_t>(std::min<int64_t>(mBlanks, static_cast<int64_t>(mSpaces.size())));
      mBlanks -= static_cast<int64_t>(count);
      SetBuffer(mSpaces.data(), mSpaces.data() + count);
      return true;
    }
    if (mTailGiven) return false;
    mTailGiven = true;
    SetBuffer(mTail.data(), mTail.data() + mTail.size());
    return true;
  }

 private:
  std::string mHead;
  int64_t mBlanks;
  std::string mTail;
  std::string mSpaces;
  bool mTailGiven = false;
};

// Where each entry's key stands.
struct PlaceRecorder : localization::detail::PropertiesObserver {
  void OnEntry(const KQ_TString& key, const KQ_TString&,
               const localization::detail::TextPosition& at) override {
    places.emplace_back(loctest::Text(key), at);
  }
  std::vector<std::pair<std::string, localization::detail::TextPosition>> places;
};

// A line longer than a 32-bit count: the column of an entry after 2^31 + 5 blanks is counted
// exactly, and its line's start is the offset of the line's first byte.
TEST(PropertiesParserTest, ColumnsBeyondThirtyTwoBits) {
  const int64_t blanks = (int64_t{1} << 31) + 5;
  BlankRunStream stream("a=1\n", blanks, "k=v\nz=2\n");
  TextMap map;
  PlaceRecorder recorder;
  ParseProperties(stream, map, recorder);
  ASSERT_EQ(recorder.places.size(), 3u);
  const localization::detail::TextPosition& k = recorder.places[1].second;
  EXPECT_EQ(recorder.places[1].first, "k");
  EXPECT_EQ(k.offset, 4 + blanks);
  EXPECT_EQ(k.line, 2);
  EXPECT_EQ(k.column, blanks + 1);
  EXPECT_EQ(k.lineStart, 4);
  const localization::detail::TextPosition& z = recorder.places[2].second;
  EXPECT_EQ(z.line, 3);
  EXPECT_EQ(z.column, 1);
  EXPECT_EQ(z.lineStart, 4 + blanks + 4);
  EXPECT_EQ(EntriesOf(map), (Entries{{u"a", u"1"}, {u"k", u"v"}, {u"z", u"2"}}));
}

TEST(PropertiesParserTest, StreamNotGoodIsNotRead) {
  TestStream stream("a=1\n");
  stream.MakeNotGood();
  TextMap map;
  map.Set(KQ_TString("b"), KQ_TString("2"));
  ParseProperties(stream, map);
  EXPECT_EQ(stream.Reads(), 0u);
  EXPECT_EQ(EntriesOf(map), (Entries{{u"b", u"2"}}));
}

TEST(PropertiesParserTest, EntriesAddToWhatTheMapHeld) {
  KQ_TMemoryStream stream("a=new\nc=3\n");
  TextMap map;
  map.Set(KQ_TString("a"), KQ_TString("old"));
  map.Set(KQ_TString("b"), KQ_TString("kept"));
  ParseProperties(stream, map);
  EXPECT_EQ(EntriesOf(map), (Entries{{u"a", u"new"}, {u"b", u"kept"}, {u"c", u"3"}}));
}

// A read error passes to the caller, so that a file cut short by a failing read is not taken for
// a whole one; any other failure of the type library ends the parse quietly. Either way the
// entries stored before stay in the map and the entry under way is dropped, where the end of the
// text at the same place would have stored it.
TEST(PropertiesParserTest, StreamFailureKeepsTheEntriesStoredBefore) {
  struct FailureCase {
    const char* what;
    std::string input;
    size_t failAt;
    Entries expected;
  };
  const FailureCase cases[] = {
      {"at the start", "a=1\n", 0, {}},
      {"in a value", "a=1\nb=2\n", 6, {{u"a", u"1"}}},
      {"where the end would store the value", "a=1\nb=2", 7, {{u"a", u"1"}}},
      {"after a backslash", "a=1\nb=2\\", 8, {{u"a", u"1"}}},
      {"among blanks after the separator", "a=1\nb= ", 7, {{u"a", u"1"}}},
      {"inside a \\u escape", "a=1\nb=\\u00", 10, {{u"a", u"1"}}},
      {"after the line end", "a=1\nb=2\n", 8, {{u"a", u"1"}, {u"b", u"2"}}},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.what);
    TestStream failing(row.input, TestStream::Failure::kReadError, row.failAt);
    TextMap read;
    EXPECT_THROW(ParseProperties(failing, read), KQ_EIOError);
    EXPECT_EQ(EntriesOf(read), row.expected);
    EXPECT_EQ(failing.Reads(), row.failAt + 1);

    TestStream quiet(row.input, TestStream::Failure::kTypeLibrary, row.failAt);
    TextMap map;
    ParseProperties(quiet, map);
    EXPECT_EQ(EntriesOf(map), row.expected);
    EXPECT_EQ(quiet.Reads(), row.failAt + 1);
  }

  // A file whose read fails: reading /proc/self/mem at offset 0 (an unmapped address) gives EIO.
  TextMap map;
  KQ_TFile mem(KQ_TURL::LocalToURL(KQ_TString("/proc/self/mem")), KQ_TFile::ReadOnly);
  EXPECT_THROW(ParseProperties(mem.Stream(), map), KQ_EIOError);
  EXPECT_TRUE(map.Empty());
}

TEST(PropertiesParserTest, OtherExceptionsReachTheCaller) {
  TestStream stream("a=1\nb=2\n", TestStream::Failure::kOther, 6);
  TextMap map;
  EXPECT_THROW(ParseProperties(stream, map), std::runtime_error);
  EXPECT_EQ(EntriesOf(map), (Entries{{u"a", u"1"}}));
}

// A file larger than the file stream's block, so that refills fall inside keys, values and
// escapes; the expected map is built beside the text.
TEST(PropertiesParserTest, LargeFileAcrossBlocks) {
  std::string text;
  Entries expected;
  for (int i = 0; i < 30000; ++i) {
    std::string key = "module" + std::to_string(i % 7) + ".key" + std::to_string(i);
    std::u16string key16(key.begin(), key.end());
    std::string n = std::to_string(i);
    std::u16string n16(n.begin(), n.end());
    switch (i % 5) {
      case 0:
        text += key + "=plain text " + n + "\n";
        expected[key16] = u"plain text " + n16;
        break;
      case 1:
        text += key + " : tab\\there " + n + "\r\n";
        expected[key16] = u"tab\there " + n16;
        break;
      case 2:
        text += key + "=caf\\u00e9 \\u20AC" + n + "\r";
        expected[key16] = u"caf\u00e9 \x20AC" + n16;
        break;
      case 3:
        text += key + "=first \\\n    second " + n + "\n# comment " + n + "\n";
        expected[key16] = u"first second " + n16;
        break;
      default:
        text += "\n  " + key + "\t" + n + "  \n";
        expected[key16] = n16 + u"  ";
        break;
    }
  }
  ASSERT_GT(text.size(), 3u * 256 * 1024);
  TempDir dir;
  EXPECT_EQ(ParseFile(dir.Write("large.properties", text)), expected);
}

}  // namespace
