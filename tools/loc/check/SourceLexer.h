// The tokens of C++ sources as loc check --sources reads them: a lexer of C++'s tokens over the
// text with its lines spliced, which keeps the string literals, the comments and where each
// token stands in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loc_tool::cpp {

inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Bytes of UTF-8 sequences count as identifier characters, as gcc takes them.
inline bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}
inline bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || IsDigit(c); }

enum class Prefix : uint8_t { kNone, kUtf8, kUtf16, kUtf32, kWide };

// A string literal as it is written: its prefix, and its body without quotes (escapes as they
// stand; a raw string's body as the file holds it, splices undone).
struct StringToken {
  Prefix prefix = Prefix::kNone;
  bool raw = false;
  bool valid = true;  // false: unterminated, or a raw string with a bad delimiter
  std::string body;
  std::string suffix;  // a user-defined-literal suffix, if any
};

// kOther stands for a run of anything that no pattern looks at: other punctuators, identifiers
// and literals where no use can stand, and the end of a macro's body.
enum class TokenKind : uint8_t { kIdentifier, kString, kPunctuator, kOther };

// 16 bytes, for a text of short tokens makes many.
struct Token {
  const char* data = nullptr;  // its first byte in the lexer's spliced text
  uint32_t size = 0;           // identifier, punctuator: its length; kString: its index
  TokenKind kind = TokenKind::kOther;
  bool otherTranslate = false;  // the identifier Translate, which the source shows is not Loc's

  std::string_view Text() const { return {data, size}; }
};

// The tokens of one source, lexed once (see FindKeyUses for how the text is read).
class SourceTokens {
 public:
  explicit SourceTokens(const std::string& source);
  ~SourceTokens();
  SourceTokens(const SourceTokens&) = delete;
  SourceTokens& operator=(const SourceTokens&) = delete;

  // In source order; they view the spliced text that this object holds.
  const std::vector<Token>& Tokens() const { return mTokens; }
  // The comments passed over: (offset in the original text, text after the // or between /*
  // and */).
  const std::vector<std::pair<size_t, std::string>>& Comments() const;
  // The string literals of the tokens, by their index.
  const std::vector<StringToken>& Strings() const;
  // The offset in the original text of the first byte of `token`, one of Tokens().
  size_t OriginOf(const Token& token) const;

 private:
  struct State;
  std::unique_ptr<State> mState;
  std::vector<Token> mTokens;
};

}  // namespace loc_tool::cpp
