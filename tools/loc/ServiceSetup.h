// The service as translate and dump use it: set up from the options the way a host would, with
// the databases loaded.
#pragma once

#include <localization/Loc.h>

#include <string>
#include <vector>

#include "Options.h"

namespace loc_tool {

// Throws UsageError when --dir or --root names nothing that exists, or a file:
// "--dir PATH: no such directory". Called before anything is loaded.
void CheckDirectories(const Options& options);

// Makes `name` ICU's default locale; throws UsageError for a name that ICU refuses.
void SetDefaultLocale(const std::string& name);

// Sets up the process-wide service from the options (the locale must be set already) and loads
// every --db database in order. The library's debug listing, which it writes on the standard
// output, is sent to the standard error stream, so that the standard output holds only the
// command's result. Returns one reason for people per --db database whose load found no file for
// the current locale or failed (what --strict reports).
std::vector<std::string> LoadDatabases(const Options& options);

}  // namespace loc_tool
