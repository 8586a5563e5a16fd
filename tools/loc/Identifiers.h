// The C++ identifiers that loc header makes of keys and database names, and that loc check
// --sources reads back: one rule for both.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <string>

namespace loc_tool {

// The identifier of `text`, a key or a database name: every character outside [A-Za-z0-9_]
// becomes '_' (a surrogate pair one '_'), a leading digit gets '_' before it, a C++ keyword or
// alternative token, and the names "keys" and "detail" that the generated namespace holds, get
// '_' after it; the empty text gives "_". Two texts may give one identifier ("a.b" and "a-b").
std::string MakeIdentifier(const KQ_TString& text);

// Whether `name` is a C++ identifier as it stands, and not one of the reserved names.
bool IsPlainIdentifier(const std::string& name);

}  // namespace loc_tool
