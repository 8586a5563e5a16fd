// A plugin of the kind a host loads with dlopen: it links the shared libraries and uses the
// service through its one C entry point.
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <string>

// Loads the database "demo" of `dir` for fr_FR and writes to `out` (of `size` bytes) the text of
// file.count for 22 files; returns false when the text does not fit.
extern "C" __attribute__((visibility("default"))) bool LocPluginRun(const char* dir, char* out,
                                                                    size_t size) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("fr_FR"), status);
  if (U_FAILURE(status)) return false;
  KQ_TDict properties;
  properties["dev.dat.locale"].SetObject(KQ_TString(dir));
  Loc& loc = Loc::Instance();
  loc.SetContextProperties(properties);
  loc.AddDatabase("demo");
  const std::string text = localization::Translate("file.count", 22).ToUtf8();
  if (text.size() >= size) return false;
  text.copy(out, text.size());
  out[text.size()] = '\0';
  return true;
}
