// TextMap: the key/text map checked against an ordered std::map of UTF-16 strings.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextMap.h"

namespace {

using localization::detail::TextMap;

using loctest::Units;
KQ_TString Str(const std::u16string& u) { return loctest::FromUnits(u); }

std::vector<std::pair<std::u16string, std::u16string>> Entries(const TextMap& map) {
  std::vector<std::pair<std::u16string, std::u16string>> entries;
  map.ForEachInOrder([&](const KQ_TString& key, const KQ_TString& text) {
    entries.emplace_back(Units(key), Units(text));
  });
  return entries;
}

TEST(TextMapTest, AgreesWithAnOrderedMapOfUtf16Strings) {
  std::mt19937 random(7);
  const std::vector<char16_t> alphabet = {u'a',      u'b',      u'.',      u'\0',  u'\u00E9',
                                          u'\u00FF', u'\u0100', u'\u65E5', 0xD800, 0xFFFF};
  auto randomText = [&](size_t maxLength) {
    std::u16string s(random() % (maxLength + 1), u'a');
    for (auto& c : s) c = alphabet[random() % alphabet.size()];
    return s;
  };
  TextMap map;
  std::map<std::u16string, std::u16string> reference;
  for (int i = 0; i < 5000; ++i) {
    std::u16string key = randomText(4);
    std::u16string text = randomText(i % 3 == 0 ? 40 : 6);  // texts that grow and shrink
    map.Set(Str(key), Str(text));
    reference[key] = text;
  }
  EXPECT_EQ(map.Size(), reference.size());
  EXPECT_EQ(Entries(map), (std::vector<std::pair<std::u16string, std::u16string>>(
                              reference.begin(), reference.end())));
  for (const auto& [key, text] : reference) {
    KQ_TString found;
    ASSERT_TRUE(map.Find(Str(key), found));
    EXPECT_EQ(Units(found), text);
  }
  KQ_TString untouched("keep");
  EXPECT_FALSE(map.Find(Str(u"absent key"), untouched));
  EXPECT_EQ(Units(untouched), u"keep");
}

TEST(TextMapTest, LargeTextsAndCopiesAcrossStorageBlocks) {
  // Texts from a few bytes to beyond a storage block, replaced by longer and shorter ones; a
  // copy and a merge into an empty map hold the same entries.
  TextMap map;
  std::map<std::u16string, std::u16string> reference;
  for (int i = 0; i < 300; ++i) {
    std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                         std::u16string(static_cast<size_t>(i / 26), u'x');
    size_t length = i % 50 == 0 ? (size_t{3} << 20) + static_cast<size_t>(i) : 100u * i;
    std::u16string text(length, static_cast<char16_t>(i % 3 == 0 ? u'\u20AC' : u'e'));
    map.Set(Str(key), Str(text));
    reference[key] = text;
  }
  map.Set(Str(u"ka"), Str(u"short again"));
  reference[u"ka"] = u"short again";
  TextMap copy(map);
  TextMap merged;
  merged.Merge(map);
  const std::vector<std::pair<std::u16string, std::u16string>> expected(reference.begin(),
                                                                        reference.end());
  EXPECT_EQ(Entries(map), expected);
  EXPECT_EQ(Entries(copy), expected);
  EXPECT_EQ(Entries(merged), expected);
  copy.Set(Str(u"new"), Str(u"after the copy"));  // a copy goes on growing on its own
  KQ_TString text;
  EXPECT_TRUE(copy.Find(Str(u"new"), text));
  EXPECT_FALSE(map.Find(Str(u"new"), text));
}

TEST(TextMapTest, MergeReplacesSharedKeysAndKeepsTheRest) {
  TextMap first;
  first.Set("a", "1");
  first.Set("b", "2");
  TextMap second;
  second.Set("b", "two");
  second.Set("c", "3");
  first.Merge(second);
  EXPECT_EQ(Entries(first), (std::vector<std::pair<std::u16string, std::u16string>>{
                                {u"a", u"1"}, {u"b", u"two"}, {u"c", u"3"}}));
  TextMap empty;
  empty.Merge(first);  // into an empty map
  EXPECT_EQ(Entries(empty), Entries(first));
  first.Merge(TextMap());
  EXPECT_EQ(first.Size(), 3u);

  // The empty key and the empty text are entries like any other.
  TextMap map;
  map.Set("", "");
  KQ_TString text("x");
  EXPECT_TRUE(map.Find("", text));
  EXPECT_EQ(Units(text), u"");
  EXPECT_EQ(map.Size(), 1u);
}

}  // namespace
