// The files of a translation database: the URL of each file and the debug listing.
#pragma once

#include <kqtypes/kqtypes.h>

#include <ostream>

#include "TextMap.h"

namespace localization::detail {

// The URL of the file name[_part1][_part2].properties in the directory `base`; an empty part
// adds nothing, not even its underscore. Raises KQ_EException for a name or part that holds a
// path separator or a NUL, which could name a file outside the directory.
KQ_TURL MakePropertiesURL(const KQ_TURL& base, const KQ_TString& name, const KQ_TString& part1,
                          const KQ_TString& part2);

// Writes every entry as key, " = ", text and a line end with a flush, in key order.
void DumpProperties(std::ostream& out, const TextMap& map);

}  // namespace localization::detail
