// Fuzz target of the properties parser: arbitrary bytes go in, and the invariants that hold for
// every text are checked; a failed check aborts, which the fuzzer reports as a crash.
#include <kqtypes/KQ_TFile.h>
#include <kqtypes/KQ_TString.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "Units.h"

namespace {

using localization::detail::ParseProperties;
using localization::detail::TextMap;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "properties parser invariant broken: %s\n", what);
    std::abort();
  }
}

// Hands out one byte per refill and counts the refills, so that every ReadChar is seen: a read
// of a byte, or a read that finds the end.
class CountingStream final : public KQ_TCharStream {
 public:
  CountingStream(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  size_t Reads() const { return mReads; }

 protected:
  bool Refill() override {
    ++mReads;
    if (mNext == mSize) return false;
    const char* byte = reinterpret_cast<const char*>(mData) + mNext++;
    SetBuffer(byte, byte + 1);
    return true;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mNext = 0;
  size_t mReads = 0;
};

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

using loctest::Units;

Entries EntriesOf(const TextMap& map) {
  Entries entries;
  map.ForEachInOrder([&](const KQ_TString& key, const KQ_TString& text) {
    entries.emplace_back(Units(key), Units(text));
  });
  return entries;
}

// The properties text of `entries`, one line each, that the parser must read back to the same
// entries: keys as they stand, texts with escapes for backslash, line ends, tab, a leading blank
// and every unit above 0x7F.
std::string Write(const Entries& entries) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const auto& [key, value] : entries) {
    for (char16_t unit : key) text += static_cast<char>(unit);
    text += '=';
    for (size_t i = 0; i < value.size(); ++i) {
      char16_t unit = value[i];
      if (unit == '\\') {
        text += "\\\\";
      } else if (unit == '\n') {
        text += "\\n";
      } else if (unit == '\r') {
        text += "\\r";
      } else if (unit == '\t') {
        text += "\\t";
      } else if (unit == ' ' && i == 0) {
        text += "\\ ";
      } else if (unit > 0x7F) {
        text += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(unit >> shift) & 0xF];
      } else {
        text += static_cast<char>(unit);
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CountingStream counted(data, size);
  TextMap map;
  ParseProperties(counted, map);
  // Every byte is read once, then one read finds the end, and nothing is read after it.
  Check(counted.Reads() == size + 1, "one read per byte and one at the end");

  const Entries entries = EntriesOf(map);
  for (const auto& [key, value] : entries) {
    for (char16_t unit : key) {
      Check(
          unit != '=' && unit != ':' && unit != ' ' && unit != '\t' && unit != '\n' && unit != '\r',
          "no separator, blank or line end in a key");
      Check(unit <= 0x7F, "no high byte in a key");
    }
    Check(key.empty() || (key[0] != '#' && key[0] != '!'), "no key starts a comment");
  }

  // The block-buffered memory stream reads the same text to the same map.
  KQ_TMemoryStream memory(std::string(reinterpret_cast<const char*>(data), size));
  TextMap fromMemory;
  ParseProperties(memory, fromMemory);
  Check(EntriesOf(fromMemory) == entries, "the same map from a memory stream");

  // Observed, the parse reads the same map, and every entry it reports is in it.
  struct Observer : localization::detail::PropertiesObserver {
    void OnEntry(const KQ_TString& key, const KQ_TString& text,
                 const localization::detail::TextPosition& at) override {
      Check(at.line >= 1 && at.column >= 1 && at.offset >= 0, "a place inside the text");
      last[Units(key)] = Units(text);
    }
    std::map<std::u16string, std::u16string> last;
  } observer;
  KQ_TMemoryStream observedMemory(std::string(reinterpret_cast<const char*>(data), size));
  TextMap observed;
  ParseProperties(observedMemory, observed, observer);
  Check(EntriesOf(observed) == entries, "the same map when observed");
  Check(Entries(observer.last.begin(), observer.last.end()) == entries,
        "the reported entries make the map");

  // Written back as properties text, the entries read back unchanged.
  KQ_TMemoryStream written(Write(entries));
  TextMap reread;
  ParseProperties(written, reread);
  Check(EntriesOf(reread) == entries, "written entries read back unchanged");
  return 0;
}
