// The rules of a translation database's files, in one place for the service and the tool: where
// the files lie as the context properties say, which files a load reads for a locale (in order,
// duplicates included) and, the other way round, which database and locale read a file, the
// confinement of names to the directory, the record of what one load did, and the debug listing
// of what a file held.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/LoadReport.h>
#include <localization/Loc.h>
#include <localization/localization_export.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TextMap.h"

namespace localization::detail {

// The database directory that the context properties name: the location of "dev.dat.locale"
// when something exists there, otherwise "dat/locale/" under "kq.client.root" when that exists;
// nothing when neither does. Reads "kq.client.root" only when the first location does not exist.
// Raises KQ_EException for a property that is missing or not a KQ_TString.
std::optional<KQ_TURL> DatabaseDirectory(const KQ_TDict& properties);

// The name parts of the candidate files that a load reads for `locale` beside the base file, in
// the order of loading and with duplicates: none for "en_US"; otherwise the language, the
// language and country, for a locale with a script the language and script, and the full name,
// as ICU makes them of the name ("fr", "fr_FR", "fr_FR"; "sr", "sr_RS", "sr_Latn",
// "sr_Latn_RS"). The parts are joined with an underscore.
std::vector<std::string> CandidateParts(const std::string& locale);

// The file name of a database file: name.properties, or name_PART.properties.
std::string DatabaseFileName(const std::string& name, const std::string& part);

// The URL of the file name[_part1][_part2].properties in the directory `base`; an empty part
// adds nothing, not even its underscore. Raises KQ_EException for a name or part that holds a
// path separator or a NUL, which could name a file outside the directory.
KQ_TURL MakePropertiesURL(const KQ_TURL& base, const KQ_TString& name, const KQ_TString& part1,
                          const KQ_TString& part2);

// The files that a load of database `name` for `locale` reads, in order: the base file, then the
// candidate files of CandidateParts (a file named twice stands twice). Raises KQ_EException as
// MakePropertiesURL does.
std::vector<KQ_TURL> DatabaseFileURLs(const KQ_TURL& directory, const KQ_TString& name,
                                      const KQ_TString& locale);

// A database as the names of the files in one directory show it: what FindDatabases makes of
// them, the reverse of DatabaseFileURLs.
struct FoundDatabase {
  std::string name;
  bool hasBase = false;  // name.properties is among the files
  // Files name_PART.properties whose PART is ICU's name of the locale PART, so that the load for
  // that locale reads them (en_US excepted, which reads the base file alone): PART -> file name.
  std::map<std::string, std::string> translations;
  // Files name_PART.properties whose PART loading never builds (pt_br, de-CH): PART -> file
  // name. They belong to no locale of the database.
  std::map<std::string, std::string> misnamed;
  // For a database without a base file: the database with a base file whose name differs from
  // its name in case alone (backup for Backup), whose translations its files were meant to be.
  std::string meant;
};

// The PART that `part` means when it starts with one of Java's old language codes (iw for
// Hebrew, in for Indonesian, ji for Yiddish, as Java named them until JDK 17), or empty. ICU keeps
// these codes as written, so loading builds he, id and yi for those users and never reads them.
std::string RenamedOldCode(const std::string& part);

// The databases, by name, that the files with the stems `stems` (their names without
// ".properties") make up. A stem NAME_PART belongs to the longest base NAME among the stems
// whose PART starts with a language code; a stem with no such base belongs, as an orphan (a
// database without base), to the shortest NAME whose PART starts with a language that ICU knows,
// and is the base of a database of its own otherwise.
std::map<std::string, FoundDatabase> FindDatabases(const std::vector<std::string>& stems);

// Writes every entry as key, " = ", text and a line end with a flush, in key order.
void DumpProperties(std::ostream& out, const TextMap& map);

// What one load of a database for a locale did: the record that the service's interface gives.
using DatabaseLoad = localization::LoadReport;

// Told the outcome of every database load that the service makes while it is observed.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  virtual void OnLoad(const DatabaseLoad& load) = 0;
};

}  // namespace localization::detail
