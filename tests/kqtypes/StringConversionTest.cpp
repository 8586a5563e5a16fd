// KQ_TString from the standard library's UTF-8 strings, and its comparison with UTF-8 text from
// both sides.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <string>
#include <string_view>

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
