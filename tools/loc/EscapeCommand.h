// loc escape: a properties file written in UTF-8, as editors write it, turned into the
// library's format, ASCII with \u escapes.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "Options.h"
#include "Utf8.h"

namespace loc_tool {

CLI::App* AddEscapeCommand(CLI::App& app, Options& options);

// Runs escape after the command line was parsed; returns the exit status.
int RunEscape(const Options& options);

// The escaped form of `in`: a leading byte-order mark dropped, every character U+0080 and above
// of a text or comment as \uXXXX (a surrogate pair above U+FFFF), every other byte as it was, so
// that a file in ASCII comes out as it went in. The new escapes take `hexCase`, or without it the
// case of the escapes already in `in` (HexCaseOf). Returns false with `error` ("LINE:COLUMN:
// reason") for invalid UTF-8, naming the encoding the file seems to be in where that is clear,
// or for a key outside ASCII.
bool EscapeProperties(const std::string& in, std::string& out, std::string& error,
                      std::optional<HexCase> hexCase = std::nullopt);

// The case of the \uXXXX escapes in the texts and comments of `text`: upper when more of them
// write their hex letters in upper case than in lower case. Escapes without a letter, or with
// both cases in one, count for neither; a tie, and a file without escapes, give lower case, the
// case that escape has always written.
HexCase HexCaseOf(const std::string& text);

}  // namespace loc_tool
