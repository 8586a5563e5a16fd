// loc unescape: the \u escapes of a properties file turned into UTF-8, for reading and editing.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "Options.h"

namespace loc_tool {

CLI::App* AddUnescapeCommand(CLI::App& app, Options& options);

// Runs unescape after the command line was parsed; returns the exit status.
int RunUnescape(const Options& options);

// The unescaped form of `in`: in texts and comments, every \uXXXX escape (a pair of them for a
// character above U+FFFF) that stands for a printable character U+00A0 and above becomes that
// character in UTF-8; escapes that escape could not bring back exactly (controls, U+0000, lone
// surrogates, the byte-order mark U+FEFF) and everything in keys stay as they are. Returns false
// with `error` ("LINE:COLUMN: reason") for invalid UTF-8.
bool UnescapeProperties(const std::string& in, std::string& out, std::string& error);

}  // namespace loc_tool
