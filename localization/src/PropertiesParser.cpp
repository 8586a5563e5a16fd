// The properties parser: a one-pass reader of the 8-bit properties text that turns its entries
// into key/text pairs, reading one character at a time with at most one character of look-ahead,
// and that tells an observer, when it has one, where it found what it read.
#include "PropertiesParser.h"

#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_TString.h>

#include <array>
#include <cstdint>

namespace localization::detail {

namespace {

// Character classes, as bits of one table entry per byte.
enum : uint8_t {
  kLineEnd = 1,     // LF, CR
  kBlank = 2,       // SPACE, TAB
  kSeparator = 4,   // '=', ':'
  kHighByte = 8,    // 0x80 to 0xFF
  kEscapeMark = 16  // '\'
};

constexpr std::array<uint8_t, 256> MakeClassTable() {
  std::array<uint8_t, 256> table{};
  table['\n'] = table['\r'] = kLineEnd;
  table[' '] = table['\t'] = kBlank;
  table['='] = table[':'] = kSeparator;
  table['\\'] = kEscapeMark;
  for (int b = 0x80; b <= 0xFF; ++b) table[b] = kHighByte;
  return table;
}

constexpr std::array<uint8_t, 256> kClassTable = MakeClassTable();

inline uint8_t ClassOf(char c) { return kClassTable[static_cast<unsigned char>(c)]; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Appends the Latin-1 characters [begin, end) to `text`, through `scratch`, a string kept by the
// caller so that its block serves run after run.
void AppendRun(KQ_TString& text, const char* begin, const char* end, KQ_TString& scratch) {
  if (begin == end) return;
  const auto count = static_cast<size_t>(end - begin);
  if (text.IsEmpty()) {
    text.AssignStorage(false, begin, count);
  } else {
    scratch.AssignStorage(false, begin, count);
    text.Append(scratch);
  }
}

// Empties `text`, inline for Latin-1 storage, without a call.
void Clear(KQ_TString& text) {
  static constexpr char kNothing = 0;
  text.AssignStorage(false, &kNothing, 0);
}

// The value of a hex digit, or -1 for any other character.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The plain characters of a key or a value, gathered 8 at a time into a word that is stored
// whole into `words` (kRunWords of them, and one more for the last, partial word). Word stores
// are the point: a store of a char may alias anything, the stream's read position included, and
// would make the compiler load and store that position again at every character.
constexpr unsigned kRunWords = 32;
struct RunWriter {
  uint64_t* words;
  uint64_t word = 0;
  unsigned bytes = 0;  // in `word`
  unsigned full = 0;   // words stored

  explicit RunWriter(uint64_t* run) : words(run) {}
  [[gnu::always_inline]] void Put(char c) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * bytes);
#else
    word |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (56 - 8 * bytes);
#endif
    if (++bytes == 8) {
      words[full++] = word;
      word = 0;
      bytes = 0;
    }
  }
  bool Full() const { return full == kRunWords; }
  size_t Size() const { return size_t{full} * 8 + bytes; }
  // The characters gathered, in order; valid until the next Put.
  [[gnu::always_inline]] const char* Chars() {
    words[full] = word;
    return reinterpret_cast<const char*>(words);
  }
  void Reset() {
    word = 0;
    bytes = 0;
    full = 0;
  }
  // Appends what is gathered to `text` and starts a new run.
  [[gnu::always_inline]] void MoveTo(KQ_TString& text, KQ_TString& scratch) {
    const char* chars = Chars();
    AppendRun(text, chars, chars + Size(), scratch);
    Reset();
  }
};

// One parse. The phases of an entry are member functions that take the current character and
// give back the one that follows their part; the end of the text reaches Run() as the stream's
// exception, and mAtEnd says what the entry under way gets then.
//
// The phases of an entry come in two forms: the reading one, and a discarding one (kDiscard)
// that walks the same grammar without keeping anything, for the rest of an entry that a high
// byte has cut short. Keeping them one template keeps both forms in step.
//
// The whole parser is a template on kObserve: only the observing parse counts lines and columns
// and calls the observer, so the other one compiles to the same code as if neither existed.
template <bool kObserve>
class Parser {
 public:
  Parser(KQ_TCharStream& stream, TextMap& map, PropertiesObserver* observer)
      : mStream(stream), mMap(map), mObserver(observer) {}

