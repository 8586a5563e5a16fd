// Setting up the service for translate and dump, and judging the loads for --strict.
#include "ServiceSetup.h"

#include <unicode/locid.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "Checks.h"
#include "CommandSupport.h"

namespace loc_tool {

namespace fs = std::filesystem;

namespace {

// Points a stream at another buffer for its lifetime.
class StreamRedirect {
 public:
  StreamRedirect(std::ostream& stream, std::streambuf* buffer)
      : mStream(stream), mSaved(stream.rdbuf(buffer)) {}
  ~StreamRedirect() { mStream.rdbuf(mSaved); }
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

 private:
  std::ostream& mStream;
  std::streambuf* mSaved;
};

KQ_TDict ContextProperties(const Options& options) {
  KQ_TDict properties;
  if (options.hasDir) properties["dev.dat.locale"].SetObject(FromUtf8(options.dir));
  if (options.hasRoot) properties["kq.client.root"].SetObject(FromUtf8(options.root));
  if (options.hasDebug) properties["loc.debug"].SetInt32(options.debug);
  if (options.hasLogPrefix) properties["loc.log.prefix"].SetObject(FromUtf8(options.logPrefix));
  return properties;
}

// The directory that the library reads the databases from, by its documented rule: --dir when
// it names a directory, otherwise dat/locale/ under --root; empty when neither does.
fs::path DatabaseDirectory(const Options& options) {
  std::error_code ec;
  if (options.hasDir && fs::is_directory(options.dir, ec)) return options.dir;
  if (options.hasRoot) {
    const fs::path under = fs::path(options.root) / "dat" / "locale";
    if (fs::is_directory(under, ec)) return under;
  }
  return {};
}

// Why the load of `name` for `locale` found no file or failed, or empty when it found one: the
// files it looks for are the base file for en_US, and the language, language and country and
// full-name files for every other locale, as the library names them.
std::string LoadProblem(const fs::path& directory, const std::string& name,
                        const std::string& locale) {
  const std::string what = "--db " + name + ": ";
  if (directory.empty()) {
    return what + "no database directory (--dir or --root names none that exists)";
  }
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    return what + "a database name may hold no path separator";
  }
  const std::vector<std::string> candidates = locale == "en_US"
                                                  ? std::vector<std::string>{name + ".properties"}
                                                  : OwnFileNames(name, locale);
  bool found = false;
  for (const std::string& candidate : candidates) {
    const fs::path file = directory / candidate;
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    if (!fs::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary)) {
      return what + "cannot read " + file.string();
    }
    found = true;
  }
  return found ? std::string() : what + "no properties file for locale " + locale;
}

}  // namespace

void CheckDirectories(const Options& options) {
  std::error_code ec;
  if (options.hasDir && !fs::is_directory(options.dir, ec)) {
    throw UsageError("--dir " + options.dir + ": no such directory", false);
  }
  if (options.hasRoot && !fs::is_directory(options.root, ec)) {
    throw UsageError("--root " + options.root + ": no such directory", false);
  }
}

void SetDefaultLocale(const std::string& name) {
  icu::Locale locale(name.c_str());
  if (locale.isBogus()) throw UsageError("unknown locale \"" + name + "\"");
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(locale, status);
  if (U_FAILURE(status)) {
    throw std::runtime_error("cannot make \"" + name +
                             "\" the default locale: " + u_errorName(status));
  }
}

std::vector<std::string> LoadDatabases(const Options& options) {
  Loc& service = Loc::Instance();
  service.SetContextProperties(ContextProperties(options));
  {
    std::cout.flush();
    StreamRedirect listing(std::cout, std::cerr.rdbuf());
    for (const std::string& name : options.databases) service.AddDatabase(FromUtf8(name));
  }
  std::vector<std::string> problems;
  const fs::path directory = DatabaseDirectory(options);
  const std::string locale = icu::Locale::getDefault().getName();
  for (const std::string& name : options.databases) {
    std::string problem = LoadProblem(directory, name, locale);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace loc_tool
