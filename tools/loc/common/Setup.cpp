// Resolving the command line's set-up: the directory found by the library's own rule.
#include "common/Setup.h"

#include <filesystem>

#include "DatabaseFiles.h"
#include "common/CommandSupport.h"

namespace loc_tool {

namespace fs = std::filesystem;

namespace {

// Turns the parsed options into the Setup that commands share. ResolveSetup refuses a --dir or
// --root that is not a directory, writes the options into the property dictionary, asks the
// library for the database directory and records either its path or the reason there is none.
// RequireDirectory turns that reason into a UsageError only when a command asks for the directory.
KQ_TString Text(const std::string& utf8) {
  return KQ_TString(utf8.data(), static_cast<int32_t>(utf8.size()));
}

}  // namespace

Setup ResolveSetup(const Options& options) {
  // With an error code is_directory does not throw; a path that cannot be examined counts as no
  // directory.
  std::error_code ec;
  if (options.hasDir && !fs::is_directory(options.dir, ec)) {
    throw UsageError("--dir " + options.dir + ": no such directory", false);
  }
  if (options.hasRoot && !fs::is_directory(options.root, ec)) {
    throw UsageError("--root " + options.root + ": no such directory", false);
  }
  Setup setup;
  // The library's defaults for the two locations, so that the directory is found as it finds it.
  setup.properties["dev.dat.locale"].SetObject(KQ_TString());
  setup.properties["kq.client.root"].SetObject(KQ_TString());
  if (options.hasDir) setup.properties["dev.dat.locale"].SetObject(Text(options.dir));
  if (options.hasRoot) setup.properties["kq.client.root"].SetObject(Text(options.root));
  if (options.hasDebug) setup.properties["loc.debug"].SetInt32(options.debug);
  if (options.hasLogPrefix) {
    setup.properties["loc.log.prefix"].SetObject(Text(options.logPrefix));
  }
  if (std::optional<KQ_TURL> directory =
          localization::detail::DatabaseDirectory(setup.properties)) {
    setup.directory = directory->LocalPath();
    if (setup.directory->back() != '/') setup.directory->push_back('/');
  } else if (options.hasRoot) {  // a --dir that exists is always the directory
    setup.noDirectory = "--root " + options.root + ": it holds no dat/locale/ directory";
  } else {
    setup.noDirectory = "needs --dir or --root";
  }
  if (options.hasLocale) setup.locales.push_back(options.locale);
  setup.locales.insert(setup.locales.end(), options.locales.begin(), options.locales.end());
  setup.databases = options.databases;
  return setup;
}

const std::string& RequireDirectory(const Setup& setup, const std::string& command) {
  if (!setup.directory) {
    // The first word of the reason decides its form, so it must stay in step with ResolveSetup:
    // "needs --dir or --root" becomes "dump needs --dir or --root" with the pointer to the help,
    // while the --root reason stands alone without it.
    const bool general = setup.noDirectory.rfind("needs", 0) == 0;
    throw UsageError(general ? command + " " + setup.noDirectory : setup.noDirectory, general);
  }
  return *setup.directory;
}

}  // namespace loc_tool