  void Run() {
    try {
      char c = Read();
      if constexpr (kObserve) c = ByteOrderMark(c);
      for (;;) c = BetweenEntries(c);
    } catch (const KQ_EStreamEndReached&) {
      FinishAtEnd();
    } catch (const KQ_EIOError&) {
      // A read that failed leaves the text cut short: the caller must learn of it, or a file on
      // a failing disk would count as read whole. The entries stored so far stay in the map.
      throw;
    } catch (const KQ_EException&) {
      // Any other failure of the type library: the entry under way is dropped, the stored ones
      // stay.
    }
  }

 private:
  // What the entry under way gets when the end of the text is found.
  enum class AtEnd : uint8_t {
    kDrop,            // nothing is stored (no entry, the key alone, or already stored)
    kStore,           // the key with the value as it stands
    kStoreBackslash,  // the value gets the backslash that was the last character, then is stored
    kStoreUnit        // the value gets the unit of the \u digits read so far, then is stored
  };

  char Read() { return ReadFrom(mStream); }

  // The next character of `stream` (always mStream: the hot loops pass it as a local so that the
  // compiler may keep it in a register); an observing parse moves its position onto it.
  char ReadFrom(KQ_TCharStream& stream) {
    char c = stream.ReadChar();
    if constexpr (kObserve) Advance(c);
    return c;
  }

  // Makes mPosition the place of c, the character just read after mLast.
  void Advance(char c) {
    ++mPosition.offset;
    if (mLast == '\n' || (mLast == '\r' && c != '\n')) {
      ++mPosition.line;
      mPosition.lineStart = mPosition.offset;
      mPosition.column = 1;
    } else {
      ++mPosition.column;
    }
    mLast = c;
  }

  // The key of the entry under way as a string, made from its run when it is still there.
  const KQ_TString& Key() {
    if (mKeyInRun) {
      mKey.AssignStorage(false, mKeyBytes, mKeySize);
      mKeyInRun = false;
    }
    return mKey;
  }

  void Store() {
    const KQ_TString& key = Key();
    mMap.Set(key, mValue);
    if constexpr (kObserve) {
      mEntryOpen = false;
      mObserver->OnEntry(key, mValue, mKeyPosition);
    }
  }

  void FinishAtEnd() {
    switch (mAtEnd) {
      case AtEnd::kDrop:
        if constexpr (kObserve) {
          if (mEntryOpen) mObserver->OnLostEntry(Key(), mKeyPosition);
        }
        return;
      case AtEnd::kStoreBackslash:
        mValue.AppendChar('\\');
        break;
      case AtEnd::kStoreUnit:
        if constexpr (kObserve) {
          if (mUnitDigits < 4) mObserver->OnBadUnicodeEscape(mEscapePosition);
        }
        mValue.AppendUnit(mUnit);
        break;
      case AtEnd::kStore:
        break;
    }
    Store();
  }

  // Observing, the first character c: a byte-order mark there is reported and passed over, and
  // the start of one that does not go on is a run of high bytes between entries. Gives the
  // character to go on with.
  char ByteOrderMark(char c) {
    if (static_cast<unsigned char>(c) != 0xEF) return c;
    const TextPosition start = mPosition;
    c = Read();
    if (static_cast<unsigned char>(c) == 0xBB) {
      c = Read();
      if (static_cast<unsigned char>(c) == 0xBF) {
        mObserver->OnByteOrderMark();
        return Read();
      }
    }
    mObserver->OnHighByte(HighBytePlace::kBetweenEntries, start);
    mHighRunEnd = mPosition.offset;  // c, if a high byte too, goes on with this run
    return c;
  }

