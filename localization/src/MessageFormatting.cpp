// Message formatting: the formatting of a pattern with its arguments, the conversion of dynamic
// values into ICU Formattables, the text conversions between KQ_TString and UnicodeString, and
// the nesting guard.
#include "MessageFormatting.h"

#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/msgfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace localization::detail {

namespace {

// The conversions, in the order in which classes are compared; the first equal one wins.
enum class Conversion { kString, kTime, kSigned32, kUnsigned32, kSigned64, kUnsigned64, kDouble };

struct ConversionRow {
  const KQ_TClass* type;
  Conversion conversion;
};

constexpr ConversionRow kConversionTable[] = {
    {&KQ_TString::sClass, Conversion::kString},     {&KQ_TTime::sClass, Conversion::kTime},
    {&KQ_TInt32::sClass, Conversion::kSigned32},    {&KQ_TInt16::sClass, Conversion::kSigned32},
    {&KQ_TInt8::sClass, Conversion::kSigned32},     {&KQ_TInt::sClass, Conversion::kSigned32},
    {&KQ_TUInt32::sClass, Conversion::kUnsigned32}, {&KQ_TUInt16::sClass, Conversion::kUnsigned32},
    {&KQ_TUInt8::sClass, Conversion::kUnsigned32},  {&KQ_TUInt::sClass, Conversion::kUnsigned32},
    {&KQ_TInt64::sClass, Conversion::kSigned64},    {&KQ_TUInt64::sClass, Conversion::kUnsigned64},
    {&KQ_TDouble::sClass, Conversion::kDouble},
};

// KQ_TTime counts months from 1, ICU's calendar from 0 (UCAL_JANUARY): the one place they meet.
int32_t ToCalendarMonth(uint8_t month) { return static_cast<int32_t>(month) - 1; }

// The time's fields read in GMT (time-zone mode 1) or in ICU's default zone, as milliseconds
// since 1970-01-01 00:00 UTC. Out-of-range fields carry over (the calendar is lenient), and the
// milliseconds are 0, so one time always gives one number.
double ToMilliseconds(const KQ_TTime& time) {
  std::unique_ptr<icu::TimeZone> zone(
      KQ_TTime::TimeZone() == 1 ? icu::TimeZone::createTimeZone(icu::UnicodeString(u"GMT"))
                                : icu::TimeZone::createDefault());
  // The status is deliberately not examined, here or after getTime: whatever number ICU gives
  // for the time is the argument (a calendar that could not be built gives 0).
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(zone.release(), status);  // adopts the zone
  calendar.set(static_cast<int32_t>(time.Year()), ToCalendarMonth(time.Month()),
               static_cast<int32_t>(time.Day()), static_cast<int32_t>(time.Hour()),
               static_cast<int32_t>(time.Minute()), static_cast<int32_t>(time.Second()));
  calendar.set(UCAL_MILLISECOND, 0);
  return calendar.getTime(status);
}

// Sets `entry` to a 64-bit unsigned value with its true value: a 64-bit integer while it fits,
// the exact decimal digits above the signed range.
void SetUnsigned64(uint64_t value, icu::Formattable& entry) {
  if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    entry.setInt64(static_cast<int64_t>(value));
    return;
  }
  char digits[std::numeric_limits<uint64_t>::digits10 + 1];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  UErrorCode status = U_ZERO_ERROR;
  entry.setDecimalNumber(icu::StringPiece(digits, static_cast<int32_t>(end.ptr - digits)), status);
  // The digits are well formed, so the only failure left is one to allocate.
  if (U_FAILURE(status)) throw std::bad_alloc();
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The kind of argument that holds a message text: it decides which apostrophes start quoted
// text and which characters end the message.
enum class Holder { kNone, kChoice, kPlural, kSelect };

// Where the nesting scan stands: in a message text, or in one of the parts of an argument.
struct ScanFrame {
  enum Kind { kMessage, kArgName, kArgType, kSimpleStyle, kChoiceStyle, kSubMessages } kind;
  Holder holder = Holder::kNone;  // kMessage: the argument that holds it; kSubMessages: its kind
  char type[14] = {};             // kArgType: the first letters of the type, lower case
  int32_t typeLength = 0;         // kArgType: all letters of the type
  int32_t styleBraces = 0;        // kSimpleStyle: braces open inside the style
};

ScanFrame MessageFrame(Holder holder) {
  ScanFrame frame{ScanFrame::kMessage};
  frame.holder = holder;
  return frame;
}

// The scan's next step for an argument whose type has just ended at a comma.
ScanFrame StyleFrame(const ScanFrame& typeFrame) {
  const bool six = typeFrame.typeLength == 6;
  const char* type = typeFrame.type;
  if (six && std::strcmp(type, "choice") == 0) return ScanFrame{ScanFrame::kChoiceStyle};
  ScanFrame frame{ScanFrame::kSubMessages};
  if ((six && std::strcmp(type, "plural") == 0) ||
      (typeFrame.typeLength == 13 && std::strcmp(type, "selectordinal") == 0)) {
    frame.holder = Holder::kPlural;
  } else if (six && std::strcmp(type, "select") == 0) {
    frame.holder = Holder::kSelect;
  } else {
    frame.kind = ScanFrame::kSimpleStyle;
  }
  return frame;
}

// The index after the apostrophe at `i` in message text held by `holder`, with ICU's default
// quoting: a doubled apostrophe is one apostrophe; one before a brace (or '|' in a choice, '#' in
// a plural) starts quoted text that runs to the next single apostrophe or the end; any other is
// a literal apostrophe.
int32_t SkipMessageApostrophe(const char16_t* units, int32_t length, int32_t i, Holder holder) {
  if (i + 1 >= length) return i + 1;
  const char16_t next = units[i + 1];
  if (next == u'\'') return i + 2;
  const bool quotes = next == u'{' || next == u'}' || (holder == Holder::kChoice && next == u'|') ||
                      (holder == Holder::kPlural && next == u'#');
  if (!quotes) return i + 1;
  for (int32_t j = i + 2; j < length; ++j) {
    if (units[j] != u'\'') continue;
    if (j + 1 < length && units[j + 1] == u'\'') {
      ++j;  // a doubled apostrophe inside quoted text stays quoted
      continue;
    }
    return j + 1;
  }
  return length;
}

// The conversion of the class `type`: true with `conversion` set, or false when it has none. The
// type library's own class objects are recognised by address first, which spares the comparison
// of names on every argument; any other class (a host's) by its name.
bool ConversionOf(const KQ_TClass& type, Conversion& conversion) {
  for (const ConversionRow& row : kConversionTable) {
    if (&type == row.type) {
      conversion = row.conversion;
      return true;
    }
  }
  const char* name = type.Name();
  if (name == nullptr) return false;
  for (const ConversionRow& row : kConversionTable) {
    if (std::strcmp(name, row.type->Name()) == 0) {
      conversion = row.conversion;
      return true;
    }
  }
  return false;
}

}  // namespace

