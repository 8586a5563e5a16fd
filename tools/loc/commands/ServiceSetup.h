// The service as translate and dump use it: set up from the command line's set-up the way a host
// would, with the databases loaded, and the loads judged by what the library reports of them.
#pragma once

#include <localization/Loc.h>

#include <string>
#include <vector>

#include "common/Setup.h"

namespace loc_tool {

// Makes `name` ICU's default locale; throws UsageError for a name that ICU refuses.
void SetDefaultLocale(const std::string& name);

// Sets up the process-wide service from `setup` (the locale must be set already) and loads every
// database in order. The library's debug listing, which it writes on the standard output, is
// sent to the standard error stream, so that the standard output holds only the command's
// result. Returns one reason for people per database whose load found no file for the current
// locale or failed, as the library's loading reports it (what --strict reports).
std::vector<std::string> LoadDatabases(const Setup& setup);

}  // namespace loc_tool
