// The loading of a database's files, shared by the service's table (AddDatabase) and the
// snapshots of TextsFor: the diagnostic settings, the reading of one file and the load of one
// database for a locale, with its diagnostic lines.
#pragma once

#include <kqtypes/kqtypes.h>

#include <functional>
#include <vector>

#include "DatabaseFiles.h"
#include "LogLine.h"
#include "TextMap.h"

namespace localization::detail {

// The debug level ("loc.debug"; 0 when absent) and the log prefix ("loc.log.prefix"; empty when
// absent). Raise KQ_EException for a value of the wrong class.
int32_t LogLevelOf(const KQ_TDict& properties);
KQ_TString LogPrefixOf(const KQ_TDict& properties);

// What a load reads its settings from, and where its diagnostic lines go.
struct LoadSettings {
  const KQ_TDict& properties;
  LogSink sink;
};

// Reads one file of a load into its texts: true when the file was read; the texts that a high
// byte cut are appended to the vector when it is not null.
using FileReader = std::function<bool(const KQ_TURL&, std::vector<DatabaseLoad::CutText>*)>;

// Reads the properties file at `url`: false when it does not exist. Its entries are set into
// `into` when that is not null and the debug level is below 10; otherwise they are read into a
// map of the file's own (listed on the standard output at level 10) and given to `merge`. From
// level 6 the first text cut by a high byte is reported; every one is appended to `cuts` when it
// is not null. Raises what the file and the parser raise.
bool ReadPropertiesFile(const LoadSettings& settings, const KQ_TURL& url, TextMap* into,
                        const std::function<void(TextMap&&)>& merge,
                        std::vector<DatabaseLoad::CutText>* cuts);

// Loads database `name` for `locale` through `read`, called for every file of the load in
// order (DatabaseFileURLs); true when the database counts as found. Writes the diagnostic lines
// of a load ("Unable to locate", "No properties file" from level 6, "Failed to load") and tells
// `observer`, when not null, what it did, the cut texts included. Raises nothing.
bool LoadDatabaseFiles(const LoadSettings& settings, const KQ_TString& name,
                       const KQ_TString& locale, const FileReader& read, LoadObserver* observer);

}  // namespace localization::detail
