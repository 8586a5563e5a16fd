// loc pseudo: a pseudo-locale file (en_XA or ar_XB) written beside a database's base file.
#pragma once

#include <CLI/CLI.hpp>

#include "common/Options.h"
#include "common/Setup.h"

namespace loc_tool {

CLI::App* AddPseudoCommand(CLI::App& app, Options& options);

// Runs pseudo after the command line was parsed; returns the exit status.
int RunPseudo(const Setup& setup, const Options& options);

}  // namespace loc_tool
