// KQ_TString's storage: texts on both sides of the border between the inline room and a heap
// block, in both forms, their derived forms, copies, moves and changes that read the string
// itself; and the derived forms read by many threads at once.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Units.h"

namespace {

using loctest::Units;

// The inline room: 30 Latin-1 units or 14 UTF-16 units, each with its terminating zero.
constexpr size_t kInlineNarrow = 30;
constexpr size_t kInlineWide = 14;

// True when the string keeps its text inside the object.
bool HeldInline(const KQ_TString& s) {
  const auto* object = reinterpret_cast<const char*>(&s);
  return s.StorageBytes() >= object && s.StorageBytes() < object + sizeof s;
}

// The UTF-8 encoding of units without surrogates, written out here as the reference.
std::string Utf8Of(const std::u16string& units) {
  std::string out;
  for (char16_t u : units) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

// `n` units of a kind: ASCII, Latin-1 with some units beyond ASCII, or UTF-16 with one unit
// beyond Latin-1 (so wide) and some Latin-1 ones.
enum class Kind { kAscii, kLatin1, kWide };
std::u16string Text(Kind kind, size_t n) {
  std::u16string u;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = static_cast<char16_t>(u'a' + i % 26);
    if (kind != Kind::kAscii && i % 4 == 1) c = u'\u00E9';
    if (kind == Kind::kWide && i % 4 == 2) c = static_cast<char16_t>(0x4E00 + i);
    u.push_back(c);
  }
  if (kind == Kind::kWide && n > 0) u[0] = u'\u20AC';
  return u;
}

KQ_TString Make(const std::u16string& u) {
  return KQ_TString(u.data(), static_cast<int32_t>(u.size()));
}

// Every observable part of `s` against the units it must hold.
void ExpectHolds(const KQ_TString& s, const std::u16string& units) {
  ASSERT_EQ(s.Length(), static_cast<int32_t>(units.size()));
  EXPECT_EQ(Units(s), units);
  EXPECT_EQ(std::u16string(s.WideData()), units);
  EXPECT_EQ(std::string(s.CharData()), Utf8Of(units));
  const bool wide = std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
  EXPECT_EQ(s.IsWide(), wide);
  EXPECT_EQ(s.StorageSize(), units.size() * (wide ? 2 : 1));
  EXPECT_EQ(s, Make(units));
  EXPECT_EQ(s.Compare(Make(units)), 0);
}

struct Border {
  const char* name;
  Kind kind;
  size_t length;
  bool inlined;
};
const Border kBorders[] = {
    {"ASCII, inline room less one", Kind::kAscii, kInlineNarrow - 1, true},
    {"ASCII, inline room full", Kind::kAscii, kInlineNarrow, true},
    {"ASCII, one beyond the inline room", Kind::kAscii, kInlineNarrow + 1, false},
    {"Latin-1, inline room full", Kind::kLatin1, kInlineNarrow, true},
    {"Latin-1, one beyond the inline room", Kind::kLatin1, kInlineNarrow + 1, false},
    {"UTF-16, inline room less one", Kind::kWide, kInlineWide - 1, true},
    {"UTF-16, inline room full", Kind::kWide, kInlineWide, true},
    {"UTF-16, one beyond the inline room", Kind::kWide, kInlineWide + 1, false},
    {"UTF-16, as long as a full Latin-1 room", Kind::kWide, kInlineNarrow, false},
};

TEST(StringStorageTest, SizeOfTheObject) {
  // Two vtable pointers, the derived forms' list and 32 bytes of storage.
  EXPECT_LE(sizeof(KQ_TString), 64u);
}

TEST(StringStorageTest, EachSideOfTheInlineBorderHoldsItsText) {
  for (const Border& b : kBorders) {
    SCOPED_TRACE(b.name);
    const std::u16string units = Text(b.kind, b.length);
    const KQ_TString s = Make(units);
    EXPECT_EQ(HeldInline(s), b.inlined);
    ExpectHolds(s, units);
    // Built from UTF-8 and from the storage bytes, the text is the same.
    ExpectHolds(KQ_TString(Utf8Of(units)), units);
    ExpectHolds(KQ_TString::FromStorage(s.IsWide(), s.StorageBytes(), s.StorageSize()), units);
    // The derived forms are kept: asked again, they are where they were.
    EXPECT_EQ(s.CharData(), s.CharData());
    EXPECT_EQ(s.WideData(), s.WideData());
  }
}

// Copies and moves between every pair of borders, into fresh strings and onto strings that
// held a text (and derived forms) of the other size.
TEST(StringStorageTest, CopiesAndMovesAcrossTheBorder) {
  for (const Border& from : kBorders) {
    for (const Border& onto : kBorders) {
      SCOPED_TRACE(std::string(from.name) + " onto " + onto.name);
      const std::u16string units = Text(from.kind, from.length);
      const std::u16string old = Text(onto.kind, onto.length);
      const KQ_TString source = Make(units);
      source.CharData();
      source.WideData();

      KQ_TString copied(source);
      ExpectHolds(copied, units);
      KQ_TString assigned = Make(old);
      assigned.CharData();
      assigned.WideData();
      assigned = source;
      ExpectHolds(assigned, units);
      KQ_TString storage = Make(old);
      storage.WideData();
      storage.AssignStorage(source.IsWide(), source.StorageBytes(), source.StorageSize());
      ExpectHolds(storage, units);

      KQ_TString moved(std::move(copied));
      ExpectHolds(moved, units);
      ExpectHolds(copied, u"");  // NOLINT(bugprone-use-after-move): a moved-from string is empty
      KQ_TString moveAssigned = Make(old);
      moveAssigned.CharData();
      moveAssigned = std::move(moved);
      ExpectHolds(moveAssigned, units);
      ExpectHolds(source, units);  // the source of the copies is as it was
    }
  }
}

// Self-assignment and self-append, with the derived forms built first, so that a change that
// freed its own source before reading it would show.
TEST(StringStorageTest, ChangesFromTheStringItselfAcrossTheBorder) {
  for (const Border& b : kBorders) {
    SCOPED_TRACE(b.name);
    const std::u16string units = Text(b.kind, b.length);
    KQ_TString s = Make(units);
    s.CharData();
    s.WideData();
    KQ_TString& alias = s;
    s = alias;
    ExpectHolds(s, units);
    s = std::move(alias);
    ExpectHolds(s, units);
    s.Append(s);  // crosses the border from every row whose length is at least half the room
    ExpectHolds(s, units + units);
    s.Truncate(static_cast<int32_t>(units.size()));
    ExpectHolds(s, units);
    s.WideData();
    s.AssignStorage(true, reinterpret_cast<const char*>(s.WideData()),
                    units.size() * sizeof(char16_t));
    ExpectHolds(s, units);
    s.AppendCString(s.CharData());
    ExpectHolds(s, units + units);
    s.AssignStorage(s.IsWide(), s.StorageBytes() + s.StorageSize() / 2, s.StorageSize() / 2);
    ExpectHolds(s, units);
  }
}

// A string that has a block keeps it for a later text that the block has room for, even one
// that would fit inline, so that a string assigned text after text allocates once; a text larger
// than the block moves to a new one, and a fresh string keeps a short text inline.
TEST(StringStorageTest, AssignedTextsReuseTheBlock) {
  KQ_TString s = Make(Text(Kind::kLatin1, 2 * kInlineNarrow));
  const char* block = s.StorageBytes();
  for (size_t length : {size_t{0}, size_t{5}, kInlineNarrow, 2 * kInlineNarrow}) {
    SCOPED_TRACE(length);
    const std::u16string units = Text(Kind::kAscii, length);
    const KQ_TString source = Make(units);
    s.AssignStorage(false, source.StorageBytes(), source.StorageSize());
    EXPECT_EQ(s.StorageBytes(), block);
    ExpectHolds(s, units);
    EXPECT_TRUE(HeldInline(source) || length > kInlineNarrow);
  }
  const KQ_TString longer = Make(Text(Kind::kAscii, 4 * kInlineNarrow));
  s = longer;
  EXPECT_NE(s.StorageBytes(), longer.StorageBytes());
  ExpectHolds(s, Text(Kind::kAscii, 4 * kInlineNarrow));
}

// Growth one unit at a time across the border, in both forms, and a Latin-1 text that becomes
// wide on the last unit and Latin-1 again when that unit is cut off.
TEST(StringStorageTest, AppendingUnitsCrossesTheBorder) {
  for (const Kind kind : {Kind::kAscii, Kind::kLatin1, Kind::kWide}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::u16string units = Text(kind, 2 * kInlineNarrow);
    KQ_TString s;
    for (size_t i = 0; i < units.size(); ++i) {
      s.AppendUnit(units[i]);
      s.CharData();  // a derived form to drop at each change
      ASSERT_EQ(Units(s), units.substr(0, i + 1)) << i;
    }
    ExpectHolds(s, units);
    s.AppendUnit(u'\u0100');
    ExpectHolds(s, units + u'\u0100');
    s.Truncate(static_cast<int32_t>(units.size()));
    ExpectHolds(s, units);
  }
}

// Many threads asking one const string for its derived forms at once, in either order: every
// thread gets the same form (the one published), whole. Run under ThreadSanitizer in the tsan
// preset, which reports any race between building and publishing a form.
TEST(StringStorageTest, ConcurrentReadersGetTheOnePublishedForm) {
  constexpr int kThreads = 8;
  for (const Border& b : kBorders) {
    SCOPED_TRACE(b.name);
    const std::u16string units = Text(b.kind, b.length);
    const std::string utf8 = Utf8Of(units);
    const KQ_TString s = Make(units);
    std::atomic<int> ready{0};
    std::vector<const char*> chars(kThreads);
    std::vector<const char16_t*> wides(kThreads);
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
      readers.emplace_back([&, t] {
        ready.fetch_add(1);
        while (ready.load() < kThreads) {
        }
        if (t % 2 == 0) {
          chars[t] = s.CharData();
          wides[t] = s.WideData();
        } else {
          wides[t] = s.WideData();
          chars[t] = s.CharData();
        }
      });
    }
    for (auto& r : readers) r.join();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(chars[t], chars[0]) << t;
      EXPECT_EQ(wides[t], wides[0]) << t;
      EXPECT_EQ(std::string(chars[t]), utf8) << t;
      EXPECT_EQ(std::u16string(wides[t]), units) << t;
    }
  }
}

}  // namespace
