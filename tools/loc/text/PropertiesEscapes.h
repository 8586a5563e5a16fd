// The two conversions of properties text behind loc escape and loc unescape: UTF-8 as editors
// write it into the library's format (ASCII with \u escapes), and back.
#pragma once

#include <optional>
#include <string>

#include "text/Utf8.h"

namespace loc_tool {

// The escaped form of `in`: a leading byte-order mark dropped, every character U+0080 and above
// of a text or comment as \uXXXX (a surrogate pair above U+FFFF), every other byte as it was, so
// that a file in ASCII comes out as it went in. The new escapes take `hexCase`, or without it the
// case of the escapes already in `in` (HexCaseOf). Returns false with `error` ("LINE:COLUMN:
// reason", the column in bytes from 1 in the file as given) for invalid UTF-8, naming the
// encoding the file seems to be in where that is clear, or for a key outside ASCII.
bool EscapeProperties(const std::string& in, std::string& out, std::string& error,
                      std::optional<HexCase> hexCase = std::nullopt);

// The case of the \uXXXX escapes in the texts and comments of `text`: upper when more of them
// write their hex letters in upper case than in lower case. Escapes without a letter, or with
// both cases in one, count for neither; a tie, and a file without escapes, give lower case, the
// case that escape has always written.
HexCase HexCaseOf(const std::string& text);

// The unescaped form of `in`: in texts and comments, every \uXXXX escape (a pair of them for a
// character above U+FFFF) that stands for a printable character U+00A0 and above becomes that
// character in UTF-8; escapes that escape could not bring back exactly (controls, U+0000, lone
// surrogates, the byte-order mark U+FEFF) and everything in keys stay as they are. A \u escape
// of a text that stays keeps the four positions after its u's with it, whatever they hold, as the
// parser reads them. Returns false with `error` ("LINE:COLUMN: reason", the column in bytes from
// 1) for invalid UTF-8.
bool UnescapeProperties(const std::string& in, std::string& out, std::string& error);

}  // namespace loc_tool
