// loc dump: the table of the current locale after the loads.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"
#include "common/Setup.h"

namespace loc_tool {

CLI::App* AddDumpCommand(CLI::App& app, Options& options);

// Runs dump after the command line was parsed; returns the exit status.
int RunDump(const Setup& setup, const Options& options);

}  // namespace loc_tool
