// Typed formatting arguments of the loc tool: "int:42", "time:2026-03-14T09:30:00" and the like,
// turned into the dynamic values that Loc::Translate formats.
#pragma once

#include <kqtypes/KQ_TAny.h>

#include <optional>
#include <string>

namespace loc_tool {

// The value of one command-line argument. A known type prefix ("str:", "int:", "uint:",
// "int64:", "uint64:", "double:", "time:") selects the type and is stripped; any other text,
// prefix-like or not ("hello", "a:b"), is a string as it stands. On a malformed value of a typed
// argument returns nothing and sets `error` to a reason for people (without the argument).
std::optional<KQ_TAny> ParseTypedArgument(const std::string& argument, std::string& error);

// The prefix of an argument that is a string although its prefix looks like a type ("Int:" in
// "Int:5", "bool:" in "bool:true"), so that the tool can warn; empty for any other argument.
std::string TypeLikePrefix(const std::string& argument);

// The known type prefixes, for messages: "str:, int:, uint:, int64:, uint64:, double:, time:".
extern const char kTypePrefixes[];

}  // namespace loc_tool
