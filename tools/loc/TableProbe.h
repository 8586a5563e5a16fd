// The keys of the current locale's table, found through the public interface of Loc by
// replaying the database loads on a copy of the service with its debug listing captured.
#pragma once

#include <kqtypes/KQ_TString.h>
#include <localization/Loc.h>

#include <set>
#include <string>
#include <vector>

namespace loc_tool {

// Sets "loc.debug" to 10 on `probe`, calls AddDatabase on it for each of `databases` in order
// while the standard output and error streams are captured, restores both streams and returns
// every key that the debug listing named. The probe's diagnostic lines are dropped: the real
// service has written the same ones already. Throws std::runtime_error when the listing holds
// a line that is not "key = text".
std::set<KQ_TString> ListedKeys(Loc& probe, const std::vector<KQ_TString>& databases);

// The keys of the listing `records`, each record being what was written between two flushes of
// the standard output. Empty records are skipped; throws std::runtime_error for a record that
// is not a key, " = ", a text and a line end.
std::set<KQ_TString> KeysOfListing(const std::vector<std::string>& records);

}  // namespace loc_tool
