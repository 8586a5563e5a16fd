// The edit distance by which loc check tells a misspelt word (a key, a type, a style) from
// another one.
#pragma once

#include <cstddef>
#include <string>

namespace loc_tool {

// The optimal string alignment distance of `a` and `b`: edits of one byte, a swap of two
// neighbours counting as one.
size_t Distance(const std::string& a, const std::string& b);

}  // namespace loc_tool