  // Skips line ends, blanks and comments; gives the character after the entry that starts there.
  char BetweenEntries(char c) {
    // Choice: a high byte between entries (byte-order mark, no-break space) is skipped as a blank.
    while (ClassOf(c) & (kLineEnd | kBlank | kHighByte)) {
      if constexpr (kObserve) {
        if (ClassOf(c) & kHighByte) {
          if (mPosition.offset != mHighRunEnd) {
            mObserver->OnHighByte(HighBytePlace::kBetweenEntries, mPosition);
          }
          mHighRunEnd = mPosition.offset + 1;
        }
      }
      c = Read();
    }
    if (c == '#' || c == '!') {
      // A high byte ends the comment and the rest of its line is skipped: the same as reading on.
      do {
        c = Read();
      } while (!(ClassOf(c) & kLineEnd));
      return c;
    }
    return Entry(c);
  }

  // An entry whose key starts with c; gives the character that ends it.
  char Entry(char c) {
    Clear(mKey);
    mKeyInRun = false;
    if constexpr (kObserve) {
      mKeyPosition = mPosition;
      mEntryOpen = true;
    }
    KQ_TCharStream& stream = mStream;
    RunWriter out(mKeyRun);
    try {
      while (!(ClassOf(c) & (kSeparator | kBlank | kLineEnd | kHighByte))) {
        if constexpr (kObserve) {
          if (c == '\\') mObserver->OnKeyBackslash(mPosition);
        }
        out.Put(c);
        if (out.Full()) out.MoveTo(mKey, mScratch);
        c = ReadFrom(stream);
      }
    } catch (const KQ_EException&) {
      out.MoveTo(mKey, mScratch);  // the end of the text: the key as far as it goes
      throw;
    }
    if (mKey.IsEmpty()) {
      // The usual key, one run: it stays there, and becomes a string only if it must.
      mKeyInRun = true;
      mKeyBytes = out.Chars();
      mKeySize = out.Size();
    } else {
      out.MoveTo(mKey, mScratch);
      mKeyBytes = mKey.StorageBytes();
      mKeySize = mKey.StorageSize();
    }
    if (ClassOf(c) & kHighByte) {
      if constexpr (kObserve) mObserver->OnHighByte(HighBytePlace::kKey, mPosition);
      Clear(mValue);
      Store();
      return SkipRestOfKey(Read());
    }
    mKeyHash = mMap.PrepareSet(mKeyBytes, mKeySize);
    return AfterKey<false>(c);
  }

  // Choice: a high byte that ends a key or a value skips the rest of its entry, continuations too.
  char SkipRestOfKey(char c) {
    while (!(ClassOf(c) & (kSeparator | kBlank | kLineEnd))) c = Read();
    return AfterKey<true>(c);
  }

  // The blanks and the one separator after a key, the blanks before the value, and the value.
  template <bool kDiscard>
  char AfterKey(char c) {
    while (IsBlank(c)) c = Read();
    if (ClassOf(c) & kSeparator) c = Read();
    if constexpr (!kDiscard) {
      Clear(mValue);
      mAtEnd = AtEnd::kStore;
    }
    while (IsBlank(c)) c = Read();
    if constexpr (kObserve && !kDiscard) Piece(TextPiece::kStart);
    return Value<kDiscard>(c);
  }

  // Observing, reports that the text goes on with the character read last as a piece of `kind`.
  void Piece(TextPiece kind) { mObserver->OnTextPiece(mValue.Length(), kind, mPosition); }

