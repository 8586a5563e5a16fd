// loc escape: a properties file written in UTF-8, as editors write it, turned into the
// library's format, ASCII with \u escapes.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "Options.h"

namespace loc_tool {

CLI::App* AddEscapeCommand(CLI::App& app, Options& options);

// Runs escape after the command line was parsed; returns the exit status.
int RunEscape(const Options& options);

// The escaped form of `in`: a leading byte-order mark dropped, every character U+0080 and above
// of a text or comment as \uXXXX (a surrogate pair above U+FFFF), every other byte as it was.
// Returns false with `error` ("LINE:COLUMN: reason") for invalid UTF-8 or a key outside ASCII.
bool EscapeProperties(const std::string& in, std::string& out, std::string& error);

}  // namespace loc_tool
