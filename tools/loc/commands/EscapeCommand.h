// loc escape: a properties file written in UTF-8, as editors write it, turned into the
// library's format, ASCII with \u escapes.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"

namespace loc_tool {

CLI::App* AddEscapeCommand(CLI::App& app, Options& options);

// Runs escape after the command line was parsed; returns the exit status.
int RunEscape(const Options& options);

}  // namespace loc_tool
