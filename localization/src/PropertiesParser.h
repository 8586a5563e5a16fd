// The properties parser: reads the 8-bit text of a properties file into a key/text map.
#pragma once

#include <kqtypes/KQ_TFile.h>

#include "TextMap.h"

namespace localization::detail {

// Reads `stream` one character at a time, in one pass, and sets every entry it finds into
// `map` (a key that occurs again keeps its last text). It never reports a syntax error: it
// returns at the end of the text or at any KQ_EException, with what it could read in `map`.
// Nothing is read when stream.IsGood() is false. Other exceptions pass to the caller.
// A byte 0x80-0xFF outside an escape ends the key or text it stands in (the entry is stored)
// and the rest of that entry is skipped; between entries such bytes are skipped like blanks.
void ParseProperties(KQ_TCharStream& stream, TextMap& map);

}  // namespace localization::detail
