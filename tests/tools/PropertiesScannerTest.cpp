// The properties scanner of loc escape and unescape, in-process: the regions it finds, checked
// against the library's parser where the two must agree, and the places it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/PropertiesScanner.h"

namespace {

using loc_tool::Region;
using loc_tool::ScanProperties;

// The segments of a text as "L", "C", "K" or "T" and the bytes they cover.
std::vector<std::string> Regions(const std::string& text) {
  std::vector<std::string> regions;
  for (const loc_tool::Segment& segment : ScanProperties(text)) {
    const char* tag = segment.region == Region::kLayout    ? "L:"
                      : segment.region == Region::kComment ? "C:"
                      : segment.region == Region::kKey     ? "K:"
                                                           : "T:";
    regions.push_back(tag + text.substr(segment.begin, segment.end - segment.begin));
  }
  return regions;
}

TEST(PropertiesScannerTest, RegionsFollowTheParsersRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> regions;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"an entry", "k = v\n", {"K:k", "L: = ", "T:v", "L:\n"}},
      {"no separator", "k v", {"K:k", "L: ", "T:v"}},
      {"colon, tabs, leading blanks", "  k\t:\tv", {"L:  ", "K:k", "L:\t:\t", "T:v"}},
      {"comments", "# c\n! d\r\nk=v", {"C:# c", "L:\n", "C:! d", "L:\r\n", "K:k", "L:=", "T:v"}},
      {"a key alone", "k\n", {"K:k", "L:\n"}},
      {"a continuation by LF",
       "k=a\\\nb\nl=c",
       {"K:k", "L:=", "T:a\\\nb", "L:\n", "K:l", "L:=", "T:c"}},
      {"a continuation by CR LF", "k=a\\\r\nb", {"K:k", "L:=", "T:a\\\r\nb"}},
      {"an escaped backslash before a line end",
       "k=a\\\\\nl",
       {"K:k", "L:=", "T:a\\\\", "L:\n", "K:l"}},
      {"a backslash at the end", "k=a\\", {"K:k", "L:=", "T:a\\"}},
      {"bytes of UTF-8 stay in their region",
       "k\xC3\xA9=\xC3\xA9",
       {"K:k\xC3\xA9", "L:=", "T:\xC3\xA9"}},
      // After "\u" and its extra u's the parser takes four positions, whatever they hold.
      {"a full \\u escape", "k=\\u00e9\nl", {"K:k", "L:=", "T:\\u00e9", "L:\n", "K:l"}},
      {"a line end in the positions of a short \\u",
       "k=\\u00e\nl=x\nm",
       {"K:k", "L:=", "T:\\u00e\nl=x", "L:\n", "K:m"}},
      {"a CR in the fourth position, then LF ends the text",
       "k=\\u00e\r\nl",
       {"K:k", "L:=", "T:\\u00e\r", "L:\n", "K:l"}},
      {"extra u, then a line end in the first position",
       "k=\\uu\nlmn\no",
       {"K:k", "L:=", "T:\\uu\nlmn", "L:\n", "K:o"}},
      {"a short \\u cut by the end", "k=\\u0", {"K:k", "L:=", "T:\\u0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Regions(c.text), c.regions);
  }
}

TEST(PropertiesScannerTest, SegmentsCoverTheTextInOrder) {
  const std::string text = "# c\n  k = a\\\n b \\u00e\nx\r\n\xEF\xBB\xBFz:\t\\";
  size_t next = 0;
  for (const loc_tool::Segment& segment : ScanProperties(text)) {
    EXPECT_EQ(segment.begin, next);
    EXPECT_LT(segment.begin, segment.end);
    next = segment.end;
  }
  EXPECT_EQ(next, text.size());
}

// Lines end at LF, CR LF and CR; columns count bytes from 1.
TEST(PropertiesScannerTest, LineAndByteColumnOfAnOffset) {
  struct Case {
    std::string text;
    size_t offset;
    size_t line;
    size_t column;
  };
  const Case cases[] = {
      {"abc", 0, 1, 1},
      {"abc", 2, 1, 3},
      {"a\nb", 2, 2, 1},
      {"a\r\nb", 3, 2, 1},
      {"a\r\nb", 2, 1, 3},  // the LF of a CR LF is on the line the CR ends
      {"a\rb", 2, 2, 1},
      {"\n\n\nx", 3, 4, 1},
      {"\xC3\xA9x", 2, 1, 3},  // after "é": two bytes further
      {"k = \xC3\xA9\xC3\xA9!", 8, 1, 9},
      {"\xE6\x97\xA5x", 3, 1, 4},      // a three-byte character
      {"\xF0\x9F\x98\x80x", 4, 1, 5},  // a four-byte character
      {"\xEF\xBB\xBFk", 3, 1, 4},      // a byte-order mark counts its bytes
      {"ab", 5, 1, 3},                 // past the end: at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.offset));
    size_t line = 0;
    size_t column = 0;
    loc_tool::LineAndColumn(c.text, c.offset, line, column);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(loc_tool::LocationOf(c.text, c.offset),
              std::to_string(c.line) + ":" + std::to_string(c.column) + ": ");
  }
}

TEST(PropertiesScannerTest, CheckUtf8NamesTheFirstBadByte) {
  struct Case {
    std::string text;
    std::string error;  // empty for valid UTF-8
  };
  const Case cases[] = {
      {"", ""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80\n", ""},
      {"\xC3\xA9\xFF", "1:3: invalid UTF-8 (byte 0xff)"},
      {"a\n\xC3\xA9\xC3\xA9\x80", "2:5: invalid UTF-8 (byte 0x80)"},
      {"\xC3", "1:1: invalid UTF-8 (byte 0xc3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(loc_tool::CheckUtf8(c.text, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
