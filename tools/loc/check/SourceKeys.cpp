// The keys that C++ sources use: a lexer of C++'s tokens over the spliced text, then the patterns
// of a Translate call and of the generated header's names over the tokens.
#include "check/SourceKeys.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "check/SourceLexer.h"

namespace loc_tool {

namespace {

using cpp::IsBlank;
using cpp::IsDigit;
using cpp::IsHexDigit;
using cpp::IsLineEnd;
using cpp::Prefix;
using cpp::SourceTokens;
using cpp::StringToken;
using cpp::Token;
using cpp::TokenKind;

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
  UseFinder(const SourceTokens& lexed, const std::string& headerNamespace, Places& places)
      : mLexer(lexed),
        mTokens(lexed.Tokens()),
        mStrings(lexed.Strings()),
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
    use.withArguments = IsPunctuator(i, ",");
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

  const SourceTokens& mLexer;
  const std::vector<Token>& mTokens;
  const std::vector<StringToken>& mStrings;
  std::vector<std::string> mNamespace;
  Places& mPlaces;
  std::vector<KeyUse> mUses;
};

}  // namespace

std::vector<KeyUse> FindKeyUses(const std::string& source, const std::string& headerNamespace) {
  const SourceTokens lexed(source);  // holds the text that the tokens view
  Places places(source);
  std::vector<KeyUse> uses = UseFinder(lexed, headerNamespace, places).Find();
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
  for (const auto& [at, text] : lexed.Comments()) {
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
