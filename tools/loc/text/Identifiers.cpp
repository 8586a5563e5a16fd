// The identifiers of generated accessors.
#include "text/Identifiers.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace loc_tool {

namespace {

// The C++20 keywords and alternative tokens, and the names of the generated header's own: "keys"
// (the key constants) and "detail" (the key objects), which the namespace holds beside the
// accessors, and "A", the accessors' template parameter. Every other name the header uses is
// qualified (::KQ_TString, ::std::) or local to a function, where no accessor's name disturbs it.
constexpr const char* kReservedNames[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",      "keys",
    "detail",        "A",
};

// The names that compilers define as macros beside the generated header, in byte order.
constexpr const char* kMacroNames[] = {
#include "text/MacroNames.inc"
};

bool IsIdentifierChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_';
}

bool IsReserved(const std::string& name) {
  return std::find_if(std::begin(kReservedNames), std::end(kReservedNames),
                      [&name](const char* reserved) { return name == reserved; }) !=
             std::end(kReservedNames) ||
         std::binary_search(std::begin(kMacroNames), std::end(kMacroNames), name,
                            [](const auto& a, const auto& b) {
                              return std::string_view(a) < std::string_view(b);
                            });
}

}  // namespace

bool IsImplementationName(const std::string& name) {
  return (name.size() >= 2 && name[0] == '_' &&
          (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')));
}

// A namespace given on the command line is used as written, not mangled.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    if (!IsIdentifierChar(static_cast<unsigned char>(c))) return false;
  }
  return !IsReserved(name) && !IsImplementationName(name);
}

std::string MakeIdentifier(const KQ_TString& text) {
  std::string result;
  const int32_t length = text.Length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = text.UnitAt(i);
    if (IsIdentifierChar(unit)) {
      result += static_cast<char>(unit);
      continue;
    }
    result += '_';
    // A surrogate pair is one character.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text.UnitAt(i + 1) >= 0xDC00 &&
        text.UnitAt(i + 1) <= 0xDFFF) {
      ++i;
    }
  }
  if (result.empty()) return "_";  // the empty key
  if (result[0] >= '0' && result[0] <= '9') result.insert(0, 1, '_');
  if (IsReserved(result)) result += '_';
  return result;
}

}  // namespace loc_tool
