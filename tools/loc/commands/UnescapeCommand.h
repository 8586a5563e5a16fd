// loc unescape: the \u escapes of a properties file turned into UTF-8, for reading and editing.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"

namespace loc_tool {

CLI::App* AddUnescapeCommand(CLI::App& app, Options& options);

// Runs unescape after the command line was parsed; returns the exit status.
int RunUnescape(const Options& options);

}  // namespace loc_tool
