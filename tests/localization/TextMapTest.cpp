// TextMap: the key/text map checked against an ordered std::map of UTF-16 strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TextMap.h"
#include "TranslationTable.h"

namespace {

using localization::detail::TextMap;
using localization::detail::TranslationTable;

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

// A map holds storage in proportion to what it holds, however it was built: a small table of a
// locale takes a few hundred bytes, not a block of a mebibyte, and a large one stays within a
// small factor of its records (header, key and text each).
TEST(TextMapTest, StorageGrowsWithWhatItHolds) {
  // `count` entries "prefix<i>" -> a text of `length` letters.
  auto entries = [](const char* prefix, int count, size_t length) {
    TextMap map;
    for (int i = 0; i < count; ++i) {
      map.Set(KQ_TString((prefix + std::to_string(i)).c_str()),
              KQ_TString(std::string(length, 'x').c_str()));
    }
    return map;
  };
  struct Case {
    const char* what;
    std::function<TextMap()> build;
  } cases[] = {
      {"entries set one by one, as the parser does", [&] { return entries("k", 8, 20); }},
      {"a file merged into an empty table, then a second file",
       [&] {
         TextMap table;
         table.Merge(entries("app", 3, 20));
         table.Merge(entries("db", 5, 20));
         return table;
       }},
      {"a copy that goes on growing",
       [&] {
         const TextMap original = entries("a", 4, 20);
         TextMap copy(original);
         copy.Set("b", "more");
         return copy;
       }},
      {"texts replaced by longer ones",
       [&] {
         TextMap map = entries("k", 6, 4);
         map.Merge(entries("k", 6, 40));
         return map;
       }},
      {"a large table, file after file",
       [&] {
         TextMap table;
         for (int file = 0; file < 20; ++file) {
           table.Merge(entries(("f" + std::to_string(file) + ".").c_str(), 2000, 48));
         }
         return table;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextMap map = c.build();
    size_t records = 0;
    map.ForEachInOrder([&](const KQ_TString& key, const KQ_TString& text) {
      records += 16 + key.StorageSize() + text.StorageSize();
    });
    // The index: a power of two of slots, at least 16, at most half full.
    const size_t index = std::max<size_t>(16, 4 * map.Size()) * sizeof(uint64_t);
    EXPECT_LE(map.MemoryUsage(), 2 * records + index + 512)
        << map.MemoryUsage() << " bytes for " << records << " bytes of records";
  }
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

// A key is found whatever storage form it was given in: a key built from UTF-16 storage of text
// that fits in 8 bits is the same key as its Latin-1 form, both ways round.
TEST(TextMapTest, KeysBuiltFromEitherStorageFormAreOneKey) {
  const std::u16string units = u"app.\u00E9";
  const KQ_TString fromWide = KQ_TString::FromStorage(
      true, reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
  TextMap map;
  map.Set(Str(units), "latin");
  KQ_TString text;
  EXPECT_TRUE(map.Find(fromWide, text));
  EXPECT_EQ(Units(text), u"latin");
  map.Set(fromWide, "replaced");
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_TRUE(map.Find(Str(units), text));
  EXPECT_EQ(Units(text), u"replaced");
}

// The table's search by the name ICU gives: exact names only, names beyond ASCII too, and a copy
// or an assignment searched in its own maps.
TEST(TranslationTableTest, FindsTheMapOfExactlyTheNameGiven) {
  TranslationTable table;
  auto fill = [&table](const KQ_TString& locale, const char* text) {
    TextMap texts;
    texts.Set("k", text);
    table.MapFor(locale).Merge(texts);
  };
  fill("en_US", "en_US");
  fill("en", "en");
  fill(Str(u"x\u00e9"), "latin");  // held as Latin-1, searched with its UTF-8 name
  fill(Str(u"x\u20ac"), "wide");
  fill("de_DE@collation=phonebook", "long");
  auto textIn = [&table](const char* name) -> std::string {
    const TextMap* texts = table.Find(name);
    if (texts == nullptr) return "none";
    KQ_TString text;
    return texts->Find("k", text) ? text.CharData() : "no key";
  };
  const std::pair<const char*, const char*> rows[] = {
      {"en_US", "en_US"},
      {"en", "en"},
      {"en_U", "none"},
      {"en_US_X", "none"},
      {"", "none"},
      {"x\xc3\xa9", "latin"},
      {"x\xe2\x82\xac", "wide"},
      {"x\xc3\xa8", "none"},
      {"de_DE@collation=phonebook", "long"},
      {"de_DE@collation=phonebooK", "none"},
  };
  for (const auto& [name, expected] : rows) EXPECT_EQ(textIn(name), expected) << name;

  // A map added later leaves the earlier ones where they were.
  const TextMap* before = table.Find("en_US");
  for (int i = 0; i < 50; ++i) fill(("zz_" + std::to_string(i)).c_str(), "more");
  EXPECT_EQ(table.Find("en_US"), before);
  EXPECT_EQ(textIn("zz_49"), "more");

  TranslationTable copy(table);
  EXPECT_NE(copy.Find("en_US"), table.Find("en_US"));
  TranslationTable assigned;
  assigned = copy;
  EXPECT_NE(assigned.Find("zz_7"), copy.Find("zz_7"));
  ASSERT_NE(assigned.Find("x\xc3\xa9"), nullptr);
  KQ_TString text;
  EXPECT_TRUE(assigned.Find("en_US")->Find("k", text));
  EXPECT_EQ(text, "en_US");
  EXPECT_EQ(assigned.Existing("en"), assigned.Find("en"));
  EXPECT_EQ(assigned.Existing("fr"), nullptr);
}

}  // namespace
