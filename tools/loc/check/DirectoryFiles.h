// The files of a database directory, read for loc check.
#pragma once

#include <string>
#include <vector>

#include "check/FileSet.h"

namespace loc_tool {

// The *.properties files of `directory` (not of its subdirectories), read whole, a symbolic
// link read through. The names that are links to no file (dangling, or a loop) go to
// `brokenLinks`, when given, in order; such a name is no file of the set. Throws
// CheckInputError when the directory does not exist, and std::runtime_error when it cannot be
// listed or naming a file that cannot be read.
FileSet ReadDatabaseFiles(const std::string& directory,
                          std::vector<std::string>* brokenLinks = nullptr);

}  // namespace loc_tool
