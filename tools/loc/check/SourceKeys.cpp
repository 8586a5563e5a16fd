// The keys that C++ sources use: a lexer of C++'s tokens over the spliced text, then the patterns
// of a Translate call and of the generated header's names over the tokens.
#include "check/SourceKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace loc_tool {

namespace {

// The text after phase 2 (lines spliced at backslash-newline), with where each run of it between
// splices starts: (offset in `text`, offset in the original text), the first at (0, 0). A run
// is copied byte for byte, so that a splice costs one pair and the rest nothing.
struct SplicedText {
  std::string text;
  std::vector<std::pair<size_t, size_t>> runs;

  // The offset in the original text of the byte at `pos` (the end of the text for its size).
  size_t Origin(size_t pos) const {
    pos = std::min(pos, text.size());
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), pos,
        [](size_t p, const std::pair<size_t, size_t>& run) { return p < run.first; });
    const auto& run = *(after - 1);
    return run.second + (pos - run.first);
  }
};

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Bytes of UTF-8 sequences count as identifier characters, as gcc takes them.
bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || IsDigit(c); }

SplicedText Splice(const std::string& source) {
  SplicedText out;
  out.text.reserve(source.size());
  out.runs.emplace_back(0, 0);
  for (size_t i = 0; i < source.size();) {
    if (source[i] == '\\') {
      size_t j = i + 1;
      while (j < source.size() && IsBlank(source[j])) ++j;
      if (j < source.size() && IsLineEnd(source[j])) {
        i = j + (source[j] == '\r' && j + 1 < source.size() && source[j + 1] == '\n' ? 2 : 1);
        if (out.runs.back().first == out.text.size()) {
          out.runs.back().second = i;
        } else {
          out.runs.emplace_back(out.text.size(), i);
        }
        continue;
      }
    }
    out.text += source[i];
    ++i;
  }
  return out;
}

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

enum class Condition : uint8_t { kFalse, kTrue, kUnknown };

// The value of the condition of #if or #elif when it is an integer or true/false; any other
// may hold.
// The condition comes with its comments made blanks.
Condition Evaluate(std::string condition) {
  const size_t begin = condition.find_first_not_of(" \t\f\v");
  if (begin == std::string::npos) return Condition::kUnknown;
  condition = condition.substr(begin, condition.find_last_not_of(" \t\f\v") + 1 - begin);
  if (condition == "true") return Condition::kTrue;
  if (condition == "false") return Condition::kFalse;
  size_t digits = 0;
  while (digits < condition.size() && IsDigit(condition[digits])) ++digits;
  if (digits == 0) return Condition::kUnknown;
  for (size_t i = digits; i < condition.size(); ++i) {
    if (std::string("uUlL").find(condition[i]) == std::string::npos) return Condition::kUnknown;
  }
  const bool zero = condition.find_first_not_of('0') >= digits;
  return zero ? Condition::kFalse : Condition::kTrue;
}

// One #if group: whether the enclosing text is read, whether its current branch is, and whether
// a branch known to be taken came before.
struct Conditional {
  bool parentActive;
  bool active;
  bool decided;
};

class Lexer {
 public:
  explicit Lexer(const std::string& source) : mSource(source), mSpliced(Splice(source)) {}

  std::vector<Token> Tokens() {
    const std::string& s = mSpliced.text;
    while (mPos < s.size()) {
      const char c = s[mPos];
      if (IsLineEnd(c)) {
        EndLine();
        ++mPos;
      } else if (IsBlank(c)) {
        ++mPos;
      } else if (s.compare(mPos, 2, "//") == 0) {
        const size_t begin = mPos;
        while (mPos < s.size() && !IsLineEnd(s[mPos])) ++mPos;
        mComments.emplace_back(Origin(begin), s.substr(begin + 2, mPos - begin - 2));
      } else if (s.compare(mPos, 2, "/*") == 0) {
        const size_t end = s.find("*/", mPos + 2);
        const size_t begin = mPos;
        mPos = end == std::string::npos ? s.size() : end + 2;
        mComments.emplace_back(
            Origin(begin),
            s.substr(begin + 2, (end == std::string::npos ? s.size() : end) - begin - 2));
      } else if (!mLineHasToken && !mInDirective && (c == '#' || s.compare(mPos, 2, "%:") == 0)) {
        mPos += c == '#' ? 1 : 2;
        Directive();
      } else {
        mLineHasToken = true;
        ReadToken();
      }
    }
    EndLine();
    return std::move(mTokens);
  }

