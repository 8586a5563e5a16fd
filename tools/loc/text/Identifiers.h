// The C++ identifiers that loc header makes of keys and database names, and that loc check
// --sources reads back: one rule for both.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <string>

namespace loc_tool {

// The identifier of `text`, a key or a database name: every character outside [A-Za-z0-9_]
// becomes '_' (a surrogate pair one '_'), a leading digit gets '_' before it, a C++ keyword or
// alternative token, a name that compilers define as a macro beside the generated header
// ("linux", "errno", "EOF"), and the names of the generated header's own ("keys", "detail", "A"),
// get '_' after it; the empty text gives "_". Two texts may give one identifier ("a.b" and
// "a-b"), and an identifier may be one that C++ reserves (see IsImplementationName).
std::string MakeIdentifier(const KQ_TString& text);

// Whether `name` is of the form that C++ reserves for the compiler and its library everywhere (an
// underscore, then a capital or another underscore), where their own macros live
// ("__cplusplus", "_GNU_SOURCE"): no '_' after it would make it the host's.
bool IsImplementationName(const std::string& name);

// Whether `name` is a C++ identifier as it stands, and none of the names that MakeIdentifier
// changes or that the implementation reserves.
bool IsPlainIdentifier(const std::string& name);

}  // namespace loc_tool
