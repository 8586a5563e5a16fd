// The loading of a database's files, shared by the service's table (AddDatabase) and the
// snapshots of TextsFor: the diagnostic settings, the reading of one file and the load of one
// database for a locale, with its diagnostic lines.
#pragma once

#include <kqtypes/kqtypes.h>

#include <functional>

#include "DatabaseFiles.h"
#include "TextMap.h"

namespace localization::detail {

// The debug level ("loc.debug"; 0 when absent) and the log prefix ("loc.log.prefix"; empty when
// absent). Raise KQ_EException for a value of the wrong class.
int32_t LogLevelOf(const KQ_TDict& properties);
KQ_TString LogPrefixOf(const KQ_TDict& properties);

// Reads the properties file at `url`: false when it does not exist. Its entries are set into
// `into` when that is not null and the debug level is below 10; otherwise they are read into a
// map of the file's own (listed on the standard output at level 10) and given to `merge`. From
// level 6 a text cut by a high byte is reported. Raises what the file and the parser raise.
bool ReadPropertiesFile(const KQ_TDict& properties, const KQ_TURL& url, TextMap* into,
                        const std::function<void(TextMap&&)>& merge);

// Loads database `name` for `locale` through `read`, called for every file of the load in
// order (DatabaseFileURLs) and true when it read the file; true when the database counts as
// found. Writes the diagnostic lines of a load ("Unable to locate", "No properties file" from
// level 6, "Failed to load") and tells `observer`, when not null, what it did. Raises nothing.
bool LoadDatabaseFiles(const KQ_TDict& properties, const KQ_TString& name, const KQ_TString& locale,
                       const std::function<bool(const KQ_TURL&)>& read, LoadObserver* observer);

}  // namespace localization::detail
