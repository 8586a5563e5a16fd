// What the units of a check share.
#include "check/CheckPlan.h"

#include <unicode/locid.h>

#include "check/CheckInputError.h"

namespace loc_tool {

const OutdatedTranslation* CheckInput::OutdatedOf(const std::string& file,
                                                  const KQ_TString& key) const {
  if (outdated == nullptr) return nullptr;
  auto it = outdated->find(std::make_pair(file, key));
  // The result points into the shared history, so it must not outlive it.
  return it == outdated->end() ? nullptr : &it->second;
}

bool DatabasePlan::IsLocaleData(const KQ_TString& key) const {
  auto it = carriedBy.find(key);
  const int32_t carriers = it == carriedBy.end() ? 0 : it->second;
  // Doubling keeps the half exact in integers: of 5 files 2 carriers pass (4 < 5), of 4 they do
  // not, so with fewer than 5 files no key passes.
  return carriers >= 2 && 2 * carriers < translationFiles;
}

std::string CanonicalLocale(const std::string& name) {
  const icu::Locale locale(name.c_str());
  // ICU marks a malformed name as bogus instead of throwing; a well-formed name passes even
  // without locale data.
  if (locale.isBogus()) throw CheckInputError("unknown locale \"" + name + "\"");
  return locale.getName();
}

}  // namespace loc_tool
