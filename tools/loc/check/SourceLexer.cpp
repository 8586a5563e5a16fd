#include "check/SourceLexer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace loc_tool::cpp {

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

}  // namespace

struct SourceTokens::State {
  explicit State(const std::string& source) : lexer(source) {}
  Lexer lexer;
};

SourceTokens::SourceTokens(const std::string& source)
    : mState(std::make_unique<State>(source)), mTokens(mState->lexer.Tokens()) {}

SourceTokens::~SourceTokens() = default;

const std::vector<std::pair<size_t, std::string>>& SourceTokens::Comments() const {
  return mState->lexer.Comments();
}

const std::vector<StringToken>& SourceTokens::Strings() const { return mState->lexer.Strings(); }

size_t SourceTokens::OriginOf(const Token& token) const { return mState->lexer.OriginOf(token); }

}  // namespace loc_tool::cpp
