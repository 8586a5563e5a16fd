// The properties parser: reads the 8-bit text of a properties file into a key/text map, and
// tells an optional observer where it found what it read.
#pragma once

#include <kqtypes/KQ_TFile.h>

#include <cstdint>

#include "TextMap.h"

namespace localization::detail {

// A place in the text: the byte offset from its start, the offset of the first byte of its line,
// and the line and the column of that byte, both counted from 1 (the column in bytes). CR LF, LF
// and CR each end a line. All are 64-bit, so that no text that fits in memory overflows them.
struct TextPosition {
  int64_t offset = 0;
  int64_t lineStart = 0;
  int64_t line = 1;
  int64_t column = 1;
};

// Where a high byte (0x80-0xFF) outside an escape stands.
enum class HighBytePlace : uint8_t {
  kKey,            // it ends the key: the entry is stored with the empty text
  kValue,          // it ends the value: the entry is stored with the text before it
  kBetweenEntries  // it is skipped like a blank
};

// Where a piece of a stored text comes from (see PropertiesObserver::OnTextPiece).
enum class TextPiece : uint8_t {
  kStart,        // the first character of the text, after the key, its separator and blanks
  kEscape,       // the backslash of an escape, which gives one unit (a bad \u escape: see below)
  kAfterEscape,  // the character after an escape, or after the hex digits of a bad \u escape
  kContinuation  // the first character of a continued line, after its blanks
};

// What a parse reads, reported as it goes, in text order. The parser stores every entry as it
// would without an observer; the observer only learns of it. Every member does nothing unless
// overridden. An exception thrown by a member ends the parse as the same exception raised by a
// read would.
class PropertiesObserver {
 public:
  virtual ~PropertiesObserver() = default;

  // An entry stored into the map: its key, its text and the place of the first byte of its key
  // (for the empty key, of the separator that stands in its place).
  virtual void OnEntry(const KQ_TString& key, const KQ_TString& text, const TextPosition& at);

  // Where the text of the entry under way goes on: its UTF-16 unit `unit` and the units after
  // it, up to the next piece, come one from each byte from `at` on, all on the line of `at`
  // (an escape's piece gives one unit). Reported for the text of every entry that the parse
  // reads to its end, before its OnEntry; not for a text that a high byte cut (from the cut on)
  // nor for a key cut by one. `at` may be the line end or the place after the last byte.
  virtual void OnTextPiece(int32_t unit, TextPiece kind, const TextPosition& at);

  // A high byte outside an escape, at its place. In a key or a value only the first of the
  // entry is reported (the rest of the entry is skipped), and the OnEntry of that entry follows.
  // Between entries only the first of each run of high bytes is reported; a byte-order mark at
  // the start of the text is reported by OnByteOrderMark instead.
  virtual void OnHighByte(HighBytePlace place, const TextPosition& at);

  // The UTF-8 byte-order mark EF BB BF as the first three bytes of the text (skipped).
  virtual void OnByteOrderMark();

  // A \u escape whose four positions are not all hex digits, or which the end of the text cuts
  // short; at its backslash.
  virtual void OnBadUnicodeEscape(const TextPosition& backslash);

  // An escape in a value that gives the character after the backslash itself: any character but
  // t, n, r, u and the line ends (so \\, \=, \f and \q alike); at its backslash.
  virtual void OnPlainEscape(char escaped, const TextPosition& backslash);

  // A backslash in a key, which keeps it; at the backslash. Reported for every one.
  virtual void OnKeyBackslash(const TextPosition& at);

  // The end of the text after a key that had nothing after it but blanks and at most its
  // separator, so that nothing was stored for it; `at` is the place of its first byte.
  virtual void OnLostEntry(const KQ_TString& key, const TextPosition& at);
};

// Reads `stream` one character at a time, in one pass, and sets every entry it finds into
// `map` (a key that occurs again keeps its last text). It never reports a syntax error: it
// returns at the end of the text or at a KQ_EException other than a read error, with what it
// could read in `map`. Nothing is read when stream.IsGood() is false. A read error
// (KQ_EIOError) and exceptions from outside the type library pass to the caller, the entries
// stored before them staying in `map`; the entry under way when a read fails is dropped.
// A byte 0x80-0xFF outside an escape ends the key or text it stands in (the entry is stored)
// and the rest of that entry is skipped; between entries such bytes are skipped like blanks.
void ParseProperties(KQ_TCharStream& stream, TextMap& map);

// The same parse, which fills `map` exactly as the form above does, reporting to `observer`
// what it reads. Only this form keeps count of lines and columns: the other pays nothing for it.
void ParseProperties(KQ_TCharStream& stream, TextMap& map, PropertiesObserver& observer);

}  // namespace localization::detail
