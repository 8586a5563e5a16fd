// KQ_TString from and to the standard library's UTF-8 strings, and its comparison with UTF-8
// text from both sides.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <cstring>
#include <string>
#include <string_view>

#include "Units.h"

namespace {

TEST(StringConversionTest, StandardStringsDecodeAsUtf8) {
  struct Row {
    const char* name;
    KQ_TString made;
    KQ_TString expected;
  };
  const std::string text = "caf\xC3\xA9";
  const char withZero[] = {'a', '\0', 'b'};
  const char16_t unitsWithZero[] = {u'a', u'\0', u'b'};
  const Row rows[] = {
      {"std::string", KQ_TString(text), KQ_TString(u"caf\u00E9", 4)},
      {"std::string_view", KQ_TString(std::string_view(text)), KQ_TString(u"caf\u00E9", 4)},
      {"implicit std::string", [&text]() -> KQ_TString { return text; }(),
       KQ_TString(u"caf\u00E9", 4)},
      // Every byte of the view, a zero byte included, not up to the zero as const char* reads.
      {"zero byte kept", KQ_TString(std::string_view(withZero, 3)), KQ_TString(unitsWithZero, 3)},
      {"empty view", KQ_TString(std::string_view()), KQ_TString()},
      {"a view into a longer text", KQ_TString(std::string_view("abcdef").substr(1, 3)),
       KQ_TString("bcd")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.made, row.expected);
    EXPECT_EQ(row.made.Length(), row.expected.Length());
  }
}

TEST(StringConversionTest, ToUtf8GivesTheWholeTextBack) {
  struct Row {
    const char* name;
    std::u16string units;
    std::string utf8;
  };
  const Row rows[] = {
      {"empty", u"", ""},
      {"ASCII", u"plain text", "plain text"},
      {"Latin-1, one byte a unit in storage", u"caf\u00E9", "caf\xC3\xA9"},
      {"UTF-16 storage", u"\u2603 \u65E5\u672C", "\xE2\x98\x83 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"a surrogate pair is one character", u"\U0001F600!", "\xF0\x9F\x98\x80!"},
      {"a lone surrogate becomes U+FFFD", std::u16string(u"a") + char16_t(0xD800) + u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a zero inside is kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"a zero inside wide text", std::u16string(u"\u2603\0\u2603", 3),
       std::string("\xE2\x98\x83\0\xE2\x98\x83", 7)},
      {"longer than the inline storage", std::u16string(100, u'\u00E9'),
       [] {
         std::string out;
         for (int i = 0; i < 100; ++i) out += "\xC3\xA9";
         return out;
       }()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const KQ_TString s = loctest::FromUnits(row.units);
    const std::string utf8 = s.ToUtf8();
    EXPECT_EQ(utf8, row.utf8);
    // CharData() encodes alike, up to a zero that ends it as a C string.
    EXPECT_EQ(std::string(s.CharData()), row.utf8.substr(0, std::strlen(row.utf8.c_str())));
    // The std::string constructor reads it back, but where a lone surrogate was replaced.
    if (row.units.find(char16_t(0xD800)) == std::u16string::npos) {
      EXPECT_EQ(loctest::Units(KQ_TString(utf8)), row.units);
    }
  }
}

TEST(StringConversionTest, ComparesWithUtf8TextFromBothSides) {
  const KQ_TString s("caf\xC3\xA9");
  EXPECT_TRUE(s == "caf\xC3\xA9");
  EXPECT_TRUE("caf\xC3\xA9" == s);
  EXPECT_FALSE("cafe" == s);
  EXPECT_TRUE("cafe" != s);
  EXPECT_FALSE("caf\xC3\xA9" != s);
  EXPECT_TRUE("" == KQ_TString());
}

}  // namespace