  // The value from c up to its line end; stores the entry unless discarding.
  template <bool kDiscard>
  char Value(char c) {
    // Discarding, a high byte is just one more character to pass over.
    constexpr uint8_t kStops =
        kDiscard ? (kLineEnd | kEscapeMark) : (kLineEnd | kEscapeMark | kHighByte);
    KQ_TCharStream& stream = mStream;
    RunWriter out(mRun);
    for (;;) {
      uint8_t cls;
      try {
        while (!((cls = ClassOf(c)) & kStops)) {
          if constexpr (!kDiscard) {
            out.Put(c);
            if (out.Full()) out.MoveTo(mValue, mScratch);
          }
          c = ReadFrom(stream);
        }
      } catch (const KQ_EException&) {
        out.MoveTo(mValue, mScratch);  // the end of the text: the value as it stands
        throw;
      }
      if (!(cls & kEscapeMark)) break;
      if constexpr (kObserve && !kDiscard) {
        out.MoveTo(mValue, mScratch);
        Piece(TextPiece::kEscape);
      }
      // An escape of a Latin-1 unit (\u00e9, \t, \=) goes on with the run, so that a text of
      // escaped accented letters is one run like any other. The escape works on a copy of the
      // run, which keeps this one's fields in registers.
      RunWriter escaped = out;
      try {
        c = Escape<kDiscard>(escaped);
      } catch (const KQ_EException&) {
        escaped.MoveTo(mValue, mScratch);
        throw;
      }
      out = escaped;
      if constexpr (kObserve && !kDiscard) Piece(mPieceAfterEscape);
    }
    if constexpr (kDiscard) {
      return c;
    } else {
      const bool cut = ClassOf(c) & kHighByte;
      if constexpr (kObserve) {
        if (cut) mObserver->OnHighByte(HighBytePlace::kValue, mPosition);
      }
      if (!kObserve && mValue.IsEmpty()) {
        // The usual text, one run without escapes: set into the map straight from the run.
        mMap.SetLatin1(mKeyBytes, mKeySize, mKeyHash, out.Chars(), out.Size());
      } else if (!kObserve) {
        // A text with escapes: the key's hash from PrepareSet serves, the key is not hashed again.
        out.MoveTo(mValue, mScratch);
        mMap.SetPrepared(Key(), mKeyHash, mValue);
      } else {
        out.MoveTo(mValue, mScratch);
        Store();
      }
      mAtEnd = AtEnd::kDrop;
      if (cut) return Value<true>(Read());
      return c;
    }
  }

  // The escape after a backslash; gives the character after it. Unless observing, the units it
  // gives go to `run`.
  template <bool kDiscard>
  [[gnu::noinline]] char Escape(RunWriter& run) {
    if constexpr (kObserve && !kDiscard) mEscapePosition = mPosition;
    if constexpr (!kDiscard) mAtEnd = AtEnd::kStoreBackslash;
    if constexpr (kObserve) mPieceAfterEscape = TextPiece::kAfterEscape;
    char e = Read();
    if constexpr (!kDiscard) mAtEnd = AtEnd::kStore;
    char c;
    switch (e) {
      case 't':
        Append<kDiscard>(run, '\t');
        return Read();
      case 'n':
        Append<kDiscard>(run, '\n');
        return Read();
      case 'r':
        Append<kDiscard>(run, '\r');
        return Read();
      case 'u':
        return UnicodeEscape<kDiscard>(run);
      case '\n':
        // Choice: the end of the text inside a line continuation adds nothing to the value.
        if constexpr (kObserve) mPieceAfterEscape = TextPiece::kContinuation;
        c = Read();
        break;
      case '\r':
        if constexpr (kObserve) mPieceAfterEscape = TextPiece::kContinuation;
        c = Read();
        if (c == '\n') c = Read();  // blanks after the CR are skipped below
        break;
      default:
        if constexpr (kObserve && !kDiscard) mObserver->OnPlainEscape(e, mEscapePosition);
        Append<kDiscard>(run, e);
        return Read();
    }
    while (IsBlank(c)) c = Read();
    return c;
  }

  // A \u escape after its first u; gives the character after its fourth digit position.
  template <bool kDiscard>
  char UnicodeEscape(RunWriter& run) {
    if constexpr (!kDiscard) mAtEnd = AtEnd::kStoreUnit;
    if constexpr (kObserve) mUnitDigits = 0;
    mUnit = 0;
    char c = Read();
    while (c == 'u') c = Read();
    for (int position = 0; position < 4; ++position) {
      int digit = HexValue(c);
      if (digit < 0) {
        // Choice: a non-hex char ends the digits; it and later positions are text, bar high bytes.
        if constexpr (kObserve && !kDiscard) mObserver->OnBadUnicodeEscape(mEscapePosition);
        AppendUnitOf<kDiscard>(run);
        if constexpr (kObserve && !kDiscard) Piece(TextPiece::kAfterEscape);
        for (;;) {
          if (!(ClassOf(c) & kHighByte)) Append<kDiscard>(run, c);
          c = Read();
          if (++position == 4) return c;
        }
      }
      mUnit = static_cast<char16_t>(mUnit * 16 + digit);
      if constexpr (kObserve) mUnitDigits = position + 1;
      // Choice: the end of the text in a \u escape appends the unit of the digits read, 0 if none.
      c = Read();
    }
    AppendUnitOf<kDiscard>(run);
    return c;
  }