  // The comments that Tokens() passed over: (offset in the original text, text after the // or
  // between /* and */).
  const std::vector<std::pair<size_t, std::string>>& Comments() const { return mComments; }

  // The string literals that Tokens() gave, by their index.
  const std::vector<StringToken>& Strings() const { return mStrings; }

 private:
  bool Active() const { return mConditionals.empty() || mConditionals.back().active; }

  void Emit(Token token, StringToken* string = nullptr) {
    if (!Active() || (mInDirective && !mEmitDirective)) return;
    Push(token, string);
  }

  static bool Is(const Token* token, TokenKind kind, std::string_view text = {}) {
    return token != nullptr && token->kind == kind && (text.empty() || token->Text() == text);
  }
  const Token* Back(size_t n) const {
    return mTokens.size() >= n ? &mTokens[mTokens.size() - n] : nullptr;
  }

  // Appends `token`, or kOther for it where no pattern of UseFinder can look at it, one kOther
  // for a run of them, so that the tokens kept grow with the text where uses may stand and not
  // with the rest (a file of ';', an array of numbers). A pattern reads: Translate or KQ_TString,
  // then '(' or '{', then literals, then ')' or '}', then ',' or ')'; or identifiers joined by
  // '::', the last one before '('. So an identifier counts beside a '::' or as one of those two
  // words; '(' and '{' after a counted identifier; a literal after those or after a literal;
  // ')', '}' and ',' after a literal or after a ')' or '}' that follows one; '::' but after '::'.
  void Push(Token token, StringToken* string) {
    using K = TokenKind;
    // What a call of Translate is a call of, and the declarations it may name, are read from the
    // tokens as they come, before the run of them that no pattern reads is given up.
    if (token.kind == K::kPunctuator) NoteDeclaration(token.Text());
    if (Is(&token, K::kIdentifier, "Translate")) token.otherTranslate = OtherTranslate();
    Remember(token);
    const bool scope = Is(&token, K::kPunctuator, "::");
    const Token* last = Back(1);
    if (Is(last, K::kIdentifier) && last->Text() != "Translate" && last->Text() != "KQ_TString" &&
        !Is(Back(2), K::kPunctuator, "::") && !scope) {
      mTokens.pop_back();  // a plain identifier that no '::' joins: kOther
      if (!Is(Back(1), K::kOther)) mTokens.push_back(Token{});
      last = Back(1);
    }
    const Token* before = Back(2);
    bool keep = false;
    switch (token.kind) {
      case K::kIdentifier:
        keep = true;
        break;
      case K::kString:
        keep =
            Is(last, K::kString) ||
            ((Is(last, K::kPunctuator, "(") || Is(last, K::kPunctuator, "{")) &&
             (Is(before, K::kIdentifier, "Translate") || Is(before, K::kIdentifier, "KQ_TString")));
        break;
      case K::kPunctuator:
        if (token.Text() == "(" || token.Text() == "{") {
          keep = Is(last, K::kIdentifier);
        } else if (token.Text() == ")" || token.Text() == "}" || token.Text() == ",") {
          keep = Is(last, K::kString) ||
                 ((Is(last, K::kPunctuator, ")") || Is(last, K::kPunctuator, "}")) &&
                  Is(before, K::kString));
        } else {
          keep = scope && !Is(last, K::kPunctuator, "::");
        }
        break;
      case K::kOther:
        break;
    }
    if (!keep) {
      if (!Is(last, K::kOther)) mTokens.push_back(Token{});
      return;
    }
    if (string != nullptr) {
      token.size = static_cast<uint32_t>(mStrings.size());
      mStrings.push_back(std::move(*string));
    }
    mTokens.push_back(token);
  }

