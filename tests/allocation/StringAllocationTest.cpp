// KQ_TString and KQ_TByteBuffer when an allocation fails: every allocation of a change is made to
// fail in turn, and each failure must leave the object exactly as it was.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "FailingAllocation.h"

namespace {

// Runs `change` on copies of `start`, the first run failing its first allocation, the next its
// second, and so on until a run makes all its allocations. `check` sees the copy after each
// failure; the copy after the run that succeeded is returned. Copies and checks run unarmed.
template <class T, class Change, class Check>
T SweepAllocationFailures(const T& start, Change change, Check check) {
  for (long failAt = 0;; ++failAt) {
    SCOPED_TRACE("allocation " + std::to_string(failAt + 1) + " fails");
    T object(start);
    bool failed = false;
    {
      loctest::FailingAllocation failing(failAt + 1);
      try {
        change(object);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    }
    if (!failed) {
      EXPECT_GT(failAt, 0) << "the change made no allocation, so no failure was tried";
      return object;
    }
    check(object);
  }
}

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}
std::u16string Pattern16(size_t n) {
  const std::string s = Pattern(n);
  return std::u16string(s.begin(), s.end());
}
const char* BytesOf(const std::u16string& u) { return reinterpret_cast<const char*>(u.data()); }

// Texts beyond the inline room of the Latin-1 buffer, so that each form needs the heap.
const std::u16string kLatin1 = Pattern16(100) + u"\u00E9";
const std::u16string kWide = Pattern16(100) + u"\u0100";
const KQ_TString kLatin1Text(kLatin1.data(), static_cast<int32_t>(kLatin1.size()));
const KQ_TString kWideText(kWide.data(), static_cast<int32_t>(kWide.size()));

TEST(AllocationFailureTest, StringChangesLeaveTheTextAsItWas) {
  struct Case {
    const char* name;
    std::u16string start;
    void (*change)(KQ_TString&);
    std::u16string expected;  // the text once the change succeeds
  } cases[] = {
      {"append a unit beyond Latin-1 to Latin-1 text", kLatin1,
       [](KQ_TString& s) { s.AppendUnit(u'\u0100'); }, kLatin1 + u"\u0100"},
      {"append wide text to Latin-1 text", kLatin1,
       [](KQ_TString& s) { s.Append(KQ_TString(u"\u0100\u0101", 2)); }, kLatin1 + u"\u0100\u0101"},
      {"append Latin-1 text to wide text", kWide,
       [](KQ_TString& s) { s.Append(KQ_TString(Pattern(200).c_str())); }, kWide + Pattern16(200)},
      {"append UTF-8 beyond Latin-1 to Latin-1 text", kLatin1,
       [](KQ_TString& s) { s.AppendCString("\xC4\x80"); }, kLatin1 + u"\u0100"},
      {"assign wide storage of Latin-1 units to short Latin-1 text", u"old\u00E9",
       [](KQ_TString& s) { s.AssignStorage(true, BytesOf(kLatin1), 2 * kLatin1.size()); }, kLatin1},
      {"assign wide storage of Latin-1 units to wide text", kWide,
       [](KQ_TString& s) { s.AssignStorage(true, BytesOf(kLatin1), 2 * kLatin1.size()); }, kLatin1},
      {"assign Latin-1 storage to short text", u"old",
       [](KQ_TString& s) { s.AssignStorage(false, Pattern(100).c_str(), 100); }, Pattern16(100)},
      {"copy-assign wide text to short Latin-1 text", u"old\u00E9",
       [](KQ_TString& s) { s = kWideText; }, kWide},
      {"copy-assign Latin-1 text to short wide text", u"old\u0100",
       [](KQ_TString& s) { s.Assign(kLatin1Text); }, kLatin1},
      {"truncate wide text to its Latin-1 prefix", kWide, [](KQ_TString& s) { s.Truncate(100); },
       Pattern16(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KQ_TString start(c.start.data(), static_cast<int32_t>(c.start.size()));
    const KQ_TString after = SweepAllocationFailures(start, c.change, [&](const KQ_TString& s) {
      EXPECT_EQ(s, start);
      // A string built afresh from the same units is in canonical form: the two must agree.
      const std::u16string units(s.WideData(), static_cast<size_t>(s.Length()));
      const KQ_TString fresh(units.data(), static_cast<int32_t>(units.size()));
      EXPECT_EQ(units, c.start);
      EXPECT_EQ(s, fresh);
      EXPECT_EQ(s.IsWide(), fresh.IsWide());
      EXPECT_STREQ(s.CharData(), fresh.CharData());
    });
    EXPECT_EQ(after, KQ_TString(c.expected.data(), static_cast<int32_t>(c.expected.size())));
  }
}

TEST(AllocationFailureTest, ByteBufferAssignLeavesTheContentsAsTheyWere) {
  const std::string longer = Pattern(200);
  const std::string start = "old text";
  KQ_TByteBuffer buffer;
  buffer.assign(start.data(), start.size());
  const KQ_TByteBuffer after = SweepAllocationFailures(
      buffer, [&](KQ_TByteBuffer& b) { b.assign(longer.data(), 200); },
      [&](const KQ_TByteBuffer& b) {
        EXPECT_EQ(std::string(b.data(), b.size()), start);
        EXPECT_EQ(std::strlen(b.c_str()), b.size());
      });
  EXPECT_EQ(std::string(after.data(), after.size()), longer);
}

}  // namespace
