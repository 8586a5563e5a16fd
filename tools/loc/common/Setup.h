// The command line's set-up of the service, resolved once: the context properties, the database
// directory that the library finds from them, the locales and the databases. translate, dump,
// pseudo and check take it.
#pragma once

#include <kqtypes/kqtypes.h>

#include <optional>
#include <string>
#include <vector>

#include "common/Options.h"

namespace loc_tool {

struct Setup {
  // The context properties that --dir, --root, --debug and --log-prefix give, over the
  // library's defaults for the two locations.
  KQ_TDict properties;
  // The database directory as the library finds it from the properties (a local path ending in
  // '/'), or none when they name none that exists.
  std::optional<std::string> directory;
  // Why there is none, for a command that needs one.
  std::string noDirectory;
  // --locale before the command, then check's own --locale options, in order.
  std::vector<std::string> locales;
  // --db, in order.
  std::vector<std::string> databases;
};

// Resolves the set-up of the command line. Throws UsageError when --dir or --root names nothing
// that exists, or a file: "--dir PATH: no such directory". Called before anything is loaded.
Setup ResolveSetup(const Options& options);

// The database directory, or UsageError when there is none: "COMMAND needs --dir or --root", or
// that --root holds no dat/locale/.
const std::string& RequireDirectory(const Setup& setup, const std::string& command);

}  // namespace loc_tool
