/// \file
/// What a load of a database did, for a host that wants to know (Loc::AddDatabase with reports),
/// and the receiver of the service's diagnostic lines (Loc::SetDiagnosticSink).
#pragma once

#include <kqtypes/kqtypes.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace localization {

/// What one load of a database for a locale did, file by file.
struct LoadReport {
  /// What became of one file of the load.
  enum class FileResult {
    kRead,     ///< it existed and was read
    kMissing,  ///< it does not exist
    kFailed    ///< reading it failed: the load ended there (see failure)
  };
  /// A file that the load tried.
  struct File {
    KQ_TURL url;                               ///< where it is
    FileResult result = FileResult::kMissing;  ///< what became of it
  };
  /// A text that a byte outside 7-bit ASCII cut short: a file saved in UTF-8 or Latin-1, whose
  /// characters beyond ASCII must be written as \\uXXXX escapes.
  struct CutText {
    KQ_TURL url;       ///< the file
    int64_t line = 0;  ///< the line of the byte, from 1
    KQ_TString key;    ///< the key whose text (or the key itself) was cut
  };

  KQ_TString database;            ///< the database
  KQ_TString locale;              ///< the locale it was loaded for
  bool directoryFound = false;    ///< false: no database directory, and no file was tried
  std::vector<File> files;        ///< the files tried, in order, up to the one that failed
  std::vector<CutText> cutTexts;  ///< the texts cut short, in the order of the files
  bool found = false;             ///< the load counts as found (and is recorded)
  std::string failure;            ///< why the load failed; empty when it did not
};

/// Receives every diagnostic line of the service, in UTF-8, prefix included and without the
/// line end, instead of the standard error stream. Called on the thread that writes the line,
/// from any thread that loads or asks for texts: it must be safe to call from several at once.
using DiagnosticSink = std::function<void(const std::string& line)>;

}  // namespace localization
