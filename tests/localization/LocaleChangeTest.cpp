// A call of Translate reads ICU's default locale once: while another thread changes it, every
// text comes out in one locale, its words and its number format alike.
#include <gtest/gtest.h>
#include <localization/Loc.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "TestSupport.h"

namespace {

using loctest::LocaleScope;

TEST(LocaleChangeTest, AFormattedTextIsInOneLocaleWhileAnotherThreadChangesIt) {
  const loctest::TempDir dir({{"count.properties", "files = {0,number} files\n"},
                              {"count_fr.properties", "files = {0,number} fichiers\n"}});
  LocaleScope scope("en_US");
  Loc service = loctest::FreshLoc();
  service.SetContextProperties(loctest::Properties({{"dev.dat.locale", dir.Path()}}));
  KQ_TArray args;
  KQ_TAny number;
  number.SetDouble(1234.5);
  args.Append(number);
  service.AddDatabase("count");
  const std::u16string english = loctest::Units(service.Translate("files", args));
  LocaleScope::Set("fr_FR");
  service.AddDatabase("count");
  const std::u16string french = loctest::Units(service.Translate("files", args));
  ASSERT_NE(english, french);
  ASSERT_NE(english.find(u"1,234.5"), std::u16string::npos);

  std::atomic<bool> done{false};
  std::thread switcher([&done] {
    for (bool toFrench = false; !done.load(); toFrench = !toFrench) {
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale::setDefault(icu::Locale(toFrench ? "fr_FR" : "en_US"), status);
    }
  });
  int mixed = 0;
  int seen[2] = {0, 0};
  // At least 3000 calls, and on until both locales were seen: on a loaded machine the switcher
  // may not run for a while. A deadline keeps a switcher that never runs from stalling the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0;
       i < 3000 || ((seen[0] == 0 || seen[1] == 0) && std::chrono::steady_clock::now() < deadline);
       ++i) {
    const std::u16string text = loctest::Units(service.Translate("files", args));
    if (text == english) {
      ++seen[0];
    } else if (text == french) {
      ++seen[1];
    } else {
      ++mixed;
    }
  }
  done = true;
  switcher.join();
  EXPECT_EQ(mixed, 0);
  // Both locales were seen, so the calls did run while the locale changed.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

}  // namespace
