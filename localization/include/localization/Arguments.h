/// \file
/// Typed formatting arguments: C++ values made into the KQ_TArray that Loc::Translate formats, each
/// as the value of the class that the library formats for its type. Header-only.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/Loc.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

/// The header-only helpers that make typed formatting arguments for Loc::Translate.
namespace localization {

/// True when T is a number argument.
///
/// The kinds of C++ value that the library formats, on the value's type without const, volatile
/// and reference, and with arrays decayed to pointers (so "text" is a const char*).
///
/// A number: any arithmetic type but bool and the character types (char, signed char, unsigned
/// char, wchar_t, char16_t, char32_t, char8_t). So int8_t and uint8_t, which are character types,
/// are refused like char: a char is far more often a mistake than a small number.
template <class T, class U = std::remove_cv_t<std::remove_reference_t<T>>>
inline constexpr bool kIsNumberArgument =
    std::is_arithmetic_v<U> && !std::is_same_v<U, bool> && !std::is_same_v<U, char> &&
    !std::is_same_v<U, signed char> && !std::is_same_v<U, unsigned char> &&
    !std::is_same_v<U, wchar_t> && !std::is_same_v<U, char16_t> && !std::is_same_v<U, char32_t>
#if defined(__cpp_char8_t)
    && !std::is_same_v<U, char8_t>
#endif
    ;

/// A text: KQ_TString, const char* (UTF-8), std::string and std::string_view (UTF-8), and in
/// C++20 std::u8string and std::u8string_view.
template <class T, class U = std::decay_t<T>>
inline constexpr bool kIsTextArgument =
    std::is_same_v<U, KQ_TString> || std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
    std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>
#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
    || std::is_same_v<U, std::u8string> || std::is_same_v<U, std::u8string_view>
#endif
    ;

/// A time: KQ_TTime, read in the time-zone mode of KQ_TTime::TimeZone().
template <class T>
inline constexpr bool kIsTimeArgument = std::is_same_v<std::decay_t<T>, KQ_TTime>;

/// Any kind of value that the library formats: a number, a text or a time.
template <class T>
inline constexpr bool kIsArgument =
    kIsNumberArgument<T> || kIsTextArgument<T> || kIsTimeArgument<T>;

/// Internal to this header.
namespace argument_detail {
template <class T>
inline constexpr bool kAlwaysFalse = false;

/// `value` as a typed argument that points at it: the same kind that SetArgument gives it.
template <class T>
FormatArgument MakeFormatArgument(const T& value) {
  using U = std::decay_t<T>;
  FormatArgument argument;
  if constexpr (kIsNumberArgument<T>) {
    if constexpr (std::is_floating_point_v<U>) {
      argument.kind = FormatArgument::Kind::kDouble;
      argument.doubleValue = static_cast<double>(value);
    } else if constexpr (std::is_signed_v<U>) {
      static_assert(sizeof(U) <= sizeof(int64_t), "no integer wider than 64 bits is formatted");
      argument.kind = sizeof(U) <= sizeof(int32_t) ? FormatArgument::Kind::kInt32
                                                   : FormatArgument::Kind::kInt64;
      argument.signedValue = static_cast<int64_t>(value);
    } else {
      static_assert(sizeof(U) <= sizeof(uint64_t), "no integer wider than 64 bits is formatted");
      argument.kind = sizeof(U) <= sizeof(uint32_t) ? FormatArgument::Kind::kUInt32
                                                    : FormatArgument::Kind::kUInt64;
      argument.unsignedValue = static_cast<uint64_t>(value);
    }
  } else if constexpr (std::is_same_v<U, KQ_TString>) {
    argument.kind = FormatArgument::Kind::kString;
    argument.string = &value;
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    const char* text = value;  // a decayed array, which a null test of its own would warn about
    argument.kind = FormatArgument::Kind::kUtf8;
    argument.utf8 = text == nullptr ? "" : text;
    argument.utf8Size = text == nullptr ? 0 : std::char_traits<char>::length(text);
  } else if constexpr (kIsTextArgument<T>) {
    // std::string and std::string_view, and in C++20 their char8_t forms.
    argument.kind = FormatArgument::Kind::kUtf8;
    argument.utf8 = reinterpret_cast<const char*>(value.data());
    argument.utf8Size = value.size();
  } else if constexpr (kIsTimeArgument<T>) {
    argument.kind = FormatArgument::Kind::kTime;
    argument.time = &value;
  } else {
    static_assert(kAlwaysFalse<T>,
                  "localization: this type cannot be a formatting argument; pass a number (not "
                  "bool or a character type), a text (KQ_TString, const char*, std::string, "
                  "std::string_view) or a KQ_TTime");
  }
  return argument;
}
}  // namespace argument_detail

/// Sets `entry` to `value` as the library formats it: a signed integer of up to 32 bits as
/// KQ_TInt32, of 64 bits as KQ_TInt64, the unsigned ones as KQ_TUInt32 and KQ_TUInt64, a floating
/// point value as KQ_TDouble (a long double rounded to double, the widest the library formats),
/// a text as KQ_TString and a time as KQ_TTime. Any other type is a compile error.
template <class T>
void SetArgument(KQ_TAny& entry, const T& value) {
  if constexpr (kIsNumberArgument<T>) {
    if constexpr (std::is_floating_point_v<T>) {
      entry.SetDouble(static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= sizeof(int32_t)) {
        entry.SetInt32(static_cast<int32_t>(value));
      } else {
        static_assert(sizeof(T) <= sizeof(int64_t), "no integer wider than 64 bits is formatted");
        entry.SetInt64(static_cast<int64_t>(value));
      }
    } else if constexpr (sizeof(T) <= sizeof(uint32_t)) {
      entry.SetUInt32(static_cast<uint32_t>(value));
    } else {
      static_assert(sizeof(T) <= sizeof(uint64_t), "no integer wider than 64 bits is formatted");
      entry.SetUInt64(static_cast<uint64_t>(value));
    }
  } else if constexpr (kIsTextArgument<T>) {
    entry.SetObject(KQ_TString(value));
  } else if constexpr (kIsTimeArgument<T>) {
    entry.SetObject(value);
  } else {
    static_assert(argument_detail::kAlwaysFalse<T>,
                  "localization: this type cannot be a formatting argument; pass a number (not "
                  "bool or a character type), a text (KQ_TString, const char*, std::string, "
                  "std::string_view) or a KQ_TTime");
  }
}

/// Appends `value` to `array` as SetArgument makes it.
template <class T>
void AppendArgument(KQ_TArray& array, const T& value) {
  KQ_TAny entry;
  SetArgument(entry, value);
  array.Append(entry);
}

/// The arguments `values`, in order, as SetArgument makes each of them.
template <class... T>
KQ_TArray Arguments(const T&... values) {
  KQ_TArray array;
  (AppendArgument(array, values), ...);
  return array;
}

/// The text of `key` formatted by Loc::Instance() with Arguments(values...); without values, the
/// text untouched, as Loc::Translate(key) gives it. Thread rules and failures are those of
/// Loc::Translate.
template <class... T>
KQ_TString Translate(const KQ_TString& key, const T&... values) {
  if constexpr (sizeof...(T) == 0) {
    return Loc::Instance().Translate(key);
  } else {
    return Loc::Instance().Translate(key, Arguments(values...));
  }
}

/// Internal to this header.
namespace argument_detail {
/// Texts::Translate of `key` with `values` as typed arguments, or without any.
template <class Key, class... T>
KQ_TString TranslateTyped(const Texts& texts, const Key& key, const T&... values) {
  if constexpr (sizeof...(T) == 0) {
    return texts.Translate(key);
  } else {
    const FormatArgument arguments[] = {MakeFormatArgument(values)...};
    return texts.Translate(key, arguments, sizeof...(T));
  }
}
}  // namespace argument_detail

/// The text of `key` in `texts` formatted with `values`, each converted as SetArgument converts
/// it but without a KQ_TArray; without values, the text untouched, as texts.Translate(key) gives
/// it. Thread rules and failures are those of Texts::Translate.
template <class... T>
KQ_TString Translate(const Texts& texts, const KQ_TString& key, const T&... values) {
  return argument_detail::TranslateTyped(texts, key, values...);
}

/// The same for a prepared key.
template <class... T>
KQ_TString Translate(const Texts& texts, const PreparedKey& key, const T&... values) {
  return argument_detail::TranslateTyped(texts, key, values...);
}

}  // namespace localization
