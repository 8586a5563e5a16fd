// FILE... to the standard output, to -o OUT or back in place.
#include "FileRewrite.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CommandSupport.h"

namespace loc_tool {

namespace {

// Reads each named file whole, passes its bytes to the caller's rewrite function and sends the
// result to one of three places: the -o file, the file itself, or the standard output, where the
// results of several files follow one another. Conflicting options throw before the first file is
// opened. A file that fails is reported and skipped while the others still run, so one failure is
// enough to make the returned status kFailure.
bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    WriteError("cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only `in` is tested: an empty file makes the insertion set failbit on `buffer`, which is no
  // error here, and the content is then the empty text.
  if (in.bad()) {
    WriteError("cannot read " + path);
    return false;
  }
  content = buffer.str();
  return true;
}

}  // namespace

void AddRewriteOptions(CLI::App& command, Options& options) {
  command.add_option("FILE", options.files, "Properties files")->required();
  command.add_option("-o,--output", options.output, "Write the result to OUT (one FILE only)")
      ->type_name("OUT");
  command.add_flag("--in-place", options.inPlace,
                   "Replace each FILE by its result (written beside it, then renamed)");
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
    if (!ReadWholeFile(path, in)) {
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
      if (!ReplaceFile(toOutput ? options.output : path, out, error)) {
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