  // The last tokens as they came, kept or not: enough to read "Type& name;" and "x.Translate".
  struct Recent {
    std::string_view text;
    TokenKind kind = TokenKind::kOther;
  };
  void Remember(const Token& token) {
    mRecent[mRecentNext % mRecent.size()] = {
        token.kind == TokenKind::kString ? std::string_view() : token.Text(), token.kind};
    ++mRecentNext;
  }
  // The n-th last token (1: the last), or null.
  const Recent* RecentAt(size_t n) const {
    if (n == 0 || n > mRecentNext || n > mRecent.size()) return nullptr;
    return &mRecent[(mRecentNext - n) % mRecent.size()];
  }
  bool RecentIs(size_t n, TokenKind kind, std::string_view text = {}) const {
    const Recent* r = RecentAt(n);
    return r != nullptr && r->kind == kind && (text.empty() || r->text == text);
  }
  // Before `punctuator`: "Type [const] [&*]... name" declares name with Type, noted as another
  // type's object unless Type is Loc or auto.
  void NoteDeclaration(std::string_view punctuator) {
    using K = TokenKind;
    if (punctuator != "=" && punctuator != ";" && punctuator != "," && punctuator != ")" &&
        punctuator != "{" && punctuator != "(") {
      return;
    }
    if (!RecentIs(1, K::kIdentifier)) return;
    size_t type = 2;
    while (RecentIs(type, K::kPunctuator, "&") || RecentIs(type, K::kPunctuator, "*") ||
           RecentIs(type, K::kPunctuator, "&&") || RecentIs(type, K::kIdentifier, "const")) {
      ++type;
    }
    if (!RecentIs(type, K::kIdentifier)) return;
    const std::string_view typeName = RecentAt(type)->text;
    if (typeName == "return" || typeName == "throw" || typeName == "delete") return;  // no type
    mDeclaredOther[RecentAt(1)->text] = typeName != "auto" && typeName != "Loc";
  }
  // True when the source shows that the Translate that comes now is no call of the service: a
  // function of another class or namespace (Other::Translate), a member of this object, or of an
  // object declared before in the file with another type than Loc (MockTranslator tr;
  // tr.Translate). Choice: where the source does not show the type (a parameter of a template,
  // auto, the result of another call), the call counts as the service's.
  bool OtherTranslate() const {
    using K = TokenKind;
    if (RecentIs(1, K::kPunctuator, "::")) {
      return RecentIs(2, K::kIdentifier) && RecentAt(2)->text != "Loc";
    }
    if (!RecentIs(1, K::kPunctuator, ".") && !RecentIs(1, K::kPunctuator, "->")) return false;
    if (!RecentIs(2, K::kIdentifier)) return false;
    if (RecentAt(2)->text == "this") return true;
    const auto declared = mDeclaredOther.find(RecentAt(2)->text);
    return declared != mDeclaredOther.end() && declared->second;
  }

  void EndLine() {
    // A macro's body stands alone: no pattern reaches past the end of its directive.
    if (mInDirective && mEmitDirective && Active()) Push(Token{}, nullptr);
    mInDirective = false;
    mEmitDirective = false;
    mLineHasToken = false;
  }

  size_t Origin(size_t pos) const { return mSpliced.Origin(pos); }

 public:
  // The offset in the original text of the first byte of `token`, one that Tokens() gave.
  size_t OriginOf(const Token& token) const {
    return Origin(static_cast<size_t>(token.data - mSpliced.text.data()));
  }

 private:
  // The rest of a directive, read as the compiler reads it: a /* */ comment is one blank and may
  // run onto later lines, which the directive then takes in up to their end; a // comment ends
  // it; a string literal and, after #include, a <header-name> are passed over whole, so that a
  // comment mark in them starts nothing. An apostrophe starts nothing (#error don't). In one
  // pass, however many comments the line holds.
  std::string RestOfDirective(bool include) {
    const std::string& s = mSpliced.text;
    std::string rest;
    while (mPos < s.size() && !IsLineEnd(s[mPos])) {
      const char c = s[mPos];
      if (s.compare(mPos, 2, "/*") == 0) {
        const size_t end = s.find("*/", mPos + 2);
        mPos = end == std::string::npos ? s.size() : end + 2;
        rest += ' ';
      } else if (s.compare(mPos, 2, "//") == 0) {
        while (mPos < s.size() && !IsLineEnd(s[mPos])) ++mPos;
      } else if (c == '"' || (include && c == '<')) {
        const char close = c == '"' ? '"' : '>';
        const size_t begin = mPos++;
        while (mPos < s.size() && !IsLineEnd(s[mPos]) && s[mPos] != close) {
          mPos +=
              c == '"' && s[mPos] == '\\' && mPos + 1 < s.size() && !IsLineEnd(s[mPos + 1]) ? 2 : 1;
        }
        if (mPos < s.size() && s[mPos] == close) ++mPos;
        rest.append(s, begin, mPos - begin);
      } else {
        rest += c;
        ++mPos;
      }
    }
    return rest;
  }

