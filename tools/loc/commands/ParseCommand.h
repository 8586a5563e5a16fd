// loc parse: what the properties parser reads from one file alone.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"
#include "common/TableOutput.h"

namespace loc_tool {

CLI::App* AddParseCommand(CLI::App& app, Options& options);

// Runs parse after the command line was parsed; returns the exit status.
int RunParse(const Options& options);

// Reads the properties file `path` with the library's parser into `table`, in key order.
// Returns false after writing the tool's error line when the file does not exist; a file that
// cannot be opened or read to its end raises KQ_EIOError naming it, and `table` is untouched.
bool ReadPropertiesFile(const std::string& path, Table& table);

}  // namespace loc_tool
