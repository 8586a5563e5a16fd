// What every command of the loc tool shares: exit statuses, its own error and warning lines,
// text conversion and the safe replacement of a file.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <stdexcept>
#include <string>

namespace loc_tool {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// A command line that cannot be run as given: exit status 2, before anything is loaded. Its line
// ends with a pointer to loc --help unless the message alone says all (a missing directory).
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, bool pointToHelp = true)
      : std::runtime_error(message), mPointToHelp(pointToHelp) {}
  bool PointToHelp() const { return mPointToHelp; }

 private:
  bool mPointToHelp;
};

// Ends the line of a usage error.
constexpr char kHelpPointer[] = " (see loc --help)";

// Writes "loc: " and the message as one line on the standard error stream (line ends in the
// message become blanks).
void WriteError(const std::string& message);
// Writes "loc: warning: " and the message as one line on the standard error stream.
void WriteWarning(const std::string& message);

// A command-line or file text (UTF-8) as a KQ_TString.
KQ_TString FromUtf8(const std::string& text);
// A KQ_TString as UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const KQ_TString& text);

// Replaces the regular file `path` (or creates it) with `content`, so that no reader ever sees a
// partial file: the content is written to a new file in the same directory, then renamed over
// `path`, and the directory is synced so that the new name outlives a crash. An existing file
// keeps its permission bits and, where the process may set them, its owner and group (a symbolic
// link is followed and its target replaced; a hard link to the old file keeps the old content);
// a new one gets 0666 less the umask. The temporary file is removed when the process is ended by
// SIGINT, SIGTERM, SIGHUP or SIGXFSZ meanwhile. A path that exists and is no regular file is
// refused. Returns false with `error` set to a reason for people, leaving `path` as it was.
bool ReplaceFile(const std::string& path, const std::string& content, std::string& error);

// Writes `content` to `path`, the output a command was told to write: an existing file that is
// not a regular one (a device, a FIFO) is written into, as cp and the shell's ">" do, for no one
// means to replace /dev/null by a regular file; anything else goes through ReplaceFile. Returns
// false with `error` set to a reason for people.
bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error);

// Reads the whole of `path` into `content`: a regular file, or a pipe, a FIFO or a device read to
// its end, as any filter reads one. Returns false with `error` set to a reason for people when it
// cannot be opened or read (a directory, a read error), never taking such input for empty.
bool ReadWholeFile(const std::string& path, std::string& content, std::string& error);

// What kind of file `mode` (st_mode) stands for, for messages: "a directory", "a FIFO"...
std::string KindOfFile(unsigned mode);

}  // namespace loc_tool