  void Directive() {
    const std::string& s = mSpliced.text;
    while (mPos < s.size() && IsBlank(s[mPos])) ++mPos;
    const size_t begin = mPos;
    while (mPos < s.size() && IsIdentifierPart(s[mPos])) ++mPos;
    const std::string name = s.substr(begin, mPos - begin);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
      const Condition value = name == "if" ? Evaluate(RestOfDirective(false)) : Condition::kUnknown;
      const bool parent = Active();
      mConditionals.push_back(
          Conditional{parent, parent && value != Condition::kFalse, value == Condition::kTrue});
    } else if (name == "elif" || name == "elifdef" || name == "elifndef") {
      const Condition value =
          name == "elif" ? Evaluate(RestOfDirective(false)) : Condition::kUnknown;
      if (!mConditionals.empty()) {
        Conditional& group = mConditionals.back();
        group.active = group.parentActive && !group.decided && value != Condition::kFalse;
        group.decided = group.decided || value == Condition::kTrue;
      }
    } else if (name == "else") {
      if (!mConditionals.empty()) {
        Conditional& group = mConditionals.back();
        group.active = group.parentActive && !group.decided;
        group.decided = true;
      }
    } else if (name == "endif") {
      // An #endif without its #if is dropped.
      if (!mConditionals.empty()) mConditionals.pop_back();
    } else if (name == "define") {
      // The body is read as code; its tokens end at the line end.
      mInDirective = true;
      mEmitDirective = true;
      return;
    }
    // The rest of a conditional's line, and anything else (#include <don't.h>, #error, #pragma)
    // holds no use, and an apostrophe in it must not start a literal.
    RestOfDirective(name == "include" || name == "include_next" || name == "import");
  }

  void ReadToken() {
    const std::string& s = mSpliced.text;
    const size_t begin = mPos;
    const char c = s[mPos];
    if (IsIdentifierStart(c)) {
      while (mPos < s.size() && IsIdentifierPart(s[mPos])) ++mPos;
      const std::string_view word = std::string_view(s).substr(begin, mPos - begin);
      if (mPos < s.size() && s[mPos] == '"') {
        static const std::vector<std::string_view> kPrefixes = {"u8",  "u",  "U",  "L", "R",
                                                                "u8R", "uR", "UR", "LR"};
        if (std::find(kPrefixes.begin(), kPrefixes.end(), word) != kPrefixes.end()) {
          String(begin, word);
          return;
        }
      }
      if (mPos < s.size() && s[mPos] == '\'' &&
          (word == "u8" || word == "u" || word == "U" || word == "L")) {
        Character();
        return;
      }
      // An identifier longer than a token can tell is none that a pattern looks for.
      if (word.size() > UINT32_MAX) {
        Emit(Token{}, nullptr);
        return;
      }
      Emit({word.data(), static_cast<uint32_t>(word.size()), TokenKind::kIdentifier});
    } else if (IsDigit(c) || (c == '.' && mPos + 1 < s.size() && IsDigit(s[mPos + 1]))) {
      Number();
    } else if (c == '"') {
      String(begin, "");
    } else if (c == '\'') {
      Character();
    } else {
      const size_t length = s.compare(mPos, 2, "::") == 0 || s.compare(mPos, 2, "->") == 0 ? 2 : 1;
      mPos += length;
      Emit({s.data() + begin, static_cast<uint32_t>(length), TokenKind::kPunctuator});
    }
  }

  // A pp-number: digits, letters, '.', digit separators and signed exponents.
  void Number() {
    const std::string& s = mSpliced.text;
    ++mPos;
    while (mPos < s.size()) {
      const char c = s[mPos];
      const bool signedExponent = (c == 'e' || c == 'E' || c == 'p' || c == 'P') &&
                                  mPos + 1 < s.size() && (s[mPos + 1] == '+' || s[mPos + 1] == '-');
      const bool separator = c == '\'' && mPos + 1 < s.size() && IsIdentifierPart(s[mPos + 1]);
      if (signedExponent || separator) {
        mPos += 2;
      } else if (IsIdentifierPart(c) || c == '.') {
        ++mPos;
      } else {
        break;
      }
    }
  }

  // A character literal, to its closing quote or, unterminated, to the line end.
  void Character() {
    const std::string& s = mSpliced.text;
    ++mPos;
    while (mPos < s.size() && !IsLineEnd(s[mPos])) {
      if (s[mPos] == '\\' && mPos + 1 < s.size() && !IsLineEnd(s[mPos + 1])) {
        mPos += 2;
      } else if (s[mPos++] == '\'') {
        break;
      }
    }
    while (mPos < s.size() && IsIdentifierPart(s[mPos])) ++mPos;  // a ud-suffix
  }

  // A string literal from `begin` (its prefix); mPos stands at its opening quote.
  void String(size_t begin, std::string_view prefix) {
    const std::string& s = mSpliced.text;
    StringToken string;
    string.raw = !prefix.empty() && prefix.back() == 'R';
    const std::string_view encoding = string.raw ? prefix.substr(0, prefix.size() - 1) : prefix;
    string.prefix = encoding == "u8"  ? Prefix::kUtf8
                    : encoding == "u" ? Prefix::kUtf16
                    : encoding == "U" ? Prefix::kUtf32
                    : encoding == "L" ? Prefix::kWide
                                      : Prefix::kNone;
    ++mPos;
    bool ordinary = !string.raw;
    if (string.raw) {
      // R"d( ... )d": the delimiter has at most 16 characters, none of them blank, parenthesis
      // or backslash. One that is not read so is no raw string: read as an ordinary one.
      // Looked for no further than a delimiter can reach, so that text full of R" stays linear.
      const size_t open = s.substr(mPos, 17).find('(') == std::string::npos
                              ? std::string::npos
                              : mPos + s.substr(mPos, 17).find('(');
      const std::string delimiter =
          open == std::string::npos ? std::string() : s.substr(mPos, open - mPos);
      const bool good = open != std::string::npos && delimiter.size() <= 16 &&
                        delimiter.find_first_of(" \t\f\v\r\n()\\\"") == std::string::npos;
      if (good) {
        const std::string close = ")" + delimiter + "\"";
        const size_t end = s.find(close, open + 1);
        if (end == std::string::npos) {
          string.valid = false;
          mPos = s.size();
        } else {
          // The body as the file holds it: line splices are undone in a raw string.
          const size_t from = Origin(open + 1);
          const size_t to = Origin(end);
          string.body = mSource.substr(from, to - from);
          mPos = end + close.size();
        }
      } else {
        string.valid = false;
        ordinary = true;
      }
    }
    if (ordinary) {
      const size_t bodyBegin = mPos;
      bool closed = false;
      while (mPos < s.size() && !IsLineEnd(s[mPos])) {
        if (s[mPos] == '\\' && mPos + 1 < s.size() && !IsLineEnd(s[mPos + 1])) {
          mPos += 2;
        } else if (s[mPos] == '"') {
          closed = true;
          break;
        } else {
          ++mPos;
        }
      }
      string.body = s.substr(bodyBegin, mPos - bodyBegin);
      string.valid = string.valid && closed;
      if (closed) ++mPos;
    }
    const size_t suffix = mPos;
    while (mPos < s.size() && IsIdentifierPart(s[mPos])) ++mPos;
    string.suffix = s.substr(suffix, mPos - suffix);
    Emit({s.data() + begin, 0, TokenKind::kString}, &string);
  }

  const std::string& mSource;
  SplicedText mSpliced;
  size_t mPos = 0;
  bool mLineHasToken = false;   // a token stands before mPos on the line
  bool mInDirective = false;    // within a #define line
  bool mEmitDirective = false;  // its tokens are kept
  std::vector<Conditional> mConditionals;
  std::vector<Token> mTokens;
  std::vector<StringToken> mStrings;
  std::vector<std::pair<size_t, std::string>> mComments;
  std::array<Recent, 8> mRecent{};
  size_t mRecentNext = 0;
  // The names declared so far in the file: true for an object of another type than Loc.
  std::unordered_map<std::string_view, bool> mDeclaredOther;
};

