// loc translate: the text of one key, formatted with typed arguments.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"
#include "common/Setup.h"

namespace loc_tool {

CLI::App* AddTranslateCommand(CLI::App& app, Options& options);

// Runs translate after the command line was parsed; returns the exit status.
int RunTranslate(const Setup& setup, const Options& options);

}  // namespace loc_tool
