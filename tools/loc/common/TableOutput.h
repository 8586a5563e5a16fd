// Output of a key/text table by the loc tool: one line per entry, or JSON.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace loc_tool {

// Entries in the order in which they are written.
using Table = std::vector<std::pair<KQ_TString, KQ_TString>>;

// One "key = text" line per entry, in UTF-8 (a lone surrogate becomes U+FFFD), with what
// could break the one line or hide shown escaped: see DisplayText.
void WriteText(std::ostream& out, const Table& table);

// `text` as one line for people: control characters (U+0000-U+001F, U+007F-U+009F) become
// "\t", "\n", "\r" or "\uXXXX", and spaces at the end "\u0020"; the rest is UTF-8, a lone
// surrogate U+FFFD. A backslash stands for itself, so the form is for reading, not parsing.
std::string DisplayText(const KQ_TString& text);

// `text` as a JSON string literal, code unit by code unit: printable ASCII stands for itself
// (with '"' and '\' escaped), every other UTF-16 unit is a \uXXXX escape. The result is ASCII
// and loses nothing, lone surrogates included.
std::string JsonString(const KQ_TString& text);

// The table as one JSON object, one member a line, keys in table order; "{}" when empty.
void WriteJson(std::ostream& out, const Table& table);

// WriteJson for the format "json", WriteText for any other.
void WriteTable(std::ostream& out, const Table& table, const std::string& format);

}  // namespace loc_tool