// Decodes one UTF-8 character of `text` at `pos` (advanced past it); nullopt for a bad sequence.
std::optional<char32_t> NextCodePoint(const std::string& text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size()) return std::nullopt;
  char32_t c = lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code units of a literal of one encoding: bytes (narrow and u8), UTF-16 or UTF-32 units
// (L is UTF-32, as wchar_t is on this platform).
class Units {
 public:
  explicit Units(Prefix prefix)
      : mWidth(prefix == Prefix::kUtf16                              ? 16
               : prefix == Prefix::kUtf32 || prefix == Prefix::kWide ? 32
                                                                     : 8) {}

  // A character of the source or of a universal-character-name, in the literal's encoding.
  bool AddCodePoint(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (mWidth == 8) {
      std::string bytes;
      AppendUtf8(bytes, c);
      for (char b : bytes) mUnits.push_back(static_cast<unsigned char>(b));
    } else if (mWidth == 16 && c >= 0x10000) {
      mUnits.push_back(0xD800 + ((c - 0x10000) >> 10));
      mUnits.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      mUnits.push_back(c);
    }
    return true;
  }

  // One code unit of a numeric escape; false when it does not fit the encoding's unit.
  bool AddUnit(uint64_t unit) {
    if (unit >= (uint64_t{1} << mWidth)) return false;
    mUnits.push_back(static_cast<char32_t>(unit));
    return true;
  }

