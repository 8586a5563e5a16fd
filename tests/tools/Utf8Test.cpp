// The UTF-8 decoder and encoder and the \u escapes of the loc tool, in-process, checked against
// ICU's conversions.
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>

#include "text/Utf8.h"

namespace {

// `c` in UTF-8 by ICU.
std::string IcuUtf8(char32_t c) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

TEST(Utf8Test, EncodingAndDecodingAgreeWithIcu) {
  for (const char32_t c : {0x00, 0x41, 0x7F, 0x80, 0xE9, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFEFF,
                           0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    std::string encoded;
    loc_tool::AppendUtf8(encoded, c);
    EXPECT_EQ(encoded, IcuUtf8(c));
    const std::string text = encoded + "x";
    size_t pos = 0;
    char32_t decoded = 0;
    ASSERT_TRUE(loc_tool::DecodeUtf8(text, pos, decoded));
    EXPECT_EQ(decoded, c);
    EXPECT_EQ(pos, encoded.size());
  }
}

TEST(Utf8Test, InvalidSequencesAreRefusedInPlace) {
  const std::string cases[] = {
      "\x80",              // a stray continuation byte
      "\xBF",              // another
      "\xC0\x80",          // overlong, two bytes
      "\xC1\xBF",          // overlong, two bytes
      "\xE0\x80\x80",      // overlong, three bytes
      "\xE0\x9F\xBF",      // overlong, three bytes
      "\xF0\x80\x80\x80",  // overlong, four bytes
      "\xF0\x8F\xBF\xBF",  // overlong, four bytes
      "\xED\xA0\x80",      // an encoded high surrogate
      "\xED\xBF\xBF",      // an encoded low surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // no lead byte
      "\xFF",              // no lead byte
      "\xC3",              // truncated at the end
      "\xC3x",             // a continuation missing
      "\xE6\x97",          // truncated
      "\xF0\x9F\x98",      // truncated
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    size_t pos = 0;
    char32_t c = 0;
    EXPECT_FALSE(loc_tool::DecodeUtf8(text, pos, c));
    EXPECT_EQ(pos, 0u);
  }
}

TEST(Utf8Test, EscapesOfUnitsAndCharacters) {
  struct Case {
    char32_t c;
    std::string escape;
  };
  const Case cases[] = {
      {0x00, "\\u0000"},           {0x41, "\\u0041"},
      {0xE9, "\\u00e9"},           {0xFEFF, "\\ufeff"},
      {0xFFFF, "\\uffff"},         {0x10000, "\\ud800\\udc00"},
      {0x1F600, "\\ud83d\\ude00"}, {0x10FFFF, "\\udbff\\udfff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    std::string out = "x";
    loc_tool::AppendCharEscape(out, c.c);
    EXPECT_EQ(out, "x" + c.escape);
  }
  std::string unit;
  loc_tool::AppendUnitEscape(unit, u'\xDC00');
  EXPECT_EQ(unit, "\\udc00");
}

}  // namespace