  // Appends c: to the value when observing (its pieces count the value's units), else to `run`.
  template <bool kDiscard>
  void Append(RunWriter& run, char c) {
    if constexpr (kDiscard) {
      return;
    } else if constexpr (kObserve) {
      mValue.AppendChar(c);
    } else {
      run.Put(c);
      if (run.Full()) run.MoveTo(mValue, mScratch);
    }
  }

  // Appends the unit of the \u escape, as Append; a unit beyond Latin-1 ends the run.
  template <bool kDiscard>
  void AppendUnitOf(RunWriter& run) {
    if constexpr (!kDiscard) {
      if (!kObserve && mUnit <= 0xFF) {
        run.Put(static_cast<char>(mUnit));
        if (run.Full()) run.MoveTo(mValue, mScratch);
      } else {
        if constexpr (!kObserve) run.MoveTo(mValue, mScratch);
        mValue.AppendUnit(mUnit);
      }
      mAtEnd = AtEnd::kStore;
    }
  }

  KQ_TCharStream& mStream;
  TextMap& mMap;
  KQ_TString mKey;
  KQ_TString mValue;
  KQ_TString mScratch;  // the runs appended to a key or a value that holds some text already
  // The plain characters of a key or a value are gathered here and appended to it a run at a
  // time: appending each to the string would write its length and terminator at every
  // character, and those writes, which may alias anything, keep the stream's read position out
  // of a register.
  uint64_t mRun[kRunWords + 1];
  // The key is gathered in a run of its own; one that fits stays there (mKeyInRun) until a
  // string of it is needed, mKey holds a longer one.
  uint64_t mKeyRun[kRunWords + 1];
  bool mKeyInRun = false;
  const char* mKeyBytes = nullptr;  // the complete key's Latin-1 bytes, in mKeyRun or mKey
  size_t mKeySize = 0;
  uint64_t mKeyHash = 0;  // of the complete key, from the map's PrepareSet
  char16_t mUnit = 0;
  AtEnd mAtEnd = AtEnd::kDrop;

  // Used by the observing parse alone.
  PropertiesObserver* mObserver;
  TextPosition mPosition{-1, 0, 1, 0};  // of the character read last; before the first, column 0
  char mLast = 0;                       // the character read last
  TextPosition mKeyPosition;            // of the first byte of the entry under way
  TextPosition mEscapePosition;         // of the backslash of the escape under way
  int mUnitDigits = 0;                  // hex digits of the \u escape under way
  TextPiece mPieceAfterEscape = TextPiece::kAfterEscape;  // what follows the escape under way
  int64_t mHighRunEnd = -1;  // offset after the run of high bytes skipped last
  bool mEntryOpen = false;   // a key has begun and nothing has been stored for it
};

}  // namespace

void PropertiesObserver::OnEntry(const KQ_TString&, const KQ_TString&, const TextPosition&) {}
void PropertiesObserver::OnTextPiece(int32_t, TextPiece, const TextPosition&) {}
void PropertiesObserver::OnHighByte(HighBytePlace, const TextPosition&) {}
void PropertiesObserver::OnByteOrderMark() {}
void PropertiesObserver::OnBadUnicodeEscape(const TextPosition&) {}
void PropertiesObserver::OnPlainEscape(char, const TextPosition&) {}
void PropertiesObserver::OnKeyBackslash(const TextPosition&) {}
void PropertiesObserver::OnLostEntry(const KQ_TString&, const TextPosition&) {}

void ParseProperties(KQ_TCharStream& stream, TextMap& map) {
  if (!stream.IsGood()) return;
  Parser<false>(stream, map, nullptr).Run();
}

void ParseProperties(KQ_TCharStream& stream, TextMap& map, PropertiesObserver& observer) {
  if (!stream.IsGood()) return;
  Parser<true>(stream, map, &observer).Run();
}

}  // namespace localization::detail
