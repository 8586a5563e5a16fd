// TextMap: the key/text map checked against an ordered std::map of UTF-16 strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FormerHashFlood.h"
#include "TestSupport.h"
#include "TextMap.h"
#include "TranslationTable.h"

namespace {

using localization::detail::HashSeed;
using localization::detail::SipHash;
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

// The key's text as a Reader of the map finds it, with the hash under the reader's seed: the
// second way of each lookup, which must agree with Find.
bool ReaderFind(const TextMap& map, const KQ_TString& key, KQ_TString& text) {
  const TextMap::Reader reader(map);
  TextMap::Found found{};
  const uint64_t hash = reader.HashOfStored(key.StorageBytes(), key.StorageSize());
  if (!reader.FindStored(key.StorageBytes(), key.StorageSize(), key.IsWide(), hash, found)) {
    return false;
  }
  text = KQ_TString::FromStorage(found.textWide, found.text, found.textBytes);
  return true;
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
    KQ_TString read;
    ASSERT_TRUE(ReaderFind(map, Str(key), read));
    EXPECT_EQ(Units(read), text);
  }
  KQ_TString untouched("keep");
  EXPECT_FALSE(map.Find(Str(u"absent key"), untouched));
  EXPECT_EQ(Units(untouched), u"keep");
  EXPECT_FALSE(ReaderFind(map, Str(u"absent key"), untouched));
  EXPECT_FALSE(ReaderFind(TextMap(), Str(u"a"), untouched)) << "a map without an index";
}

TEST(TextMapTest, LargeTextsAndCopiesAcrossStorageBlocks) {
  // Texts from a few bytes to beyond a storage block, replaced by longer and shorter ones; a
  // copy and a merge into an empty map hold the same entries.
  TextMap map;
  std::map<std::u16string, std::u16string> reference;
  for (int i = 0; i < 300; ++i) {
    std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                         std::u16string(static_cast<size_t>(i / 26), u'x');
    size_t length =
        i % 50 == 0 ? (size_t{3} << 20) + static_cast<size_t>(i) : 100 * static_cast<size_t>(i);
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
  // Records with long headers, in several blocks, read through the pool's bases.
  for (const auto& [key, expectedText] : reference) {
    ASSERT_TRUE(ReaderFind(map, Str(key), text));
    EXPECT_TRUE(Units(text) == expectedText) << key.size();
  }
}

// Records keep their lengths in a byte each below 256 and in 4 bytes beyond, and a text that
// shrinks keeps its room: a text that grows back within the room is rewritten in place (no
// record bytes are added), one beyond it moves to a new record.
TEST(TextMapTest, TextsShrinkAndGrowBackInTheirRecord) {
  struct Case {
    size_t keyLength;
    bool wideKey;
    std::vector<size_t> textLengths;  // set in turn; each must read back
    bool grows;                       // whether the last Set needs storage of its own
  } cases[] = {
      {0, false, {10, 3, 10}, false},   {255, false, {255, 0, 255}, false},
      {256, false, {5, 2, 5}, false},   {8, true, {100, 1, 100}, false},
      {8, true, {300, 1, 300}, true},  // a room of 600 bytes, of which 257 are kept
      {8, false, {300, 1, 256}, false}, {8, false, {300, 1, 257}, true},
      {8, false, {40, 39, 41}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key of " << c.keyLength << " units, texts "
                                    << testing::PrintToString(c.textLengths));
    std::u16string key(c.keyLength, c.wideKey ? u'\u65E5' : u'k');
    TextMap map;
    map.Set(Str(u"before"), Str(u"neighbour"));
    size_t used = 0;
    for (size_t length : c.textLengths) {
      used = map.RecordBytes();
      const std::u16string text(length, c.wideKey ? u'\u20AC' : u'x');
      map.Set(Str(key), Str(text));
      map.Set(Str(u"after"), Str(u"neighbour"));
      KQ_TString found;
      ASSERT_TRUE(map.Find(Str(key), found));
      EXPECT_EQ(Units(found), text);
      ASSERT_TRUE(map.Find(Str(u"before"), found));
      EXPECT_EQ(Units(found), u"neighbour");
    }
    EXPECT_EQ(map.RecordBytes() > used, c.grows);
    EXPECT_EQ(map.Size(), 3u);
  }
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
      records += 9 + key.StorageSize() + text.StorageSize();
    });
    // The index: a power of two of slots, at least 16, at most half full.
    const size_t index = std::max<size_t>(16, 4 * map.Size()) * sizeof(uint64_t);
    EXPECT_LE(map.MemoryUsage(), 2 * records + index + 512)
        << map.MemoryUsage() << " bytes for " << records << " bytes of records";
  }
}

