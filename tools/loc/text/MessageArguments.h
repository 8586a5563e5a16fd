// The arguments of a base text as ICU's MessagePattern reads them: for each argument number, the
// kind of C++ value that a generated accessor takes for it. loc header builds on it.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <string>
#include <vector>

namespace loc_tool {

// What an argument number of a text takes.
enum class ArgumentKind {
  kSkipped,  // the text does not use the number
  kAny,      // plain {N}: a text or a number
  kText,     // select
  kNumber,   // number, plural, selectordinal, choice, spellout, ordinal, duration
  kTime      // date, time
};

// The highest argument number that a text may use. A generated function takes one parameter per
// number up to the highest, so a larger one is far more likely a typing mistake than a need.
inline constexpr int32_t kMaxArgumentNumber = 99;

// Reads the arguments of `text`: true with `kinds` holding one kind per number from 0 to the
// highest one used (empty when the text uses none), or false with `error` set to the reason: a
// pattern ICU rejects (or that nests deeper than the library lets ICU format), an unknown
// argument type, a named argument, a number above kMaxArgumentNumber, or one number used as two
// kinds that no C++ value is both (a number and a date, a select and a number, ...).
bool ReadMessageArguments(const KQ_TString& text, std::vector<ArgumentKind>& kinds,
                          std::string& error);

// How a kind reads in a message for people: "a number", "a KQ_TTime", ...
const char* DescribeArgumentKind(ArgumentKind kind);

}  // namespace loc_tool
