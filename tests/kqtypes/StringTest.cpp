// KQ_TString: UTF-8 and UTF-16 conversions, storage forms, order and concurrent readers.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Units.h"

namespace {

using loctest::Units;

// UTF-16 units as the storage bytes of a wide string.
const char* BytesOf(const char16_t* units) { return reinterpret_cast<const char*>(units); }
const char* BytesOf(const std::u16string& u) { return BytesOf(u.data()); }

// Each row is checked in both directions: the bytes are decoded into units, and the units are
// encoded again by CharData. The third column is separate because input that is not valid UTF-8
// does not come back unchanged. In "caf\xE9" the last byte has no continuation bytes, so it
// becomes U+00E9, which is encoded as C3 A9.
TEST(StringTest, DecodesUtf8AndEncodesItBack) {
  struct Case {
    const char* utf8;
    std::u16string units;
    const char* back;  // CharData of the result
  } cases[] = {
      {"", u"", ""},
      {"abc", u"abc", "abc"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       u"Gr\u00FC\u00DFe",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // beyond U+FFFF: a pair
      // Bytes outside a valid sequence become U+00XX (and so come back as two-byte UTF-8).
      {"caf\xE9", u"caf\u00E9", "caf\xC3\xA9"},
      {"\xC0\xAF", u"\u00C0\u00AF", "\xC3\x80\xC2\xAF"},                    // overlong
      {"\xED\xA0\x80", u"\u00ED\u00A0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80"},  // encoded surrogate
      {"\xE6\x97", u"\u00E6\u0097", "\xC3\xA6\xC2\x97"},                    // cut sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    KQ_TString s(c.utf8);
    EXPECT_EQ(Units(s), c.units);
    // Length counts UTF-16 units, not bytes or characters: the four bytes F0 9F 98 80 give a
    // length of 2.
    EXPECT_EQ(s.Length(), static_cast<int32_t>(c.units.size()));
    EXPECT_STREQ(s.CharData(), c.back);
    // The wide form must end in a zero unit just past Length(), so that it can be read as a
    // terminated string.
    EXPECT_EQ(s.WideData()[s.Length()], u'\0');
    // The same text built from units must equal the decoded one, including rows whose bytes were
    // not valid UTF-8.
    EXPECT_EQ(KQ_TString(c.units.data(), static_cast<int32_t>(c.units.size())), s);
  }
}

// The length argument counts bytes for char text and units for char16_t text, and -1 means up to
// the terminating NUL. With an explicit length a zero inside the text is an ordinary unit.
TEST(StringTest, LengthArgumentAndUnitsKeepEverything) {
  EXPECT_EQ(Units(KQ_TString("abc", 2)), u"ab");
  EXPECT_EQ(Units(KQ_TString("abc", -1)), u"abc");
  EXPECT_EQ(Units(KQ_TString("a\0b", 3)), std::u16string(u"a\0b", 3));
  // The array has no terminator and holds a zero in the middle, so the length 4 has to be passed.
  // The unpaired surrogate must stay in the units as it is and is replaced only when the text is
  // encoded.
  const char16_t lone[] = {u'x', 0xD800, 0, u'y'};
  KQ_TString s(lone, 4);
  EXPECT_EQ(Units(s), std::u16string(lone, 4));
  EXPECT_STREQ(s.CharData(), "x\xEF\xBF\xBD");  // lone surrogate as U+FFFD, cut at the U+0000
  std::ostringstream out;
  s.Print(out);
  // The six bytes are one for x, three for U+FFFD, one for the NUL and one for y. The explicit
  // size keeps std::string from stopping at the NUL.
  EXPECT_EQ(out.str(), std::string("x\xEF\xBF\xBD\0y", 6));  // Print writes the whole text
}

// The string starts with 8-bit units and must widen at the first unit above 0xFF without changing
// what is already there. AppendChar takes its byte as one Latin-1 unit, while AppendCString
// decodes UTF-8, so the same byte values can give different text through the two calls.
TEST(StringTest, AppendingBuildsTheSameTextAsConstruction) {
  KQ_TString s;
  s.AppendChar('a');
  s.AppendChar(static_cast<char>(0xE9));  // Latin-1 byte: U+00E9
  EXPECT_FALSE(s.IsWide());
  s.AppendUnit(u'\u20AC');
  EXPECT_TRUE(s.IsWide());
  // The string is wide by now, so the byte has to be zero-extended. Where char is signed, a plain
  // conversion to char16_t would turn 0xFF into U+FFFF instead of U+00FF.
  s.AppendChar(static_cast<char>(0xFF));
  // The bytes C3 BC are decoded together into the single unit U+00FC.
  s.AppendCString("\xC3\xBC!");
  s.Append(KQ_TString("z"));
  EXPECT_EQ(Units(s), u"a\u00E9\u20AC\u00FF\u00FC!z");
  EXPECT_EQ(s, KQ_TString("a\xC3\xA9\xE2\x82\xAC\xC3\xBF\xC3\xBC!z"));

  // Truncating away the wide unit returns to the canonical Latin-1 form: equal texts compare
  // equal whatever way they were built.
  s.Truncate(2);
  EXPECT_FALSE(s.IsWide());
  EXPECT_EQ(s, KQ_TString("a\xC3\xA9"));
  // A length beyond the end leaves the text alone: the string has 2 units, so Truncate(5) neither
  // pads nor fails.
  s.Truncate(5);
  EXPECT_EQ(s.Length(), 2);
  s.Truncate(0);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s, KQ_TString::sEmpty);
  EXPECT_STREQ(s.CharData(), "");
}

// Both forms are read before the string changes, so a form kept from the old text would show up in
// the checks after AppendChar. The copy and the moved-to string must likewise give their own text,
// whatever happens to the string they came from.
TEST(StringTest, DerivedFormsFollowChanges) {
  KQ_TString s("\xC3\xA9");
  EXPECT_STREQ(s.CharData(), "\xC3\xA9");
  EXPECT_EQ(s.WideData()[0], u'\u00E9');
  s.AppendChar('x');
  EXPECT_STREQ(s.CharData(), "\xC3\xA9x");
  EXPECT_EQ(Units(s), u"\u00E9x");
  KQ_TString copy = s;
  // Replacing the text of s must not reach the copy taken just before.
  s.Assign(KQ_TString("other"));
  EXPECT_STREQ(copy.CharData(), "\xC3\xA9x");
  EXPECT_STREQ(s.CharData(), "other");
  KQ_TString moved = std::move(copy);
  EXPECT_STREQ(moved.CharData(), "\xC3\xA9x");
}

TEST(StringTest, OrderIsLexicographicOverUtf16Units) {
  // Reference: std::u16string compares code units the same way.
  using namespace std::string_literals;  // u"a\0"s keeps its NUL
  // The list mixes texts that fit in 8 bits with wide ones, so pairs with different storage are
  // compared too. U+00FF against U+0100 shows why the order must go by whole units: in
  // little-endian memory U+0100 is the bytes 00 01, and a bytewise comparison would put it first.
  std::vector<std::u16string> texts = {u"",       u"a",      u"ab",     u"b",       u"\u00E9",
                                       u"\u00FF", u"\u0100", u"\u20AC", u"a\u20AC", u"\xD800",
                                       u"\xFFFF", u"\uE000", u"Z",      u"a\0"s,    u"key.1"};
  // Running over all ordered pairs checks each comparison in both directions, and also each text
  // against an equal one.
  for (const auto& x : texts) {
    for (const auto& y : texts) {
      // The size is passed because one text ends in a NUL that belongs to it.
      KQ_TString a(x.data(), static_cast<int32_t>(x.size()));
      KQ_TString b(y.data(), static_cast<int32_t>(y.size()));
      SCOPED_TRACE(std::string(a.CharData()) + " vs " + b.CharData());
      EXPECT_EQ(a < b, x < y);
      EXPECT_EQ(a == b, x == y);
      EXPECT_EQ(a != b, x != y);
      // Against UTF-8 text, as against the string made from it.
      std::string utf8 = b.CharData();
      // The char text can differ from b, so the expected result comes from this string and not
      // from y. For "a\0" the C string ends after a, and the lone U+D800 is encoded as U+FFFD.
      KQ_TString fromUtf8(utf8.c_str());
      EXPECT_EQ(a.Compare(utf8.c_str()), a.Compare(fromUtf8));
      EXPECT_EQ(a < utf8.c_str(), a < fromUtf8);
      // Here the char text is the left operand, which needs its own overload of the operator.
      EXPECT_EQ(utf8.c_str() < a, fromUtf8 < a);
    }
  }
  EXPECT_TRUE(KQ_TString("en_US") != "fr_FR");
  EXPECT_FALSE(KQ_TString("en_US") != "en_US");
}

// Changes whose argument is read from the string being changed (its storage, its derived
// forms, or the string itself): the result is as if the argument had been copied first.
TEST(StringTest, ChangesThatReadTheStringItself) {
  auto latin1 = [](size_t n) {  // Latin-1 text of n units, not all ASCII
    std::u16string u;
    for (size_t i = 0; i < n; ++i)
      u.push_back(i % 5 == 0 ? u'\u00E9' : static_cast<char16_t>(u'a' + i % 26));
    return u;
  };
  const std::u16string wide = u"a\u20ACb\u65E5c";
  struct Case {
    const char* name;
    std::u16string start;
    // A plain function pointer is enough because the lambdas capture nothing; they reach the
    // string through the parameter alone.
    void (*change)(KQ_TString&);
    std::u16string expected;
  } cases[] = {
      {"append itself, inline to heap", latin1(40), [](KQ_TString& s) { s.Append(s); },
       latin1(40) + latin1(40)},
      {"append itself, heap to a larger block", latin1(64), [](KQ_TString& s) { s.Append(s); },
       latin1(64) + latin1(64)},
      {"append itself, UTF-16", wide, [](KQ_TString& s) { s.Append(s); }, wide + wide},
      {"append own 8-bit text", latin1(70), [](KQ_TString& s) { s.AppendCString(s.CharData()); },
       latin1(70) + latin1(70)},
      {"append own unit from the UTF-16 form", latin1(3),
       [](KQ_TString& s) { s.AppendUnit(s.WideData()[1]); }, latin1(3) + u'b'},
      {"append own unit, UTF-16", wide, [](KQ_TString& s) { s.AppendUnit(s.WideData()[1]); },
       wide + u'\u20AC'},
      {"assign own suffix, Latin-1", latin1(10),
       [](KQ_TString& s) { s.AssignStorage(false, s.StorageBytes() + 2, s.StorageSize() - 2); },
       latin1(10).substr(2)},
      {"assign own suffix, UTF-16", wide,
       [](KQ_TString& s) { s.AssignStorage(true, s.StorageBytes() + 2, s.StorageSize() - 2); },
       wide.substr(1)},
      {"assign own storage, Latin-1", latin1(100),
       [](KQ_TString& s) { s.AssignStorage(false, s.StorageBytes(), s.StorageSize()); },
       latin1(100)},
      {"assign own storage, UTF-16", wide,
       [](KQ_TString& s) { s.AssignStorage(true, s.StorageBytes(), s.StorageSize()); }, wide},
      {"assign own UTF-16 form", latin1(10),
       [](KQ_TString& s) {
         // Ten units make 20 bytes of UTF-16. The source is the derived form of the very string
         // that is being replaced, so it has to stay readable until its units have been taken
         // over.
         s.AssignStorage(true, BytesOf(s.WideData()), s.Length() * sizeof(char16_t));
       },
       latin1(10)},
      {"assign own 8-bit form as Latin-1", u"\u00E9ab",
       [](KQ_TString& s) { s.AssignStorage(false, s.CharData(), std::strlen(s.CharData())); },
       u"\u00C3\u00A9ab"},
      {"assign itself", wide, [](KQ_TString& s) { s.Assign(s); }, wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KQ_TString s(c.start.data(), static_cast<int32_t>(c.start.size()));
    c.change(s);
    EXPECT_EQ(Units(s), c.expected);
    // Equality with a freshly built string also covers the storage that the change left behind,
    // which comparing units alone would not.
    EXPECT_EQ(s, KQ_TString(c.expected.data(), static_cast<int32_t>(c.expected.size())));
  }
}

// Storage is canonical whatever built or changed the text: Latin-1 exactly when every unit fits
// in 8 bits. Equal texts then have equal storage, which hashing containers rely on, and compare
// equal by == as by Compare.
TEST(StringTest, EveryWayOfBuildingEndsInCanonicalForm) {
  // Static storage lets the captureless lambdas below use these texts, which is what allows them
  // to convert to function pointers.
  static const std::u16string ab = u"ab";
  static const std::u16string mixed = u"\u00E9\u20AC";
  struct Case {
    const char* name;
    KQ_TString (*build)();
    std::u16string expected;
  } cases[] = {
      {"from UTF-16 storage of Latin-1 text",
       [] { return KQ_TString::FromStorage(true, BytesOf(ab), 2 * ab.size()); }, u"ab"},
      {"from UTF-16 storage of wide text",
       [] { return KQ_TString::FromStorage(true, BytesOf(mixed), 2 * mixed.size()); }, mixed},
      {"from Latin-1 storage", [] { return KQ_TString::FromStorage(false, "a\xE9", 2); },
       u"a\u00E9"},
      {"UTF-16 storage assigned to a Latin-1 string",
       [] {
         KQ_TString s("xyz");
         s.AssignStorage(true, BytesOf(ab), 2 * ab.size());
         return s;
       },
       u"ab"},
      {"UTF-16 storage assigned to a wide string",
       [] {
         KQ_TString s(mixed.data(), 2);
         s.AssignStorage(true, BytesOf(ab), 2 * ab.size());
         return s;
       },
       u"ab"},
      {"Latin-1 storage assigned to a wide string",
       [] {
         KQ_TString s(mixed.data(), 2);
         s.AssignStorage(false, "ab", 2);
         return s;
       },
       u"ab"},
      {"own UTF-16 suffix that fits in 8 bits",
       [] {
         KQ_TString s(u"\u20ACab", 3);
         // The offset of 2 bytes skips the euro sign and the 4 bytes are a and b. The source lies
         // inside the string's own wide storage, and the result must still end up narrow.
         s.AssignStorage(true, s.StorageBytes() + 2, 4);
         return s;
       },
       u"ab"},
      {"units that fit in 8 bits", [] { return KQ_TString(u"a\u00FF", 2); }, u"a\u00FF"},
      {"wide unit truncated away",
       [] {
         KQ_TString s(u"ab\u20AC", 3);
         s.Truncate(2);
         return s;
       },
       u"ab"},
      {"Latin-1 appended to wide",
       [] {
         KQ_TString s(u"\u20AC", 1);
         s.Append(KQ_TString("ab"));
         return s;
       },
       u"\u20ACab"},
      {"units appended one by one",
       [] {
         KQ_TString s;
         for (char16_t u : ab) s.AppendUnit(u);
         return s;
       },
       u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KQ_TString s = c.build();
    const KQ_TString reference(c.expected.data(), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(Units(s), c.expected);
    // The expected form is worked out from the units, so a row cannot state a form that
    // contradicts its text.
    EXPECT_EQ(s.IsWide(), std::any_of(c.expected.begin(), c.expected.end(),
                                      [](char16_t u) { return u > 0xFF; }));
    EXPECT_TRUE(s == reference);
    EXPECT_TRUE(s == reference.CharData());
    EXPECT_EQ(s.Compare(reference), 0);
    // The sizes are passed because UTF-16 storage contains zero bytes: the letter a takes two
    // bytes, one of them zero, and a C-string comparison would stop there.
    EXPECT_EQ(std::string(s.StorageBytes(), s.StorageSize()),
              std::string(reference.StorageBytes(), reference.StorageSize()));
  }
}

// The null pointer is the empty text, whatever the storage of the string compared with it.
TEST(StringTest, NullTextComparesAsEmpty) {
  // A typed variable makes the calls below pick the overloads for char text.
  const char* null = nullptr;
  struct Case {
    KQ_TString s;
    // The exact result of Compare, not just its sign: 0 for the empty string and 1 for each of the
    // others.
    int expected;
  } cases[] = {
      {KQ_TString(), 0},
      {KQ_TString("a"), 1},
      {KQ_TString("\xC3\xA9"), 1},
      {KQ_TString(u"\u20AC", 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s.CharData());
    EXPECT_EQ(c.s.Compare(null), c.expected);
    EXPECT_EQ(c.s.Compare(null), c.s.Compare(KQ_TString::sEmpty));
    EXPECT_EQ(c.s == null, c.expected == 0);
    EXPECT_EQ(null<c.s, c.expected> 0);
    // No text sorts before the empty one, so this holds for the empty string as well.
    EXPECT_FALSE(c.s < null);
  }
}

// The main thread reads neither form before the readers start, so the first calls to CharData and
// WideData on the shared object can happen at the same time. The euro sign makes the storage wide,
// which means the UTF-8 text has to be derived from it.
TEST(StringTest, ConcurrentReadersOfOneConstString) {
  const KQ_TString s(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC");
  std::vector<std::thread> readers;
  // Sized before any thread starts, so the elements do not move and each thread writes only its
  // own.
  std::vector<std::string> seen(8);
  for (int t = 0; t < 8; ++t) {
    // The index is captured by value because the loop variable goes on changing. The string and
    // the vector can be captured by reference since both outlive the joins below.
    readers.emplace_back([&s, &seen, t] {
      for (int i = 0; i < 1000; ++i) {
        seen[t] = s.CharData();
        if (s.WideData()[0] != u'G') seen[t] = "wrong";
      }
    });
  }
  // Joining first makes the writes of the readers visible here; reading the results earlier would
  // be a data race.
  for (auto& r : readers) r.join();
  for (const auto& text : seen)
    EXPECT_EQ(text,
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
}

TEST(StringTest, IsPackableAndPrintable) {
  KQ_TAny v;
  v.SetObject(KQ_TString("x"));
  EXPECT_STREQ(v.ClassObject().Name(), "KQ_TString");
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TString, v), KQ_TString("x"));
  std::ostringstream out;
  KQ_TString(
      "Gr\xC3\xBC\xC3\x9F"
      "e")
      .Print(out);
  EXPECT_EQ(out.str(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
}

// operator<< writes the UTF-8 bytes of the whole text, a U+0000 inside included, and gives back
// the stream, whether the text is ASCII, Latin-1 or wide.
TEST(StringTest, StreamOutputGivesTheUtf8Bytes) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    // The literals in the rows carry the s suffix, which keeps a zero inside the text; a plain
    // literal would be cut there on conversion.
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {"ASCII", u"a\0b"s, "a\0b"s},
      {"Latin-1", u"Gr\u00FC\0\u00DF"s, "Gr\xC3\xBC\0\xC3\x9F"s},
      {"wide", u"\u65E5\0\u672C"s, "\xE6\x97\xA5\0\xE6\x9C\xAC"s},
      {"beyond U+FFFF", u"\0\xD83D\xDE00"s, "\0\xF0\x9F\x98\x80"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KQ_TString text(c.units.data(), static_cast<int32_t>(c.units.size()));
    std::ostringstream out;
    // Writing on after the first string works only if the operator returns the stream, and the
    // second copy shows that the first output left the text unchanged.
    out << text << '|' << text;
    EXPECT_EQ(out.str(), c.utf8 + "|" + c.utf8);
  }
}

}  // namespace

namespace {

// Short texts live inside the string object, longer ones on the heap: both sides of that line
// copy, move, grow and shrink alike.
TEST(StringTest, InlineAndHeapStorageBehaveAlike) {
  // The text grows by one unit per round up to 200, so the change from inline to heap storage is
  // crossed wherever it lies, without the test knowing the limit.
  std::string reference;
  KQ_TString s;
  for (int i = 0; i < 200; ++i) {
    char c = static_cast<char>('a' + i % 26);
    reference.push_back(c);
    s.AppendChar(c);
    KQ_TString copy(s);
    KQ_TString moved(std::move(copy));
    KQ_TString assigned;
    // This has to come before the move assignment below, which takes the text out of moved.
    assigned = moved;
    // Starting from a non-empty string checks that the move replaces the old text.
    KQ_TString moveAssigned("x");
    moveAssigned = std::move(moved);
    // ASSERT stops at the first length that fails instead of repeating the failure for the longer
    // ones; the printed i is that length minus one.
    ASSERT_STREQ(assigned.CharData(), reference.c_str()) << i;
    ASSERT_STREQ(moveAssigned.CharData(), reference.c_str()) << i;
    ASSERT_EQ(assigned, s);
  }
  // Shrinking from 200 units to 10 and then appending 200 gives 210, so the text crosses between
  // short and long again.
  s.Truncate(10);
  EXPECT_STREQ(s.CharData(), reference.substr(0, 10).c_str());
  s.Append(KQ_TString(reference.c_str()));
  EXPECT_EQ(std::string(s.CharData()), reference.substr(0, 10) + reference);
}

}  // namespace
