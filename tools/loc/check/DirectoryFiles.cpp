// The files of a database directory, read for loc check.
#include "check/DirectoryFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "check/CheckInputError.h"

namespace loc_tool {

// Gathers the matching names in a first pass over the listing and reads the contents in a second,
// so a listing that fails throws before a file is opened.
FileSet ReadDatabaseFiles(const std::string& directory, std::vector<std::string>* brokenLinks) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    throw CheckInputError(directory + ": no such directory", false);
  }
  std::vector<std::string> names;
  fs::directory_iterator listing(directory, error);
  if (error) throw std::runtime_error("cannot list " + directory + ": " + error.message());
  for (; listing != fs::directory_iterator(); listing.increment(error)) {
    const fs::directory_entry& entry = *listing;
    const std::string name = entry.path().filename().string();
    // sizeof counts the closing NUL, so the suffix is 11 characters: a file named just
    // ".properties" is skipped, while "a.properties", with 12, goes on.
    if (name.size() <= sizeof kPropertiesSuffix - 1 ||
        name.compare(name.size() - (sizeof kPropertiesSuffix - 1), sizeof kPropertiesSuffix - 1,
                     kPropertiesSuffix) != 0) {
      continue;
    }
    // Each entry's own error: a link that leads nowhere is that entry's, not the listing's.
    std::error_code own;
    if (entry.is_regular_file(own)) {
      names.push_back(name);
    } else if (own && entry.is_symlink(own) && brokenLinks != nullptr) {
      brokenLinks->push_back(name);
    }
  }
  // A failed increment makes the iterator equal to the end, so the loop stops as if finished; only
  // `error` tells a listing cut short.
  if (error) throw std::runtime_error("cannot list " + directory + ": " + error.message());
  if (brokenLinks != nullptr) std::sort(brokenLinks->begin(), brokenLinks->end());
  // A directory is listed in no specified order; sorting gives the set a stable one.
  std::sort(names.begin(), names.end());
  FileSet files;
  for (const std::string& name : names) {
    std::ifstream in(fs::path(directory) / name, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error("cannot read " + name);
    std::ostringstream bytes;
    // Inserting a buffer without characters sets failbit on `bytes`, so an empty file skips this
    // and enters the set with empty content.
    if (in.peek() != std::ifstream::traits_type::eof()) bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + name);
    files.emplace_back(name, bytes.str());
  }
  return files;
}

}  // namespace loc_tool
