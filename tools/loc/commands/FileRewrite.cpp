// FILE... to the standard output, to -o OUT or back in place.
#include "commands/FileRewrite.h"

#include <sys/stat.h>

#include <iostream>

#include "common/CommandSupport.h"

namespace loc_tool {

namespace {

// The file that --in-place is to rewrite is a regular one (a symbolic link to one counts): a
// device, a FIFO or a directory cannot be replaced by its result. False with `error` set when it
// is none; a path that cannot be looked up is left for the read to report.
bool CheckRewritable(const std::string& path, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
  error = "--in-place rewrites regular files only: " + path + " is " + KindOfFile(info.st_mode);
  return false;
}

}  // namespace

void AddRewriteOptions(CLI::App& command, Options& options) {
  command.add_option("FILE", options.files, "Properties files")->required();
  command
      .add_option("-o,--output", options.output,
                  "Write the result to OUT (one FILE only): a device or FIFO is written into, "
                  "any other OUT replaced as --in-place replaces a FILE")
      ->type_name("OUT");
  command.add_flag(
      "--in-place", options.inPlace,
      "Replace each regular FILE by its result, written beside it and renamed over it: "
      "its permission bits, owner and group are kept (where the process may set "
      "them); a hard link to FILE keeps the old text");
}

int RewriteFiles(const Options& options, const Rewrite& rewrite) {
  const bool toOutput = !options.output.empty();
  if (toOutput && options.inPlace) throw UsageError("-o and --in-place exclude each other");
  if (toOutput && options.files.size() != 1) throw UsageError("-o takes exactly one FILE");
  int status = kSuccess;
  for (const std::string& path : options.files) {
    std::string in;
    std::string out;
    std::string error;
    if ((options.inPlace && !CheckRewritable(path, error)) || !ReadWholeFile(path, in, error)) {
      WriteError(error);
      status = kFailure;
      continue;
    }
    if (!rewrite(in, out, error)) {
      WriteError(path + ":" + error);
      status = kFailure;
      continue;
    }
    if (toOutput || options.inPlace) {
      // A file whose result is its content is left untouched.
      if (options.inPlace && out == in) continue;
      const bool written =
          toOutput ? WriteOutputFile(options.output, out, error) : ReplaceFile(path, out, error);
      if (!written) {
        WriteError(error);
        status = kFailure;
      }
    } else {
      std::cout << out;
    }
  }
  return status;
}

}  // namespace loc_tool