// A locale's first file is moved into its empty table: the table takes the parsed map's storage
// as it is (no copy of it is made), and the parsed map is left empty. A later file merged from a
// temporary merges as from a copy.
TEST(TextMapTest, MergeIntoAnEmptyMapTakesTheOtherOver) {
  TextMap parsed;
  for (int i = 0; i < 1000; ++i) {
    parsed.Set(KQ_TString(("key" + std::to_string(i)).c_str()), KQ_TString("text"));
  }
  const auto expected = Entries(parsed);
  const size_t usage = parsed.MemoryUsage();
  TextMap table;
  table.Merge(std::move(parsed));
  EXPECT_EQ(Entries(table), expected);
  EXPECT_EQ(table.MemoryUsage(), usage);  // a copy would hold just the bytes in use
  EXPECT_TRUE(parsed.Empty());            // NOLINT(bugprone-use-after-move): left empty
  EXPECT_TRUE(Entries(parsed).empty());

  TextMap later;
  later.Set("key1", "replaced");
  later.Set("new", "added");
  table.Merge(std::move(later));
  EXPECT_EQ(table.Size(), 1001u);
  KQ_TString text;
  ASSERT_TRUE(table.Find("key1", text));
  EXPECT_EQ(text, "replaced");
  ASSERT_TRUE(table.Find("key2", text));
  EXPECT_EQ(text, "text");
  ASSERT_TRUE(table.Find("new", text));
  EXPECT_EQ(text, "added");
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

// SipHash as its authors' reference code computes it: a byte at a time into the last word.
uint64_t ReferenceSipHash(int compressionRounds, int finalRounds, const HashSeed& seed,
                          const std::string& message) {
  auto rotate = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  uint64_t v[4] = {seed.k0 ^ 0x736f6d6570736575ULL, seed.k1 ^ 0x646f72616e646f6dULL,
                   seed.k0 ^ 0x6c7967656e657261ULL, seed.k1 ^ 0x7465646279746573ULL};
  auto round = [&] {
    v[0] += v[1], v[1] = rotate(v[1], 13), v[1] ^= v[0], v[0] = rotate(v[0], 32);
    v[2] += v[3], v[3] = rotate(v[3], 16), v[3] ^= v[2];
    v[0] += v[3], v[3] = rotate(v[3], 21), v[3] ^= v[0];
    v[2] += v[1], v[1] = rotate(v[1], 17), v[1] ^= v[2], v[2] = rotate(v[2], 32);
  };
  auto compress = [&](uint64_t m) {
    v[3] ^= m;
    for (int i = 0; i < compressionRounds; ++i) round();
    v[0] ^= m;
  };
  const size_t n = message.size();
  for (size_t at = 0; at + 8 <= n; at += 8) {
    uint64_t m = 0;
    for (size_t i = 0; i < 8; ++i)
      m |= uint64_t{static_cast<unsigned char>(message[at + i])} << (8 * i);
    compress(m);
  }
  uint64_t last = uint64_t{n & 0xff} << 56;
  for (size_t i = 0; i < n % 8; ++i) {
    last |= uint64_t{static_cast<unsigned char>(message[n - n % 8 + i])} << (8 * i);
  }
  compress(last);
  v[2] ^= 0xff;
  for (int i = 0; i < finalRounds; ++i) round();
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

TEST(TextMapHashTest, IsSipHash) {
  if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) GTEST_SKIP() << "reads words in machine order";
  // The values published with SipHash-2-4: key 00 01 .. 0f, message 00 01 .. (length - 1).
  const HashSeed published{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  const std::pair<size_t, uint64_t> vectors[] = {
      {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL},  {2, 0x0d6c8009d9a94f5aULL},
      {3, 0x85676696d7fb7e2dULL}, {15, 0xa129ca6149be45e5ULL},
  };
  std::string counting;
  for (int i = 0; i < 64; ++i) counting.push_back(static_cast<char>(i));
  for (const auto& [length, expected] : vectors) {
    EXPECT_EQ((SipHash<2, 4>(published, counting.data(), length)), expected) << length;
    EXPECT_EQ(ReferenceSipHash(2, 4, published, counting.substr(0, length)), expected) << length;
  }
  // The map's SipHash-1-3, whose word loads overlap, against the byte-at-a-time reference, for
  // every length of tail and a few seeds.
  std::mt19937_64 random(11);
  for (int trial = 0; trial < 4; ++trial) {
    const HashSeed seed{random(), random()};
    std::string bytes;
    for (size_t length = 0; length <= 72; ++length) {
      SCOPED_TRACE(length);
      EXPECT_EQ((SipHash<1, 3>(seed, bytes.data(), length)), ReferenceSipHash(1, 3, seed, bytes));
      EXPECT_EQ((SipHash<2, 4>(seed, bytes.data(), length)), ReferenceSipHash(2, 4, seed, bytes));
      bytes.push_back(static_cast<char>(random()));
    }
  }
}

// The hash that also tells ASCII from other bytes gives the hash of the plain form, and says
// "not ASCII" exactly when a byte of 0x80 or more is there, wherever it falls among the word
// loads (the tails of every length included).
TEST(TextMapHashTest, TellsAsciiInTheSamePass) {
  std::mt19937_64 random(12);
  const HashSeed seed{random(), random()};
  for (size_t length = 0; length <= 40; ++length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random() % 0x80));
    // kNone: every byte ASCII; otherwise the position of the one high byte.
    constexpr size_t kNone = SIZE_MAX;
    for (size_t high = 0; high <= length; ++high) {
      const size_t at = high == length ? kNone : high;
      std::string text = bytes;
      if (at != kNone) text[at] = static_cast<char>(0x80 | (random() % 0x80));
      SCOPED_TRACE(testing::Message() << "length " << length << ", high byte at " << at);
      bool ascii = at != kNone;  // the opposite of the answer expected, so a write is seen
      EXPECT_EQ(localization::detail::HashOfStorage(seed, text.data(), length, ascii),
                localization::detail::HashOfStorage(seed, text.data(), length));
      EXPECT_EQ(ascii, at == kNone);
    }
  }
}

