// What a failure to allocate leaves behind in the service, swept over every allocation of an
// operation: the texts loaded before stay, the target of an assignment stays as it was, and a
// later AddDatabase repairs what a failed load left out.
#include <gtest/gtest.h>
#include <localization/Loc.h>

#include <map>
#include <new>
#include <string>

#include "FailingAllocation.h"
#include "TestSupport.h"

namespace {

using loctest::FailingAllocation;
using loctest::LocaleScope;
using loctest::TempDir;

// The texts of a GetTexts result, comparable.
std::map<std::u16string, std::u16string> Texts(const KQ_TDict& texts) {
  std::map<std::u16string, std::u16string> map;
  for (const auto& [key, text] : texts.AllEntries()) {
    map[loctest::Units(key)] = loctest::Units(KQ_DYNAMIC_CAST(KQ_TString, text));
  }
  return map;
}

// Every key of `earlier` is still in `later`, with its text there or with `newer`'s.
::testing::AssertionResult KeptEveryText(const KQ_TDict& earlier, const KQ_TDict& later,
                                         const KQ_TDict& newer) {
  for (const auto& [key, text] : earlier.AllEntries()) {
    if (!later.Contains(key)) return ::testing::AssertionFailure() << "lost " << key.CharData();
    const KQ_TString& now = KQ_DYNAMIC_CAST(KQ_TString, later.Get(key));
    const bool same = now == KQ_DYNAMIC_CAST(KQ_TString, text);
    const bool replaced = newer.Contains(key) && now == KQ_DYNAMIC_CAST(KQ_TString, newer.Get(key));
    if (!same && !replaced) return ::testing::AssertionFailure() << "changed " << key.CharData();
  }
  return ::testing::AssertionSuccess();
}

class ServiceAllocationTest : public ::testing::Test {
 protected:
  ServiceAllocationTest()
      // Seven texts before "demo" adds two: the table's index grows during that load.
      : mDir({{"applications.properties",
               "app.title = Untitled\nshared = from applications\na1 = 1\na2 = 2\na3 = 3\n"
               "a4 = 4\na5 = 5\n"},
              {"applications_fr.properties", "app.title = Sans titre\n"},
              {"demo.properties", "demo.a = A\ndemo.b = B {0}\nshared = from demo\n"},
              {"demo_fr.properties", "demo.a = A fr\n"},
              {"demo_fr_FR.properties", "demo.b = B fr {0}\n"}}) {}

  // A service set up for the directory, with "applications" loaded for fr_FR.
  Loc Loaded() const {
    Loc service = loctest::FreshLoc();
    service.SetContextProperties(loctest::Properties({{"dev.dat.locale", mDir.Path()}}));
    service.AddDatabase("applications");
    return service;
  }
  // The texts of a complete load of "demo" over `Loaded()`.
  KQ_TDict Complete() const {
    Loc service = Loaded();
    service.AddDatabase("demo");
    return service.GetTexts();
  }

  LocaleScope mLocale{"fr_FR"};
  TempDir mDir;
};

TEST_F(ServiceAllocationTest, AFailedLoadKeepsWhatWasLoadedAndALaterLoadRepairsIt) {
  const KQ_TDict complete = Complete();
  ASSERT_EQ(complete.Count(), 9);
  int64_t handledByTheLoader = 0;
  int64_t escaped = 0;
  bool reachedTheEnd = false;
  for (int64_t nth = 1; !reachedTheEnd; ++nth) {
    SCOPED_TRACE(nth);
    Loc service = Loaded();
    const KQ_TDict before = service.GetTexts();
    bool threw = false;
    testing::internal::CaptureStderr();
    {
      FailingAllocation failing(nth);
      try {
        service.AddDatabase("demo");
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      reachedTheEnd = !failing.Failed();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (reachedTheEnd) break;
    const bool reported = err == "Loc CPP - Failed to load localization database \"demo\"\n";
    EXPECT_TRUE(threw || reported) << err;
    EXPECT_FALSE(threw && !err.empty()) << err;  // one way of telling, never both
    threw ? ++escaped : ++handledByTheLoader;
    EXPECT_TRUE(KeptEveryText(before, service.GetTexts(), complete));
    service.AddDatabase("demo");  // the failed load was not recorded: this one reads it again
    EXPECT_EQ(Texts(service.GetTexts()), Texts(complete));
  }
  // The sweep reached allocations inside the loader's guard and outside it.
  EXPECT_GT(handledByTheLoader, 10);
  EXPECT_GT(escaped, 0);
}

TEST_F(ServiceAllocationTest, AFailedAssignmentLeavesTheTargetAsItWas) {
  Loc source = Loaded();
  source.AddDatabase("demo");
  const KQ_TDict complete = source.GetTexts();
  bool reachedTheEnd = false;
  int64_t failures = 0;
  for (int64_t nth = 1; !reachedTheEnd; ++nth) {
    SCOPED_TRACE(nth);
    Loc target = loctest::FreshLoc();
    target.SetContextProperties(loctest::Properties({{"dev.dat.locale", mDir.Path()}}));
    bool threw = false;
    {
      FailingAllocation failing(nth);
      try {
        target = source;
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      reachedTheEnd = !failing.Failed();
    }
    if (reachedTheEnd) break;
    ++failures;
    EXPECT_TRUE(threw);
    EXPECT_EQ(target.GetTexts().Count(), 0);
    // The target records nothing that it lacks: loading demo now gives the complete texts.
    target.AddDatabase("demo");
    EXPECT_EQ(Texts(target.GetTexts()), Texts(complete));
  }
  EXPECT_GT(failures, 10);
}

}  // namespace
