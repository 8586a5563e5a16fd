// loc header: a C++17 header of accessors for the texts of one database, generated from its base
// file, so that a host's use of a key or of its arguments that the base file does not allow is a
// compile error.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Options.h"
#include "common/Setup.h"

namespace loc_tool {

CLI::App* AddHeaderCommand(CLI::App& app, Options& options);

// Runs header after the command line was parsed; returns the exit status.
int RunHeader(const Setup& setup, const Options& options);

// One text of the base file: its key, its text and the line of its key.
struct HeaderEntry {
  KQ_TString key;
  KQ_TString text;
  int64_t line = 0;
};

// The header of the accessors of database `database` in namespace `enclosing`::IDENT(database),
// from `entries` in key order; `file` names the base file in messages. Returns false with
// `error` set to one line ("FILE:LINE: ...") for a text whose arguments cannot be read, for two
// keys that give one identifier, or for a key or database whose identifier C++ reserves for the
// implementation.
bool MakeTextsHeader(const std::vector<HeaderEntry>& entries, const std::string& database,
                     const std::string& enclosing, const std::string& file, std::string& header,
                     std::string& error);

}  // namespace loc_tool
