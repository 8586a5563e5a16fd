// Typed formatting arguments of the loc tool: strict parsing of the typed forms.
#include "text/TypedArguments.h"

#include <kqtypes/KQ_TString.h>
#include <kqtypes/KQ_TTime.h>

#include <charconv>
#include <cstdint>
#include <system_error>

namespace loc_tool {

namespace {

bool StartsWith(const std::string& text, const char* prefix, std::string& rest) {
  const std::string p(prefix);
  if (text.compare(0, p.size(), p) != 0) return false;
  rest = text.substr(p.size());
  return true;
}

// Decimal integer of type T over the whole text: an optional '-' for signed types, digits, and
// nothing else (no '+', no blanks, no base prefix), within the range of T.
template <class T>
bool ParseInteger(const std::string& text, T& value, std::string& error, const char* what) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value, 10);
  if (ec == std::errc::result_out_of_range) {
    error = std::string("out of the range of ") + what;
    return false;
  }
  if (ec != std::errc() || ptr != end) {
    error = std::string("not ") + what;
    return false;
  }
  return true;
}

// A decimal number over the whole text as std::from_chars reads it: fixed or exponent form,
// "inf" and "nan" included; a value beyond the range of a double is refused.
bool ParseDouble(const std::string& text, double& value, std::string& error) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    error = "out of the range of a double";
    return false;
  }
  if (ec != std::errc() || ptr != end) {
    error = "not a decimal number";
    return false;
  }
  return true;
}

// Exactly `count` decimal digits at text[pos].
bool ReadDigits(const std::string& text, size_t pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// ICU's calendar reads dates before 1582-10-15 in the Julian calendar, where every fourth year
// is a leap year; the Gregorian rule holds from 1582 on (1582 is no leap year in either).
bool IsLeapYear(int year) {
  if (year < 1582) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// YYYY-MM-DDTHH:MM:SS, a real date (leap years included) in the years 0001 to 9999, hour 0-23,
// minute 0-59: of the Gregorian calendar from 1582-10-15, of the Julian calendar before, as ICU's
// calendar reads them. So 1500-02-29 is a date, and 1582-10-05 to 1582-10-14 (the days that the
// change of calendar skipped) are Julian ones: 1582-10-10 is the day shown as 1582-10-20.
// Second 60 is refused: ICU's calendar knows no leap second and would show the next minute.
bool ParseTime(const std::string& text, KQ_TTime& time, std::string& error) {
  error = "not a time of the form YYYY-MM-DDTHH:MM:SS";
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || !ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) ||
      !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour) ||
      !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second)) {
    return false;
  }
  if (year < 1) {
    error = "no year 0000";
    return false;
  }
  if (month < 1 || month > 12) {
    error = "no month " + text.substr(5, 2);
    return false;
  }
  if (day < 1 || day > DaysInMonth(year, month)) {
    error = "no day " + text.substr(8, 2) + " in " + text.substr(0, 7);
    return false;
  }
  if (hour > 23 || minute > 59 || second > 59) {
    error = "no time of day " + text.substr(11);
    return false;
  }
  time = KQ_TTime(static_cast<int16_t>(year), static_cast<uint8_t>(month),
                  static_cast<uint8_t>(day), static_cast<uint8_t>(hour),
                  static_cast<uint8_t>(minute), static_cast<uint8_t>(second));
  return true;
}

}  // namespace

const char kTypePrefixes[] = "str:, int:, uint:, int64:, uint64:, double:, time:";

std::string TypeLikePrefix(const std::string& argument) {
  // Looking like a type means one of ours in other letter case, or the name of a type in common
  // languages; "a:b", "note:x" or "http://x" are plain strings and draw no warning.
  static const char* const kTypeLike[] = {
      "str",     "int",     "uint",    "int64",    "uint64", "double", "time",  "string",
      "bool",    "boolean", "float",   "long",     "short",  "char",   "byte",  "number",
      "num",     "integer", "date",    "datetime", "int8",   "int16",  "int32", "uint8",
      "uint16",  "uint32",  "i32",     "i64",      "u32",    "u64",    "f32",   "f64",
      "float32", "float64", "decimal", "real",     "ulong",  "ushort", "size",  "timestamp"};
  const size_t colon = argument.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string prefix = argument.substr(0, colon + 1);
  std::string name = argument.substr(0, colon);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* known : kTypeLike) {
    if (name != known) continue;
    // Ours, exactly as written, are types and no warning.
    for (const char* ours : {"str:", "int:", "uint:", "int64:", "uint64:", "double:", "time:"}) {
      if (prefix == ours) return {};
    }
    return prefix;
  }
  return {};
}

std::optional<KQ_TAny> ParseTypedArgument(const std::string& argument, std::string& error) {
  KQ_TAny value;
  std::string rest;
  if (StartsWith(argument, "str:", rest)) {
    value.SetObject(KQ_TString(rest.data(), static_cast<int32_t>(rest.size())));
  } else if (StartsWith(argument, "int:", rest)) {
    int32_t number = 0;
    if (!ParseInteger(rest, number, error, "a 32-bit integer")) return std::nullopt;
    value.SetInt32(number);
  } else if (StartsWith(argument, "uint:", rest)) {
    uint32_t number = 0;
    if (!ParseInteger(rest, number, error, "an unsigned 32-bit integer")) return std::nullopt;
    value.SetUInt32(number);
  } else if (StartsWith(argument, "int64:", rest)) {
    int64_t number = 0;
    if (!ParseInteger(rest, number, error, "a 64-bit integer")) return std::nullopt;
    value.SetInt64(number);
  } else if (StartsWith(argument, "uint64:", rest)) {
    uint64_t number = 0;
    if (!ParseInteger(rest, number, error, "an unsigned 64-bit integer")) return std::nullopt;
    value.SetUInt64(number);
  } else if (StartsWith(argument, "double:", rest)) {
    double number = 0;
    if (!ParseDouble(rest, number, error)) return std::nullopt;
    value.SetDouble(number);
  } else if (StartsWith(argument, "time:", rest)) {
    KQ_TTime time;
    if (!ParseTime(rest, time, error)) return std::nullopt;
    value.SetObject(time);
  } else {
    value.SetObject(KQ_TString(argument.data(), static_cast<int32_t>(argument.size())));
  }
  return value;
}

}  // namespace loc_tool
