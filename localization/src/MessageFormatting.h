// Conversions between the type library and ICU for message formatting.
#pragma once

#include <optional>

#include <unicode/fmtable.h>
#include <unicode/unistr.h>

#include <kqtypes/kqtypes.h>

namespace localization::detail {

// The ICU value of one formatting argument, chosen by the name of its class; nothing for a
// class that has no conversion. Exceptions of the type library pass to the caller.
std::optional<icu::Formattable> ToFormattable(const KQ_TAny& value);

// The text's UTF-16 units up to its first U+0000, copied one for one.
icu::UnicodeString ToUnicodeString(const KQ_TString& text);

// Exactly the units of `text`, a U+0000 inside included.
KQ_TString FromUnicodeString(const icu::UnicodeString& text);

}  // namespace localization::detail
