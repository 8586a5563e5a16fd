// The UTF-16 units of the type library's strings, for exact comparisons in tests and fuzzers.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <string>

namespace loctest {

// The UTF-16 units of `s`, whatever its storage.
inline std::u16string Units(const KQ_TString& s) {
  std::u16string units;
  for (int32_t i = 0; i < s.Length(); ++i) units.push_back(s.UnitAt(i));
  return units;
}

// The string of the UTF-16 units `units`.
inline KQ_TString FromUnits(const std::u16string& units) {
  return KQ_TString(units.data(), static_cast<int32_t>(units.size()));
}

}  // namespace loctest
