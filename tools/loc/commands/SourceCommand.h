// The options of loc check's check against C++ sources: --sources, --sources-exclude,
// --sources-namespace and --keep, and what they ask for.
#pragma once

#include <CLI/CLI.hpp>

#include "check/SourceCheck.h"
#include "common/Options.h"

namespace loc_tool {

// Adds the options to the check command; they are written to `options`. Adds their explanation
// to the command's footer.
void AddSourceOptions(CLI::App& check, Options& options);

// The sources, read whole, and the rules of the --keep files; nothing (`given` false) when
// --sources is not given. Throws UsageError for --sources-exclude or --keep without --sources or
// a --sources-namespace that is no namespace name, CheckInputError for a --sources directory or
// --keep file that does not exist; std::runtime_error naming a source that cannot be read.
SourceOptions ResolveSources(const Options& options);

}  // namespace loc_tool