  // The key that the program passes: a narrow literal goes through KQ_TString(const char*),
  // which reads UTF-8 to the first zero; wide ones through their UTF-16 units.
  std::optional<KQ_TString> Key() const {
    if (mWidth == 8) {
      std::string bytes(mUnits.begin(), mUnits.end());
      return KQ_TString(bytes.c_str());
    }
    std::u16string units;
    for (char32_t u : mUnits) {
      if (mWidth == 16 || u < 0x10000) {
        units += static_cast<char16_t>(u);
      } else if (u <= 0x10FFFF) {
        units += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
      } else {
        return std::nullopt;
      }
    }
    return KQ_TString(units.data(), static_cast<int32_t>(units.size()));
  }

 private:
  int mWidth;
  std::vector<char32_t> mUnits;
};

// Reads `count` hex digits (or, for count 0, as many as there are) at `pos`.
std::optional<uint64_t> HexValue(const std::string& body, size_t& pos, size_t count) {
  uint64_t value = 0;
  size_t read = 0;
  while (pos < body.size() && IsHexDigit(body[pos]) && (count == 0 || read < count)) {
    const char c = body[pos++];
    const int digit = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    if (value > (UINT64_MAX >> 4)) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
    ++read;
  }
  if (read == 0 || (count != 0 && read != count)) return std::nullopt;
  return value;
}

// Appends the body of one literal to `units`, its escapes read as C++ reads them. False for a
// literal that the compiler refuses (a bad escape or character, a value too large).
bool Decode(const StringToken& string, Units& units) {
  const std::string& body = string.body;
  for (size_t pos = 0; pos < body.size();) {
    if (string.raw || body[pos] != '\\') {
      // A raw string's line ends are read as one LF each, as the compiler reads the file.
      if (body[pos] == '\r') {
        pos += pos + 1 < body.size() && body[pos + 1] == '\n' ? 2 : 1;
        units.AddCodePoint('\n');
        continue;
      }
      const std::optional<char32_t> c = NextCodePoint(body, pos);
      if (!c || !units.AddCodePoint(*c)) return false;
      continue;
    }
    if (++pos == body.size()) return false;
    const char e = body[pos];
    static const std::string kSimple = "'\"?\\abfnrtv";
    static const char kSimpleValue[] = {'\'', '"', '?', '\\', 7, 8, 12, 10, 13, 9, 11};
    if (kSimple.find(e) != std::string::npos) {
      units.AddUnit(static_cast<unsigned char>(kSimpleValue[kSimple.find(e)]));
      ++pos;
    } else if (e >= '0' && e <= '7') {
      uint64_t value = 0;
      for (int i = 0; i < 3 && pos < body.size() && body[pos] >= '0' && body[pos] <= '7'; ++i) {
        value = value * 8 + static_cast<uint64_t>(body[pos++] - '0');
      }
      if (!units.AddUnit(value)) return false;
    } else if (e == 'x') {
      const std::optional<uint64_t> value = HexValue(body, ++pos, 0);
      if (!value || !units.AddUnit(*value)) return false;
    } else if (e == 'u' || e == 'U') {
      const std::optional<uint64_t> value = HexValue(body, ++pos, e == 'u' ? 4 : 8);
      if (!value || *value > 0x10FFFF || !units.AddCodePoint(static_cast<char32_t>(*value))) {
        return false;
      }
    } else {
      // Choice: an unknown escape stands for its character, as gcc reads it (with a warning).
      const std::optional<char32_t> c = NextCodePoint(body, pos);
      if (!c || !units.AddCodePoint(*c)) return false;
    }
  }
  return true;
}

