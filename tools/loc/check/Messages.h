// The pieces of loc check's messages: keys and texts shown and quoted, a change of a text, bytes
// and code points named.
#pragma once

#include <kqtypes/KQ_TString.h>
#include <unicode/umachine.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace loc_tool {

// The units [from, Length()) of a key or text as one line of UTF-8 for a message: DisplayText.
std::string Shown(const KQ_TString& text, int32_t from = 0);

// `text` in double quotes, cut to its last `keep` characters (after "...") when longer.
std::string Quoted(const KQ_TString& text, int32_t keep = 40);

// `then` and `now` in double quotes, each cut where the two agree so that what changed shows.
std::pair<std::string, std::string> QuotedChange(const KQ_TString& then, const KQ_TString& now);

// `value` in upper-case hex, at least `digits` long: as code points and bytes are named.
std::string Hex(uint32_t value, int digits);

// The \uXXXX escapes that write the code point `c`: one, or two for a surrogate pair.
std::string EscapesOf(UChar32 c);

// "U+00E9 LATIN SMALL LETTER E WITH ACUTE", the name left out where ICU has none.
std::string CodePointName(UChar32 c);

// What the bytes from `offset` are: the character they spell in UTF-8 and its escapes, or, when
// they spell none, the reading of the first one in Windows-1252 (0x80-0x9F) or Latin-1.
std::string DescribeHighBytes(const std::string& bytes, size_t offset);

// The byte at `offset` of `bytes` as "0xNN".
std::string ByteAt(const std::string& bytes, int64_t offset);

}  // namespace loc_tool