KQ_TString FormatMessage(const KQ_TString& pattern, const KQ_TArray& args,
                         const icu::Locale& locale, bool* formatted) {
  if (formatted != nullptr) *formatted = false;
  const int32_t count = args.Count();
  if (count <= 0) return pattern;

  ArgumentEntries room(static_cast<size_t>(count));
  icu::Formattable* entries = room.Get();
  for (int32_t index = 0; index < count; ++index) {
    try {
      ConvertArgument(args.At(index), entries[static_cast<size_t>(index)]);
    } catch (const KQ_EException&) {
      // An element that cannot be read or converted keeps its default entry, the integer 0.
    }
  }

  const icu::UnicodeString source = ToUnicodeString(pattern);
  if (NestsDeeperThan(source, kMaxBraceDepth)) {
    return pattern;  // deeper than ICU can safely recurse: treated as a pattern ICU cannot format
  }
  // What ICU's static MessageFormat::format does, for the locale given instead of the default.
  UErrorCode status = U_ZERO_ERROR;
  icu::MessageFormat format(source, locale, status);
  if (U_FAILURE(status)) return pattern;  // warnings are success
  icu::UnicodeString result;
  icu::FieldPosition ignored(icu::FieldPosition::DONT_CARE);
  format.format(entries, count, result, ignored, status);
  if (U_FAILURE(status)) return pattern;
  KQ_TString text = FromUnicodeString(result);
  if (formatted != nullptr) *formatted = true;
  return text;
}