// The key of adjacent literals: the prefixes must agree (an unprefixed one takes the others'),
// and a suffix may only be the standard library's s or sv, which keep the text.
std::optional<KQ_TString> KeyOf(const std::vector<const StringToken*>& pieces) {
  Prefix prefix = Prefix::kNone;
  for (const StringToken* piece : pieces) {
    if (!piece->valid) return std::nullopt;
    if (!piece->suffix.empty() && piece->suffix != "s" && piece->suffix != "sv") {
      return std::nullopt;
    }
    if (piece->prefix == Prefix::kNone) continue;
    if (prefix != Prefix::kNone && prefix != piece->prefix) return std::nullopt;
    prefix = piece->prefix;
  }
  Units units(prefix);
  for (const StringToken* piece : pieces) {
    if (!Decode(*piece, units)) return std::nullopt;
  }
  return units.Key();
}

// Line and column (in bytes, from 1) of offsets of the original text, asked for in source order
// (as the uses come): a scan forward from the last one, so that nothing is kept per line.
class Places {
 public:
  explicit Places(const std::string& text) : mText(text) {}
  void Set(size_t offset, KeyUse& use) {
    Advance(offset);
    use.line = mLine;
    use.column = static_cast<int64_t>(offset - mLineStart) + 1;
  }
  int64_t LineOf(size_t offset) {
    Advance(offset);
    return mLine;
  }

 private:
  void Advance(size_t offset) {
    if (offset < mAt) {  // not expected: start again rather than err
      mAt = 0;
      mLine = 1;
      mLineStart = 0;
    }
    for (; mAt < offset && mAt < mText.size(); ++mAt) {
      const bool crlf = mText[mAt] == '\r' && mAt + 1 < mText.size() && mText[mAt + 1] == '\n';
      if (IsLineEnd(mText[mAt]) && !crlf) {
        ++mLine;
        mLineStart = mAt + 1;
      }
    }
  }

  const std::string& mText;
  size_t mAt = 0;         // the offset scanned up to
  int64_t mLine = 1;      // the line of mAt
  size_t mLineStart = 0;  // the offset where it starts
};

