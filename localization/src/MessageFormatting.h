// Message formatting: a pattern and an array of dynamic values made into the final text by ICU,
// the conversions between the type library and ICU that it takes, and the nesting guard that
// keeps hostile patterns away from ICU's recursive parser.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/Texts.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace localization::detail {

// The deepest nesting of unquoted braces that Translate lets ICU format. ICU parses and formats
// nested arguments recursively, and a few thousand levels overflow the stack; real patterns nest
// a handful of levels.
inline constexpr int32_t kMaxBraceDepth = 100;

// `pattern` formatted by ICU's MessageFormat for `locale` with `args`, every element converted by
// ConvertArgument (one that cannot be converted or read counts as the integer 0). Without
// arguments, or when ICU cannot format it (a pattern that nests deeper than kMaxBraceDepth
// included), the pattern comes back unchanged. `formatted`, when given, is set to whether ICU
// formatted the pattern: the one way to tell a failure from a result that equals the pattern
// ("{0}" with the argument "{0}"). Raises std::bad_alloc when the arguments' room cannot be
// allocated, and then leaves `formatted` false.
KQ_TString FormatMessage(const KQ_TString& pattern, const KQ_TArray& args,
                         const icu::Locale& locale, bool* formatted = nullptr);

// Sets `entry` to the ICU value of one formatting argument, chosen by the name of its class:
// true with `entry` set, or false with `entry` untouched for a class without conversion.
// Exceptions of the type library pass to the caller and leave `entry` untouched, and so does
// std::bad_alloc when ICU cannot allocate the exact decimal of a large unsigned 64-bit value.
bool ConvertArgument(const KQ_TAny& value, icu::Formattable& entry);

// Sets `entry` to the ICU value of one typed argument, as ConvertArgument sets it for the KQ_TAny
// of the same value. Raises std::bad_alloc as ConvertArgument does.
void ConvertTypedArgument(const FormatArgument& value, icu::Formattable& entry);
// The same made in `room`, raw memory for one entry, with the one ICU constructor of the value's
// kind (not a default one and a setter). Raises std::bad_alloc as ConvertTypedArgument does, and
// then leaves `room` raw.
void MakeTypedEntry(const FormatArgument& value, icu::Formattable* room);

// Room for the ICU entries of a call's arguments: on the stack for a few, allocated for more.
// Raises std::bad_alloc when they cannot be allocated.
class ArgumentEntries {
 public:
  explicit ArgumentEntries(size_t count);
  // The entries of `count` typed arguments, each made as MakeTypedEntry makes it (as
  // ConvertTypedArgument sets it, for more than a few).
  ArgumentEntries(const FormatArgument* args, size_t count);
  ArgumentEntries(const ArgumentEntries&) = delete;
  ArgumentEntries& operator=(const ArgumentEntries&) = delete;
  ~ArgumentEntries();
  icu::Formattable* Get() noexcept { return mEntries; }

 private:
  static constexpr size_t kInline = 4;
  // Room for kInline entries, of which exactly the call's are made (a Formattable costs a
  // construction and a disposal each).
  alignas(icu::Formattable) unsigned char mInline[kInline * sizeof(icu::Formattable)];
  size_t mInlineMade = 0;
  std::unique_ptr<icu::Formattable[]> mAllocated;
  icu::Formattable* mEntries = nullptr;
};

// The text's UTF-16 units up to its first U+0000, copied one for one.
icu::UnicodeString ToUnicodeString(const KQ_TString& text);
// The same into `result`, replacing what it held, without a temporary. Raises std::bad_alloc
// when ICU cannot allocate the units.
void AssignUnicodeString(const KQ_TString& text, icu::UnicodeString& result);
// The same from a text's storage form (Latin-1 bytes, or UTF-16 units, aligned or not, when
// `wide`), as KQ_TString::StorageBytes and the key/text map hold it.
void AssignStoredUnicode(const char* bytes, size_t byteCount, bool wide,
                         icu::UnicodeString& result);

// Exactly the units of `text`, a U+0000 inside included; the empty text for an empty or bogus
// string.
KQ_TString FromUnicodeString(const icu::UnicodeString& text);

// How deep the braces of `pattern` nest as ICU's message parser reads them: argument braces,
// sub-message braces and the nested braces of an argument style, not braces that apostrophes
// quote. The scan stops as soon as the depth exceeds `limit`, and then gives limit + 1. Exact for
// any pattern that ICU accepts; for one that it rejects, exact up to the point where ICU stops.
int32_t BraceNestingDepth(const icu::UnicodeString& pattern, int32_t limit);

// True when the braces of `pattern` nest deeper than `limit` (BraceNestingDepth), found without
// the full scan when the pattern has no more than `limit` opening braces at all.
bool NestsDeeperThan(const icu::UnicodeString& pattern, int32_t limit);

}  // namespace localization::detail