ArgumentEntries::ArgumentEntries(size_t count) {
  // Choice: up to kInline entries live on the stack, as a message's arguments usually do; more
  // are allocated. Entries that cannot be allocated raise std::bad_alloc, as any failure to
  // allocate does.
  if (count > kInline) {
    mAllocated = std::make_unique<icu::Formattable[]>(count);
    if (mAllocated == nullptr) throw std::bad_alloc();  // ICU's operator new[] returns null
    mEntries = mAllocated.get();
    return;
  }
  auto* entries = reinterpret_cast<icu::Formattable*>(mInline);
  for (; mInlineMade < count; ++mInlineMade) new (entries + mInlineMade) icu::Formattable();
  mEntries = entries;
}

ArgumentEntries::ArgumentEntries(const FormatArgument* args, size_t count) {
  if (count > kInline) {
    mAllocated = std::make_unique<icu::Formattable[]>(count);
    if (mAllocated == nullptr) throw std::bad_alloc();  // ICU's operator new[] returns null
    mEntries = mAllocated.get();
    for (size_t i = 0; i < count; ++i) ConvertTypedArgument(args[i], mEntries[i]);
    return;
  }
  auto* entries = reinterpret_cast<icu::Formattable*>(mInline);
  mEntries = entries;
  try {
    for (; mInlineMade < count; ++mInlineMade)
      MakeTypedEntry(args[mInlineMade], entries + mInlineMade);
  } catch (...) {
    // A constructor that throws runs no destructor: the entries made so far are disposed here.
    for (size_t i = mInlineMade; i-- > 0;) entries[i].~Formattable();
    throw;
  }
}

ArgumentEntries::~ArgumentEntries() {
  auto* entries = reinterpret_cast<icu::Formattable*>(mInline);
  for (size_t i = mInlineMade; i-- > 0;) entries[i].~Formattable();
}

namespace {

// The units of a text argument (kUtf8 or kString), for its entry to adopt.
std::unique_ptr<icu::UnicodeString> TypedText(const FormatArgument& value) {
  auto units = std::make_unique<icu::UnicodeString>();
  if (units == nullptr) throw std::bad_alloc();  // ICU's operator new returns null
  if (value.kind == FormatArgument::Kind::kString) {
    AssignUnicodeString(*value.string, *units);
    return units;
  }
  size_t ascii = 0;
  while (ascii < value.utf8Size && static_cast<unsigned char>(value.utf8[ascii]) < 0x80) ++ascii;
  if (ascii == value.utf8Size && ascii <= static_cast<size_t>(INT32_MAX)) {
    // ASCII, the usual case, is its own Latin-1 storage.
    AssignStoredUnicode(value.utf8, value.utf8Size, false, *units);
  } else {
    // Decoded as KQ_TString decodes UTF-8, so that both forms give the same units.
    AssignUnicodeString(KQ_TString(std::string_view(value.utf8, value.utf8Size)), *units);
  }
  return units;
}

}  // namespace

void MakeTypedEntry(const FormatArgument& value, icu::Formattable* room) {
  switch (value.kind) {
    case FormatArgument::Kind::kInt32:
      new (room) icu::Formattable(static_cast<int32_t>(value.signedValue));
      return;
    case FormatArgument::Kind::kInt64:
      new (room) icu::Formattable(static_cast<int64_t>(value.signedValue));
      return;
    case FormatArgument::Kind::kUInt32:  // widened, as the KQ_TUInt32 of a KQ_TArray is
      new (room) icu::Formattable(static_cast<int64_t>(static_cast<uint32_t>(value.unsignedValue)));
      return;
    case FormatArgument::Kind::kDouble:
      new (room) icu::Formattable(value.doubleValue);
      return;
    case FormatArgument::Kind::kTime: {
      const double milliseconds = ToMilliseconds(*value.time);
      new (room) icu::Formattable(milliseconds);  // a double, as setDouble makes it
      return;
    }
    case FormatArgument::Kind::kUtf8:
    case FormatArgument::Kind::kString: {
      std::unique_ptr<icu::UnicodeString> units = TypedText(value);
      new (room) icu::Formattable(units.release());  // adopts the units
      return;
    }
    case FormatArgument::Kind::kUInt64:
      break;
  }
  // The exact decimal of a large value is allocated after the entry is made.
  auto* entry = new (room) icu::Formattable();
  try {
    ConvertTypedArgument(value, *entry);
  } catch (...) {
    entry->~Formattable();
    throw;
  }
}

