// Fixtures shared by the service's tests: a pinned ICU default locale, captured standard streams
// and fresh service objects; the temporary directory and the UTF-16 units come from the support
// of all tests.
#pragma once

#include <gtest/gtest.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "Units.h"

namespace loctest {

// Sets ICU's default locale for its lifetime and restores the previous one.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : mSaved(icu::Locale::getDefault()) { Set(name); }
  ~LocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(mSaved, status);
  }
  static void Set(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    EXPECT_TRUE(U_SUCCESS(status)) << name;
  }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  icu::Locale mSaved;
};

// What a call wrote to the standard output and error streams.
struct Output {
  std::string out;
  std::string err;
};

inline Output Capture(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  call();
  Output output;
  output.out = testing::internal::GetCapturedStdout();
  output.err = testing::internal::GetCapturedStderr();
  return output;
}

// A copy of the process-wide instance taken when the test program starts, before any test could
// change the instance: the default properties and nothing loaded.
inline const Loc& PristineLoc() {
  static const Loc pristine(Loc::Instance());
  return pristine;
}
namespace {
[[maybe_unused]] const Loc& gPristineAtStart = PristineLoc();
}

// A service object with the default properties and nothing loaded.
inline Loc FreshLoc() { return PristineLoc(); }

inline KQ_TDict Properties(const std::vector<std::pair<const char*, std::string>>& strings,
                           int debug = -1) {
  KQ_TDict d;
  for (const auto& [key, value] : strings) d[key].SetObject(KQ_TString(value.c_str()));
  if (debug >= 0) d["loc.debug"].SetInt32(debug);
  return d;
}

inline std::string Text(const KQ_TString& s) { return s.CharData(); }

// The name of the file that a file URL names, without its directory.
inline std::string FileName(const KQ_TURL& url) {
  const std::string& path = url.LocalPath();
  return path.substr(path.rfind('/') + 1);
}

}  // namespace loctest
