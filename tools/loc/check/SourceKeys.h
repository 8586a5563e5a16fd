// The keys that C++ sources use, as loc check --sources reads them: calls of Translate whose first
// argument is a string literal, and the accessors and key constants of a header that loc header
// generates. A lexer of C++'s tokens reads them, so that comments, preprocessor-disabled text and
// the insides of other literals hold no uses.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <string>
#include <vector>

namespace loc_tool {

enum class KeyUseKind : uint8_t {
  kLiteral,   // Translate("key" ...), also through KQ_TString("key")
  kAccessor,  // NS::NAME::ident(...)
  kConstant,  // NAME::keys::ident
};
// Choice: a constant counts without its namespace (NAME::keys:: says enough, and a using-directive
// leaves it so); an accessor needs the namespace and a call, as NAME::ident( alone is too common.

struct KeyUse {
  KeyUseKind kind = KeyUseKind::kLiteral;
  KQ_TString key;      // kLiteral: the key as the program passes it to Translate
  std::string scope;   // kAccessor, kConstant: NAME, the identifier of the database
  std::string name;    // kAccessor, kConstant: the identifier of the key
  int64_t line = 1;    // of the first byte of the literal (its prefix) or of the key's identifier
  int64_t column = 1;  // in bytes, from 1, in the file as it is (before lines are spliced)
  bool withArguments = false;  // kLiteral: the call passes arguments after the key
  // The comments on its line and on the line above, without their // or /* */, in source order:
  // where "loc-check: ignore CHECK" silences a finding about the use.
  std::vector<std::string> comments;
};

// The uses of keys in `source`, C++ text in UTF-8, in source order. `headerNamespace` is the
// namespace of the generated header, "a::b" for a nested one. Text that is no valid C++ (an
// unterminated literal or comment, an unbalanced #endif) gives fewer uses, never an error.
//
// Read as a compiler reads it: lines joined at a backslash before the line end (also with
// blanks between, as gcc does) and undone inside raw strings; comments; string literals with
// their prefixes, escapes, raw forms and adjacent literals concatenated (the encoding of a
// prefixed one wins); character literals and numbers with digit separators, so that an
// apostrophe in them starts nothing. Directives: #if, #elif with a condition that is an integer
// or true/false are followed, any other condition may hold, so every branch of it is read;
// #define bodies are read as code (a Translate in a macro is a use of its literal); other
// directives (#include, #pragma, #error, ...) are skipped. The digraph %: starts a directive
// like #; the other digraphs and trigraphs mean nothing here (trigraphs are gone from C++17).
// Not seen: a key passed through a macro of one's own (TR("key")) and an accessor called
// without its namespace (after using namespace).
std::vector<KeyUse> FindKeyUses(const std::string& source,
                                const std::string& headerNamespace = "loc_texts");

}  // namespace loc_tool