void ConvertTypedArgument(const FormatArgument& value, icu::Formattable& entry) {
  switch (value.kind) {
    case FormatArgument::Kind::kInt32:
      entry.setLong(static_cast<int32_t>(value.signedValue));
      return;
    case FormatArgument::Kind::kInt64:
      entry.setInt64(value.signedValue);
      return;
    case FormatArgument::Kind::kUInt32:  // widened, as the KQ_TUInt32 of a KQ_TArray is
      entry.setInt64(static_cast<int64_t>(static_cast<uint32_t>(value.unsignedValue)));
      return;
    case FormatArgument::Kind::kUInt64:
      SetUnsigned64(value.unsignedValue, entry);
      return;
    case FormatArgument::Kind::kDouble:
      entry.setDouble(value.doubleValue);
      return;
    case FormatArgument::Kind::kUtf8:
    case FormatArgument::Kind::kString:
      entry.adoptString(TypedText(value).release());
      return;
    case FormatArgument::Kind::kTime:
      entry.setDouble(ToMilliseconds(*value.time));
      return;
  }
}

bool ConvertArgument(const KQ_TAny& value, icu::Formattable& entry) {
  Conversion conversion;
  if (!ConversionOf(value.ClassObject(), conversion)) return false;
  switch (conversion) {
    case Conversion::kString: {
      // Converted straight into the string that the entry adopts, without a temporary.
      auto text = std::make_unique<icu::UnicodeString>();
      if (text == nullptr) throw std::bad_alloc();  // ICU's operator new returns null
      AssignUnicodeString(KQ_DYNAMIC_CAST(KQ_TString, value), *text);
      entry.adoptString(text.release());
      return true;
    }
    case Conversion::kTime:
      entry.setDouble(ToMilliseconds(KQ_DYNAMIC_CAST(KQ_TTime, value)));
      return true;
    case Conversion::kSigned32:
      entry.setLong(KQ_DYNAMIC_CAST(KQ_TInt32, value).Value());
      return true;
    case Conversion::kUnsigned32:  // widened, so that 2^31 and more keep their value
      entry.setInt64(static_cast<int64_t>(KQ_DYNAMIC_CAST(KQ_TUInt32, value).Value()));
      return true;
    case Conversion::kSigned64:
      entry.setInt64(static_cast<int64_t>(KQ_DYNAMIC_CAST(KQ_TInt64, value).Value()));
      return true;
    case Conversion::kUnsigned64:
      SetUnsigned64(KQ_DYNAMIC_CAST(KQ_TUInt64, value).Value(), entry);
      return true;
    case Conversion::kDouble:
      entry.setDouble(KQ_DYNAMIC_CAST(KQ_TDouble, value).Value());
      return true;
  }
  return false;
}

icu::UnicodeString ToUnicodeString(const KQ_TString& text) {
  icu::UnicodeString result;
  AssignUnicodeString(text, result);
  return result;
}

void AssignUnicodeString(const KQ_TString& text, icu::UnicodeString& result) {
  AssignStoredUnicode(text.StorageBytes(), text.StorageSize(), text.IsWide(), result);
}

void AssignStoredUnicode(const char* bytes, size_t byteCount, bool wide,
                         icu::UnicodeString& result) {
  // The units up to the first U+0000, as WideData's zero-terminated units give them. UTF-16
  // storage is read unit by unit, since a key/text map packs it without alignment.
  const size_t units = wide ? byteCount / sizeof(char16_t) : byteCount;
  size_t count = 0;
  if (wide) {
    for (char16_t unit = 0; count < units; ++count) {
      std::memcpy(&unit, bytes + sizeof unit * count, sizeof unit);
      if (unit == u'\0') break;
    }
  } else {
    while (count < units && bytes[count] != '\0') ++count;
  }
  if (count == 0) {
    result.remove();
    return;
  }
  // Latin-1 storage is widened straight into ICU's buffer, sparing the UTF-16 copy that
  // WideData would build.
  char16_t* out = result.getBuffer(static_cast<int32_t>(count));
  if (out == nullptr) {
    if (!wide) throw std::bad_alloc();
    result.setToBogus();  // as a copy of the units that ICU cannot allocate is
    return;
  }
  if (wide) {
    std::memcpy(out, bytes, sizeof(char16_t) * count);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  }
  result.releaseBuffer(static_cast<int32_t>(count));
}

