// loc check against C++ sources: the keys that the sources use and no checked database has
// (undefined-key), and the base keys that no source uses (unused-key).
#pragma once

#include <kqtypes/KQ_TString.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "check/Finding.h"

namespace loc_tool {

struct ParsedFile;
struct TextFindings;

// A line of a --keep file: a key, or every key that starts with `text` when `prefix`.
struct KeepRule {
  KQ_TString text;
  bool prefix = false;
};

struct SourceOptions {
  bool given = false;  // --sources was given: the sources are checked, and unused-key reported
  std::vector<std::pair<std::string, std::string>> files;  // (name as reported, bytes)
  // Files read one at a time as they are scanned, after `files`, so that the memory of a scan
  // follows the largest file and not all of them: (name as reported, path).
  std::vector<std::pair<std::string, std::string>> paths;
  std::vector<KeepRule> keep;                 // keys built at run time
  std::string headerNamespace = "loc_texts";  // the generated header's namespace
};

// The base file of one checked database; `file` is null when the database has none.
struct CheckedBase {
  std::string database;
  const ParsedFile* file = nullptr;
  const std::map<KQ_TString, TextFindings>* texts = nullptr;  // what the checks of its texts found
};

// The C++ sources under `roots` (directories, searched recursively, or files named directly,
// read whatever their extension), sorted by name within each root: the files ending in .cpp .cc
// .cxx .c .h .hpp .hh .hxx .ipp .inl whose path relative to the root matches none of `excludes`
// (see GlobMatches). A file is named as the root joined with that path. Throws CheckInputError for
// a root that does not exist, std::runtime_error naming a file that cannot be read.
std::vector<std::pair<std::string, std::string>> ReadSourceFiles(
    const std::vector<std::string>& roots, const std::vector<std::string>& excludes);

// The same files unread: (name as reported, path), for SourceOptions::paths. Throws as
// ReadSourceFiles does, but for the files' contents.
std::vector<std::pair<std::string, std::string>> ListSourceFiles(
    const std::vector<std::string>& roots, const std::vector<std::string>& excludes);

// The bytes of the file at `path`; throws std::runtime_error naming it when it cannot be read.
std::string ReadSourceFile(const std::string& path);

// True when the glob matches `path` ('/'-separated, relative): '*' any run of characters but
// '/', '**' any run, '?' one character but '/', "[abc]", "[a-z]" and "[!abc]" one of a set.
// Choice: a glob without '/' is matched against each part of the path, so that "build" leaves
// out a directory and "*_test.cpp" a file anywhere; one with '/' against the whole path.
bool GlobMatches(const std::string& glob, const std::string& path);

// The rules of a --keep file's bytes: one a line, a key or PREFIX* for every key that starts
// with PREFIX (a '*' elsewhere is part of the key); blanks around a line are dropped, and blank
// lines and lines starting with '#' skipped. The lines are read as UTF-8.
std::vector<KeepRule> ParseKeepList(const std::string& bytes);

// ParseKeepList of the file at `path`. Throws CheckInputError when it cannot be read.
std::vector<KeepRule> ReadKeepFile(const std::string& path);

// Adds the findings of the sources against the base files of the checked databases to `out`:
// undefined-key at each literal use of a key that none of them has, unused-key at each base key
// (its last entry) that no source uses, that --keep does not keep and that no entry of it marks
// as used at run time.
void CheckSourceKeys(const std::vector<CheckedBase>& bases, const SourceOptions& sources,
                     std::vector<Diagnostic>& out);

}  // namespace loc_tool
