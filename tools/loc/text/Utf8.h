// UTF-8 as the loc tool reads and writes it: decoding with validation, encoding, and the
// \uXXXX escapes of the properties format.
#pragma once

#include <cstddef>
#include <string>

namespace loc_tool {

// Decodes the character at text[pos] and moves `pos` past it. Returns false, leaving `pos`,
// for an invalid sequence: a stray continuation byte, a truncated sequence, an overlong form, an
// encoded surrogate or a value above U+10FFFF.
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& c);

// Appends `c` (at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The case of the hex digits a, b, c, d, e, f in the escapes written.
enum class HexCase { kLower, kUpper };

// Appends the escape "\uXXXX" of one UTF-16 unit, in lower-case hex as the sample files write it
// unless `hexCase` says otherwise.
void AppendUnitEscape(std::string& out, char16_t unit, HexCase hexCase = HexCase::kLower);

// Appends the escapes of `c`: one for the basic plane, a surrogate pair above U+FFFF.
void AppendCharEscape(std::string& out, char32_t c, HexCase hexCase = HexCase::kLower);

}  // namespace loc_tool
