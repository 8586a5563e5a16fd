// Setting up the service from the command line's set-up, and judging its loads by what the
// library's loading reports.
#include "commands/ServiceSetup.h"

#include <unicode/locid.h>

#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include "DatabaseFiles.h"
#include "common/CommandSupport.h"

namespace loc_tool {

namespace {

using DatabaseLoad = localization::LoadReport;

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

// Keeps the last load of each database, as the library reports it.
class LastLoads {
 public:
  void Add(const std::vector<DatabaseLoad>& loads) {
    for (const DatabaseLoad& load : loads) mLoads[ToUtf8(load.database)] = load;
  }
  const DatabaseLoad* Of(const std::string& database) const {
    auto found = mLoads.find(database);
    return found == mLoads.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, DatabaseLoad> mLoads;
};

// Why a load found no file for its locale or failed, or empty when it found one.
std::string LoadProblem(const DatabaseLoad& load) {
  const std::string what = "--db " + ToUtf8(load.database) + ": ";
  if (!load.directoryFound && load.failure.empty()) {
    return what + "no database directory (--dir or --root names none that exists)";
  }
  if (!load.failure.empty()) {
    // The type library's reasons name the file; others get its name here.
    const bool atFile =
        !load.files.empty() && load.files.back().result == DatabaseLoad::FileResult::kFailed;
    const std::string path = atFile ? load.files.back().url.LocalPath() : std::string();
    const bool named = !atFile || load.failure.find(path) != std::string::npos;
    return what + (named ? "" : "cannot read " + path + ": ") + load.failure;
  }
  if (!load.found) return what + "no properties file for locale " + ToUtf8(load.locale);
  return {};
}

}  // namespace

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

std::vector<std::string> LoadDatabases(const Setup& setup) {
  Loc& service = Loc::Instance();
  service.SetContextProperties(setup.properties);
  LastLoads loads;
  {
    std::cout.flush();
    StreamRedirect listing(std::cout, std::cerr.rdbuf());
    for (const std::string& name : setup.databases) {
      std::vector<DatabaseLoad> reports;
      service.AddDatabase(FromUtf8(name), reports);
      loads.Add(reports);
    }
  }
  // A database that the service had loaded before for the locale is not loaded again, and has
  // nothing to report.
  std::vector<std::string> problems;
  std::set<std::string> judged;
  for (const std::string& name : setup.databases) {
    const DatabaseLoad* load = loads.Of(name);
    if (load == nullptr || !judged.insert(name).second) continue;
    std::string problem = LoadProblem(*load);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace loc_tool
