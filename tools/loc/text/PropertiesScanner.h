// The regions of a properties text, found by the parser's rules but without reading escapes:
// what escape and unescape need to tell keys, texts and comments apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace loc_tool {

enum class Region {
  kLayout,   // line ends and blanks between entries, blanks and the separator after a key
  kComment,  // a comment line from its '#' or '!' up to, not including, its line end
  kKey,      // a key
  kText,     // a text with its escapes and line continuations, up to its line end
};

struct Segment {
  Region region;
  size_t begin;
  size_t end;
};

// The segments of `text` in order; together they cover it. A byte 0x80 and above belongs to the
// key, text or comment it stands in (a key, text or comment of a file written in UTF-8 holds its
// characters), where the library's parser would end them.
std::vector<Segment> ScanProperties(const std::string& text);

// The end of the escape whose backslash stands at text[pos], by the parser's rules, at most
// `end`: a backslash before CR LF continues the line with both; "\u" and any further 'u' take the
// four positions after them, whatever they hold (after the first that is no hex digit the parser
// reads them as text, line ends and backslashes included); any other takes the byte after it.
size_t EscapeEnd(const std::string& text, size_t pos, size_t end);

// The 1-based line and column of the byte at `offset`: LF, CR LF and CR each end a line, and a
// column counts bytes from 1 (a character outside ASCII counts as many columns as its UTF-8
// bytes), as loc check counts them and gcc's -fdiagnostics-column-unit=byte does.
void LineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column);

// The line of help of the commands that name places in files (escape, unescape, check).
constexpr char kPlaceHelp[] =
    "A place in a file is written FILE:LINE:COLUMN: LINE and COLUMN count from 1, and COLUMN "
    "counts bytes (a character outside ASCII takes as many columns as its UTF-8 bytes).";

// "LINE:COLUMN: " of the byte at `offset`, to start an error.
std::string LocationOf(const std::string& text, size_t offset);

// True for valid UTF-8; otherwise false with `error` set to "LINE:COLUMN: invalid UTF-8 (byte
// 0xNN)" for the first byte that starts no valid character.
bool CheckUtf8(const std::string& text, std::string& error);

}  // namespace loc_tool
