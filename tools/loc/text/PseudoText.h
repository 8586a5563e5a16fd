// Pseudo-localization of one text: the literal parts of a message pattern changed so that
// untranslated, truncated, concatenated and unmirrored texts stand out, the syntax untouched.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>

namespace loc_tool {

enum class PseudoLocale {
  kAccented,  // en_XA: accented look-alike letters, bracketed, longer
  kBidi,      // ar_XB: right-to-left text
};

// The pseudo text of `text`. The pattern is read with ICU's MessagePattern: argument numbers
// and names, types, styles, plural and select keywords, '#' and the apostrophes of quoting stay
// as they are, and only the literal text changes. A text that is no valid pattern is changed
// as plain text.
// kAccented: every ASCII letter of the literal text becomes an accented look-alike, blanks and
// filler words lengthen the literal text by `expandPercent` percent (rounded up), and the whole
// is wrapped in '[' and ']'. kBidi: every run of literal text is wrapped in RIGHT-TO-LEFT MARK
// and RIGHT-TO-LEFT OVERRIDE ... POP DIRECTIONAL FORMATTING and RIGHT-TO-LEFT MARK, so that it
// shows reversed where the layout is not mirrored; `expandPercent` does not apply.
KQ_TString PseudoText(const KQ_TString& text, PseudoLocale locale, int32_t expandPercent);

}  // namespace loc_tool