std::vector<std::string> SplitQualified(const std::string& name) {
  std::vector<std::string> parts;
  size_t begin = name.compare(0, 2, "::") == 0 ? 2 : 0;
  while (begin <= name.size()) {
    const size_t end = name.find("::", begin);
    parts.push_back(name.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 2;
  }
  return parts;
}

class UseFinder {
 public:
  UseFinder(const Lexer& lexer, const std::vector<Token>& tokens,
            const std::string& headerNamespace, Places& places)
      : mLexer(lexer),
        mTokens(tokens),
        mStrings(lexer.Strings()),
        mNamespace(SplitQualified(headerNamespace)),
        mPlaces(places) {}

  std::vector<KeyUse> Find() {
    for (size_t i = 0; i < mTokens.size(); ++i) {
      if (IsIdentifier(i, "Translate") && IsPunctuator(i + 1, "(")) TranslateCall(i + 2);
      // A qualified name starts at an identifier that no "NAME::" stands before.
      const bool continues =
          IsPunctuator(i - 1, "::") && i >= 2 && mTokens[i - 2].kind == TokenKind::kIdentifier;
      if (mTokens[i].kind == TokenKind::kIdentifier && !continues) Chain(i);
    }
    return std::move(mUses);
  }

 private:
  // i - 1 may wrap around at 0 to a huge index: the checks below treat it as no token.
  bool IsIdentifier(size_t i, const char* text) const {
    return i < mTokens.size() && mTokens[i].kind == TokenKind::kIdentifier &&
           mTokens[i].Text() == text;
  }
  bool IsPunctuator(size_t i, const char* text) const {
    return i < mTokens.size() && mTokens[i].kind == TokenKind::kPunctuator &&
           mTokens[i].Text() == text;
  }

  // The first argument of Translate(, from token `i`: literals, or KQ_TString(literals) or
  // KQ_TString{literals}, followed by ',' or ')'.
  void TranslateCall(size_t i) {
    if (i >= 2 && mTokens[i - 2].otherTranslate) return;
    const char* close = nullptr;
    size_t j = i + (IsPunctuator(i, "::") ? 1 : 0);
    if (IsIdentifier(j, "KQ_TString") && (IsPunctuator(j + 1, "(") || IsPunctuator(j + 1, "{"))) {
      close = IsPunctuator(j + 1, "(") ? ")" : "}";
      i = j + 2;
    }
    std::vector<const StringToken*> pieces;
    const size_t first = i;
    for (; i < mTokens.size() && mTokens[i].kind == TokenKind::kString; ++i) {
      pieces.push_back(&mStrings[mTokens[i].size]);
    }
    if (pieces.empty()) return;
    if (close != nullptr && !IsPunctuator(i++, close)) return;
    if (!IsPunctuator(i, ",") && !IsPunctuator(i, ")")) return;
    std::optional<KQ_TString> key = KeyOf(pieces);
    if (!key) return;
    KeyUse use;
    use.kind = KeyUseKind::kLiteral;
    use.key = std::move(*key);
    mPlaces.Set(mLexer.OriginOf(mTokens[first]), use);
    mUses.push_back(std::move(use));
  }

  // A qualified name from token `i`: NAME::keys::ident, or NS::NAME::ident followed by '('.
  void Chain(size_t i) {
    if (!IsPunctuator(i + 1, "::")) return;  // the common case, without a list
    std::vector<size_t> names = {i};
    while (IsPunctuator(names.back() + 1, "::") && names.back() + 2 < mTokens.size() &&
           mTokens[names.back() + 2].kind == TokenKind::kIdentifier) {
      names.push_back(names.back() + 2);
    }
    const size_t n = names.size();
    if (n < 3) return;
    const auto text = [&](size_t k) { return std::string(mTokens[names[k]].Text()); };
    KeyUse use;
    if (text(n - 2) == "keys") {
      use.kind = KeyUseKind::kConstant;
    } else if (IsPunctuator(names.back() + 1, "(") && n >= mNamespace.size() + 2 &&
               std::equal(
                   mNamespace.begin(), mNamespace.end(),
                   names.end() - static_cast<std::ptrdiff_t>(mNamespace.size() + 2),
                   [&](const std::string& part, size_t k) { return part == mTokens[k].Text(); })) {
      use.kind = KeyUseKind::kAccessor;
      use.scope = text(n - 2);
    } else {
      return;
    }
    if (use.kind == KeyUseKind::kConstant) use.scope = text(n - 3);
    use.name = text(n - 1);
    mPlaces.Set(mLexer.OriginOf(mTokens[names.back()]), use);
    mUses.push_back(std::move(use));
  }

  const Lexer& mLexer;
  const std::vector<Token>& mTokens;
  const std::vector<StringToken>& mStrings;
  std::vector<std::string> mNamespace;
  Places& mPlaces;
  std::vector<KeyUse> mUses;
};

}  // namespace

std::vector<KeyUse> FindKeyUses(const std::string& source, const std::string& headerNamespace) {
  Lexer lexer(source);  // holds the text that the tokens view
  const std::vector<Token> tokens = lexer.Tokens();
  Places places(source);
  std::vector<KeyUse> uses = UseFinder(lexer, tokens, headerNamespace, places).Find();
  // The comments on the line of each use and on the line above it, in source order. A comment
  // counts for the line below only when it stands alone on its line. Uses and comments both come
  // in source order, so one pass over each pairs them.
  struct PlacedComment {
    int64_t line;
    bool alone;
    const std::string* text;
  };
  std::vector<PlacedComment> comments;
  Places commentPlaces(source);
  for (const auto& [at, text] : lexer.Comments()) {
    size_t start = at;
    while (start > 0 && IsBlank(source[start - 1])) --start;
    const bool alone = start == 0 || IsLineEnd(source[start - 1]);
    comments.push_back({commentPlaces.LineOf(at), alone, &text});
  }
  size_t first = 0;
  for (KeyUse& use : uses) {
    while (first < comments.size() && comments[first].line + 1 < use.line) ++first;
    for (size_t i = first; i < comments.size() && comments[i].line <= use.line; ++i) {
      const PlacedComment& comment = comments[i];
      if (comment.line == use.line || (comment.alone && comment.line + 1 == use.line)) {
        use.comments.push_back(*comment.text);
      }
    }
  }
  return uses;
}

}  // namespace loc_tool
