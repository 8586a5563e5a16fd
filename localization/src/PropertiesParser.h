// The properties parser: reads the 8-bit text of a properties file into a key/text map.
#pragma once

#include <kqtypes/KQ_TFile.h>

#include "TextMap.h"

namespace localization::detail {

// Reads `stream` one character at a time, in one pass, and sets every entry it finds into
// `map` (a key that occurs again keeps its last text). It never reports a syntax error: it
// returns at the end of the text or at a KQ_EException other than a read error, with what it
// could read in `map`. Nothing is read when stream.IsGood() is false. A read error
// (KQ_EIOError) and exceptions from outside the type library pass to the caller, the entries
// stored before them staying in `map`; the entry under way when a read fails is dropped.
// A byte 0x80-0xFF outside an escape ends the key or text it stands in (the entry is stored)
// and the rest of that entry is skipped; between entries such bytes are skipped like blanks.
void ParseProperties(KQ_TCharStream& stream, TextMap& map);

}  // namespace localization::detail
