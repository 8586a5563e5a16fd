// Output of a key/text table by the loc tool: the text form of the debug listing and JSON.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace loc_tool {

// Entries in the order in which they are written.
using Table = std::vector<std::pair<KQ_TString, KQ_TString>>;

// One "key = text" line per entry, UTF-8, written as the library's debug listing writes them
// (KQ_TString::Print: a lone surrogate becomes U+FFFD).
void WriteText(std::ostream& out, const Table& table);

// `text` as a JSON string literal, code unit by code unit: printable ASCII stands for itself
// (with '"' and '\' escaped), every other UTF-16 unit is a \uXXXX escape. The result is ASCII
// and loses nothing, lone surrogates included.
std::string JsonString(const KQ_TString& text);

// The table as one JSON object, one member a line, keys in table order; "{}" when empty.
void WriteJson(std::ostream& out, const Table& table);

}  // namespace loc_tool
