// Text in encodings other than UTF-8, as escape reads it: ICU's converters, and a guess at the
// encoding of a file that is not UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace loc_tool {

// True when ICU has a converter for the encoding `name` (a name or alias ICU knows, such as
// ISO-8859-1, windows-1252 or Shift_JIS); false for an empty name.
bool IsKnownEncoding(const std::string& name);

// `in`, written in the encoding `name`, as UTF-8 in `out`. Returns false with `error` set to
// "LINE:COLUMN: invalid NAME (byte 0xNN)" for the first bytes that the encoding does not map,
// LINE counted by LF, CR LF and CR and COLUMN in bytes from 1; false with a reason for an
// encoding ICU does not know.
bool DecodeToUtf8(const std::string& in, const std::string& name, std::string& out,
                  std::string& error);

// True when `text`, which is not valid UTF-8, reads as Windows-1252 text: every byte a printable
// character, a blank or a line end of that encoding (0x81, 0x8D, 0x8F, 0x90 and 0x9D are none),
// and no valid UTF-8 sequence of two bytes or more in it (such a file is UTF-8 with a mistake).
bool LooksLikeWindows1252(const std::string& text);

// The name ICU gives the UTF-16 form of `text` ("UTF-16" when it starts with a UTF-16 byte-order
// mark, "UTF-16LE" or "UTF-16BE" when, without one, a NUL stands at every second byte of most of
// its first 64 pairs), or empty when `text` does not look like UTF-16.
std::string Utf16Form(const std::string& text);

// The character that Windows-1252 gives the byte 0x80-0x9F, or -1 for the five it leaves out.
int32_t Windows1252(uint8_t byte);

// The byte 0x80-0xFF that gives the character `c` in Latin-1 or in Windows-1252 (a byte read in
// either), or -1 for a character that neither gives.
int32_t Windows1252Byte(int32_t c);

}  // namespace loc_tool
