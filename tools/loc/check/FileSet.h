// The files of a database directory as loc check reads them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace loc_tool {

// A database directory's files: (file name, content as bytes).
using FileSet = std::vector<std::pair<std::string, std::string>>;

}  // namespace loc_tool
