// The history of a database's files in the git repository that holds them: which translations
// took their text before the base text that they translate last changed (loc check --history).
// The repository is read with libgit2; only the tool links it, never the library.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/FileSet.h"

namespace loc_tool {

// What history to read: the database directory (its files are those of a FileSet) and the
// revision that the walk starts from (empty: the whole history that reaches the files).
struct HistoryRequest {
  std::string directory;
  std::string since;
  int32_t jobs = 1;  // threads that read the history's files at once
};

// A translation file to follow, the base file whose texts it translates, and its locale suffix
// as file names write it (de_CH), which Loc-Reviewed trailers name.
struct TranslationFile {
  std::string file;
  std::string base;
  std::string locale;
};

// A commit as findings name it; an empty id stands for the uncommitted state of the work tree.
struct CommitNote {
  std::string id;       // the short id
  std::string date;     // the author's date, YYYY-MM-DD in the author's time zone
  std::string summary;  // the first line of its message
};

// A translation whose base text changed after the translation took its text.
struct OutdatedTranslation {
  std::optional<KQ_TString> baseThen;  // none: the base file had no such key then
  KQ_TString baseNow;
  CommitNote change;  // the change that gave the base text its current value
};

// (translation file name, key) -> what changed in its base text.
using OutdatedTranslations = std::map<std::pair<std::string, KQ_TString>, OutdatedTranslation>;

// The comment line that marks the entry below it as reviewed, and the commit trailer that does the
// same for keys of a locale ("Loc-Reviewed: de greeting farewell").
constexpr char kReviewedComment[] = "# loc-check: reviewed";
constexpr char kReviewedTrailer[] = "Loc-Reviewed";

// Follows every key of each translation file of `translations` that its base file has, from the
// files as they are now (`files`: the work tree, which counts as a change on top of HEAD) back
// through the commits that change them, renames followed. A translation is outdated when the base
// text (as the library's parser reads it) differs now from what it was in the commit that gave the
// translation its current text: walking back from the work tree through the parents that still
// hold that text, the first commit none of whose parents holds it. A commit that adds the
// reviewed comment above an entry, or whose message has a Loc-Reviewed trailer naming the key,
// counts as a change of the translation too.
// Throws CheckInputError when the directory lies in no git repository, when the history lacks
// commits it needs (a shallow clone: the message says how to fetch them), or when `since` names no
// commit; std::runtime_error for a repository that cannot be read.
OutdatedTranslations FindOutdatedTranslations(const HistoryRequest& request, const FileSet& files,
                                              const std::vector<TranslationFile>& translations);

}  // namespace loc_tool
