// The files of a database directory as loc check reads them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace loc_tool {

// A database directory's files: (file name, content as bytes).
using FileSet = std::vector<std::pair<std::string, std::string>>;

// The suffix of the names of a database's files.
constexpr char kPropertiesSuffix[] = ".properties";

}  // namespace loc_tool