// The low 12 bits of a key's tag: its home slot in an index of 4,096 slots, and where it starts in
// a larger one.
uint32_t HomeBits(const TextMap& map, const KQ_TString& key) {
  return static_cast<uint32_t>(map.HashOf(key) >> 32) & 0xfff;
}

// Keys that share their home slot under one seed are scattered by another, and each map finds
// every key wherever its seed puts it; a merge between maps of different seeds hashes again.
TEST(TextMapHashTest, ASeedScattersKeysThatCollideUnderAnother) {
  const TextMap seedA(HashSeed{0x0123456789abcdefULL, 0xfedcba9876543210ULL});
  const TextMap seedB(HashSeed{0x5555aaaa5555aaaaULL, 0x0f0f0f0ff0f0f0f0ULL});
  std::vector<KQ_TString> keys;
  for (int i = 0; keys.size() < 24; ++i) {
    KQ_TString key(("app.menu.item" + std::to_string(i)).c_str());
    if (HomeBits(seedA, key) == 0x123) keys.push_back(key);
  }
  std::set<uint32_t> homesB;
  for (const KQ_TString& key : keys) homesB.insert(HomeBits(seedB, key));
  EXPECT_GE(homesB.size(), keys.size() - 1);  // 24 keys over 4,096 slots: a pair at most

  TextMap a = seedA;
  TextMap b = seedB;
  TextMap processSeed;
  processSeed.Set("already", "here");
  for (size_t i = 0; i < keys.size(); ++i) {
    a.Set(keys[i], KQ_TString(std::to_string(i).c_str()));
    b.Set(keys[i], KQ_TString(std::to_string(i).c_str()));
  }
  processSeed.Merge(a);
  for (const TextMap* map : {&a, &b, &processSeed}) {
    EXPECT_EQ(Entries(*map).size(), map->Size());
    for (size_t i = 0; i < keys.size(); ++i) {
      KQ_TString text;
      ASSERT_TRUE(map->Find(keys[i], text)) << keys[i].CharData();
      EXPECT_EQ(text, KQ_TString(std::to_string(i).c_str()));
      ASSERT_TRUE(ReaderFind(*map, keys[i], text)) << keys[i].CharData();
      EXPECT_EQ(text, KQ_TString(std::to_string(i).c_str()));
    }
  }
  // Whether prepared keys' hashes hold, known without the process's seed being read again.
  EXPECT_FALSE(TextMap::Reader(a).HashesWithProcessSeed());
  EXPECT_FALSE(b.HashesWithProcessSeed());
  EXPECT_TRUE(TextMap::Reader(processSeed).HashesWithProcessSeed()) << "a merge keeps the seed";
  EXPECT_TRUE(TextMap(localization::detail::ProcessHashSeed()).HashesWithProcessSeed());
  TextMap copied = a;
  EXPECT_FALSE(copied.HashesWithProcessSeed()) << "the flag travels with the seed";
  EXPECT_EQ(processSeed.Size(), keys.size() + 1);
}

