// The file handling that escape and unescape share: FILE... to the standard output, to -o OUT
// or back in place, a file that fails leaving nothing behind.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "common/Options.h"

namespace loc_tool {

// Turns the content of one file into the new content; on failure returns false with `error`
// set to "LINE:COLUMN: reason".
using Rewrite = std::function<bool(const std::string& in, std::string& out, std::string& error)>;

// Adds FILE..., -o/--output and --in-place to `command`.
void AddRewriteOptions(CLI::App& command, Options& options);

// Rewrites every file of options.files in order; a file that cannot be read or rewritten gets
// one error line naming it and writes nothing, and the others go on. Returns 0, or 1 when any
// file failed; throws UsageError for -o with several files or together with --in-place.
int RewriteFiles(const Options& options, const Rewrite& rewrite);

}  // namespace loc_tool
