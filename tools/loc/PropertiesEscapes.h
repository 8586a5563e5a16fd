// The two conversions of properties text behind loc escape and loc unescape: UTF-8 as editors
// write it into the library's format (ASCII with \u escapes), and back.
#pragma once

#include <string>

namespace loc_tool {

// The escaped form of `in`: a leading byte-order mark dropped, every character U+0080 and above
// of a text or comment as \uXXXX (a surrogate pair above U+FFFF), every other byte as it was.
// Returns false with `error` ("LINE:COLUMN: reason", the column in bytes from 1 in the file as
// given) for invalid UTF-8 or a key outside ASCII.
bool EscapeProperties(const std::string& in, std::string& out, std::string& error);

// The unescaped form of `in`: in texts and comments, every \uXXXX escape (a pair of them for a
// character above U+FFFF) that stands for a printable character U+00A0 and above becomes that
// character in UTF-8; escapes that escape could not bring back exactly (controls, U+0000, lone
// surrogates, the byte-order mark U+FEFF) and everything in keys stay as they are. A \u escape
// of a text that stays keeps the four positions after its u's with it, whatever they hold, as the
// parser reads them. Returns false with `error` ("LINE:COLUMN: reason", the column in bytes from
// 1) for invalid UTF-8.
bool UnescapeProperties(const std::string& in, std::string& out, std::string& error);

}  // namespace loc_tool