// Keys built to share one hash under the map's former unseeded hash spread over the index
// under the seeded one.
TEST(TextMapHashTest, KeysMadeAgainstTheFormerHashDoNotCollide) {
  const std::vector<std::string> flood = loctest::FormerHashFloodKeys(2000, true);
  std::set<uint64_t> former;
  for (const std::string& key : flood) former.insert(loctest::FormerHash(key));
  ASSERT_EQ(former.size(), 1u);  // the flood as it was: one hash for all

  const TextMap fixed(HashSeed{0x9e3779b97f4a7c15ULL, 0x243f6a8885a308d3ULL});
  TextMap map;
  std::set<uint32_t> tags;
  std::vector<int> homes(4096);
  for (const std::string& key : flood) {
    const KQ_TString k(key.c_str());
    tags.insert(static_cast<uint32_t>(fixed.HashOf(k) >> 32));
    ++homes[HomeBits(fixed, k)];
    map.Set(k, k);
  }
  EXPECT_GE(tags.size(), flood.size() - 1);
  // 2,000 keys over 4,096 slots: the fullest holds a handful, not the flood.
  EXPECT_LE(*std::max_element(homes.begin(), homes.end()), 8);
  EXPECT_EQ(map.Size(), flood.size());
  KQ_TString text;
  EXPECT_TRUE(map.Find(flood.back().c_str(), text));
}

// The process's seed is drawn once: every call, from any thread, gives the same seed, and maps
// made without one hash alike.
TEST(TextMapHashTest, TheProcessSeedIsDrawnOnce) {
  std::vector<HashSeed> seeds(8);
  std::vector<std::thread> threads;
  for (HashSeed& seed : seeds) {
    threads.emplace_back([&seed] { seed = localization::detail::ProcessHashSeed(); });
  }
  for (std::thread& t : threads) t.join();
  for (const HashSeed& seed : seeds) EXPECT_TRUE(seed == localization::detail::ProcessHashSeed());
  EXPECT_FALSE(seeds[0] == (HashSeed{0, 0}));
  EXPECT_EQ(TextMap().HashOf("key"), TextMap().HashOf("key"));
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
