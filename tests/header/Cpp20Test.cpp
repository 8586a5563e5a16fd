// The C++20 side of KQ_TString and of the generated accessors: char8_t text, and the header and
// the argument helper compiled as C++20.
#include <gtest/gtest.h>
#include <loc_texts/hosts.h>
#include <localization/Arguments.h>

#include <string>
#include <string_view>

namespace {

#if !defined(__cpp_char8_t) || !defined(__cpp_lib_char8_t)
TEST(Cpp20Test, Char8Text) { GTEST_SKIP() << "the compiler gives no char8_t"; }
#else
TEST(Cpp20Test, Char8Text) {
  const KQ_TString expected(u"caf\u00E9", 4);
  EXPECT_EQ(KQ_TString(u8"caf\u00E9"), expected);
  EXPECT_EQ(KQ_TString(std::u8string_view(u8"caf\u00E9")), expected);
  const KQ_TString fromLiteral = u8"caf\u00E9";  // implicit, like a const char* literal
  EXPECT_EQ(fromLiteral, expected);
  // An array is read up to its first zero, or whole when it holds none.
  const char8_t noZero[] = {u8'a', u8'b'};
  EXPECT_EQ(KQ_TString(noZero), "ab");
  const char8_t earlyZero[] = {u8'a', u8'\0', u8'b', u8'\0'};
  EXPECT_EQ(KQ_TString(earlyZero), "a");
  // C++20 rewrites comparisons; both sides still give one answer.
  EXPECT_TRUE("caf\xC3\xA9" == expected);
  EXPECT_TRUE(expected == "caf\xC3\xA9");
  EXPECT_FALSE(expected != "caf\xC3\xA9");
}

TEST(Cpp20Test, ArgumentsTakeChar8Strings) {
  const KQ_TArray array = localization::Arguments(std::u8string(u8"x"), std::u8string_view(u8"y"));
  ASSERT_EQ(array.Count(), 2);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TString, array.At(1)), "y");
  EXPECT_EQ(loc_texts::hosts::keys::menu_open_file, "menu.open-file");
}
#endif

}  // namespace
