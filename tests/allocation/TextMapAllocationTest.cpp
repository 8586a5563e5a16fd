// TextMap under allocation failure: every allocation of a Set made to fail in turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "FailingAllocation.h"
#include "TextMap.h"

namespace {

using localization::detail::TextMap;

KQ_TString KeyNumber(int i) { return KQ_TString(("section.key" + std::to_string(i)).c_str()); }

// Every key before `count` is found with its text, and the size counts exactly them.
void ExpectKeys(const TextMap& map, int count) {
  EXPECT_EQ(map.Size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    KQ_TString text;
    ASSERT_TRUE(map.Find(KeyNumber(i), text)) << i;
    EXPECT_EQ(text, KeyNumber(i));
  }
}

// A Set whose allocation fails, at each allocation it makes in turn (the index as it grows, a
// block of records as the pool grows), raises std::bad_alloc and leaves the map as it was: every
// key findable, the size unchanged. The map goes on working afterwards.
TEST(TextMapAllocationTest, AFailedSetLeavesTheMapAsItWas) {
  TextMap map;
  std::vector<KQ_TString> keys;
  for (int i = 0; i < 600; ++i) keys.push_back(KeyNumber(i));
  int failures = 0;
  for (int i = 0; i < 600; ++i) {
    // Fail the first allocation of the Set, then the second, ... until the Set makes no more.
    for (long allowed = 0;; ++allowed) {
      bool failed = false;
      bool reached = false;
      {
        loctest::FailingAllocation failing(allowed + 1);
        try {
          map.Set(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i)]);
        } catch (const std::bad_alloc&) {
          failed = true;
        }
        reached = failing.Failed();
      }
      EXPECT_EQ(failed, reached) << "key " << i;  // a failure is raised, never swallowed
      if (!failed) break;
      ++failures;
      SCOPED_TRACE("key " + std::to_string(i) + ", allocation " + std::to_string(allowed));
      ExpectKeys(map, i);
      if (HasFatalFailure()) return;
    }
  }
  ExpectKeys(map, 600);
  // The index grew 6 times (16 to 2,048 slots) and the pool more than once: each was failed.
  EXPECT_GE(failures, 8);
}

}  // namespace