KQ_TString FromUnicodeString(const icu::UnicodeString& text) {
  const int32_t length = text.length();
  if (length <= 0) return KQ_TString::sEmpty;
  const char16_t* units = text.getBuffer();  // null for a bogus string or an open buffer
  if (units == nullptr) return KQ_TString::sEmpty;
  return KQ_TString(units, length);
}

int32_t BraceNestingDepth(const icu::UnicodeString& pattern, int32_t limit) {
  const char16_t* units = pattern.getBuffer();
  const int32_t length = pattern.length();
  if (units == nullptr) return 0;
  // Follows ICU's MessagePattern over the characters that change its state; everything else is
  // text, names, numbers or selectors. A pattern that ICU rejects is followed only up to the
  // point where ICU stops, which is as deep as ICU gets with it.
  std::vector<ScanFrame> frames{MessageFrame(Holder::kNone)};
  int32_t depth = 0;
  int32_t deepest = 0;
  auto open = [&depth, &deepest] {
    ++depth;
    if (depth > deepest) deepest = depth;
  };
  for (int32_t i = 0; i < length && deepest <= limit;) {
    const char16_t c = units[i];
    ScanFrame& top = frames.back();
    switch (top.kind) {
      case ScanFrame::kMessage:
        if (c == u'\'') {
          i = SkipMessageApostrophe(units, length, i, top.holder);
          continue;
        }
        if (c == u'{') {
          frames.push_back(ScanFrame{ScanFrame::kArgName});
          open();
        } else if (c == u'}' && frames.size() > 1) {  // the top-level text has no terminator
          const Holder holder = top.holder;
          frames.pop_back();
          if (holder == Holder::kChoice) frames.pop_back();  // the '}' ends the choice as well
          --depth;
        } else if (c == u'|' && top.holder == Holder::kChoice) {
          frames.pop_back();  // the next choice follows
        }
        break;
      case ScanFrame::kArgName:
        if (c == u'}') {
          frames.pop_back();
          --depth;
        } else if (c == u',') {
          top.kind = ScanFrame::kArgType;
        }
        break;
      case ScanFrame::kArgType:
        if (IsAsciiLetter(c)) {
          if (top.typeLength < static_cast<int32_t>(sizeof top.type) - 1) {
            top.type[top.typeLength] = static_cast<char>(c | 0x20);
          }
          ++top.typeLength;
        } else if (c == u',') {
          top = StyleFrame(top);
        } else if (c == u'}') {
          frames.pop_back();
          --depth;
        }
        break;
      case ScanFrame::kSimpleStyle:
        if (c == u'\'') {  // in a style every apostrophe quotes, up to the next one
          int32_t end = i + 1;
          while (end < length && units[end] != u'\'') ++end;
          i = end + 1;
          continue;
        }
        if (c == u'{') {
          ++top.styleBraces;
          open();
        } else if (c == u'}') {
          if (top.styleBraces > 0) {
            --top.styleBraces;
          } else {
            frames.pop_back();
          }
          --depth;
        }
        break;
      case ScanFrame::kChoiceStyle:
        if (c == u'#' || c == u'<' || c == u'\u2264') {
          frames.push_back(MessageFrame(Holder::kChoice));
        } else if (c == u'}') {
          frames.pop_back();
          --depth;
        }
        break;
      case ScanFrame::kSubMessages:
        if (c == u'{') {
          const Holder holder = top.holder;
          frames.push_back(MessageFrame(holder));
          open();
        } else if (c == u'}') {
          frames.pop_back();
          --depth;
        }
        break;
    }
    ++i;
  }
  return deepest > limit ? limit + 1 : deepest;
}

bool NestsDeeperThan(const icu::UnicodeString& pattern, int32_t limit) {
  // Every level opens at a '{', so a pattern with no more of them than the limit is within it.
  const char16_t* units = pattern.getBuffer();
  const int32_t length = pattern.length();
  int32_t braces = 0;
  for (int32_t i = 0; i < length; ++i) braces += units[i] == u'{' ? 1 : 0;
  return braces > limit && BraceNestingDepth(pattern, limit) > limit;
}

}  // namespace localization::detail
