// The synthetic translation database: its generator and the temporary file the benchmarks read.
#include "SyntheticDatabase.h"

#include <kqtypes/KQ_TFile.h>
#include <kqtypes/KQ_TURL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "PropertiesParser.h"
#include "TempDir.h"
#include "TextMap.h"

namespace bench {

namespace {

// Builds a repeatable properties text of made-up entries and gives the benchmarks one file to read
// it from. GenerateProperties draws the words of its texts through MakeText from one seeded
// generator, so the entries depend on the order of the draws. BenchPropertiesPath settles the path
// once per process and, if no file is named, has GeneratedFile write the default text through
// WriteTempFile. BenchKeys then parses whichever file was settled on.
constexpr const char* kWords[] = {
    "the",      "file",    "could",   "not",      "be",      "opened",   "please",   "try",
    "again",    "later",   "select",  "an",       "item",    "from",     "list",     "to",
    "continue", "save",    "your",    "changes",  "before",  "closing",  "window",   "user",
    "name",     "is",      "already", "in",       "use",     "enter",    "a",        "valid",
    "address",  "network", "printer", "document", "was",     "saved",    "message",  "sent",
    "delete",   "this",    "folder",  "and",      "all",     "its",      "contents", "cancel",
    "download", "of",      "update",  "settings", "were",    "restored", "default",  "values",
    "account",  "will",    "expire",  "soon",     "connect", "server",   "password", "incorrect",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Escapes as a translator writes them for accented letters and a few symbols.
constexpr const char* kEscapes[] = {"\\u00e9", "\\u00e8", "\\u00fc",
                                    "\\u00f1", "\\u20ac", "\\u2019"};
constexpr size_t kEscapeCount = sizeof kEscapes / sizeof kEscapes[0];

// The text of one entry: words up to a length drawn from 23 to 71, then the escape or the
// placeholder of the entry's kind inserted between two words.
std::string MakeText(std::mt19937& random, size_t index) {
  size_t target = 23 + random() % 49;
  std::string text;
  // The last word may overshoot: a target of 23 stops at 20 or more characters, and from 19 a
  // space and a nine-letter word give 29.
  while (text.empty() || text.size() + 3 < target) {
    if (!text.empty()) text += ' ';
    text += kWords[random() % kWordCount];
  }
  const char* insert = nullptr;
  // Entries 3, 13, 23 take an escape and 7, 17, 27 a placeholder, never both. The escape stays as
  // six ASCII characters for the properties parser to decode.
  if (index % 10 == 3) insert = kEscapes[random() % kEscapeCount];
  if (index % 10 == 7) insert = "{0}";
  if (insert != nullptr) {
    // Searches from a random position for the next space; a position inside the last word finds
    // none, so the insert goes at the end.
    size_t space = text.find(' ', random() % text.size());
    if (space == std::string::npos) {
      text += ' ';
      text += insert;
    } else {
      text.insert(space + 1, std::string(insert) + ' ');
    }
  }
  return text;
}

// The generated file of a process, removed with its directory when the process ends.
class GeneratedFile {
 public:
  GeneratedFile()
      : mPath(WriteTempFile(mDirectory.Path(), "synthetic.properties", GenerateProperties())) {}

  const std::string& Path() const { return mPath; }

 private:
  // Must stay declared before mPath, whose initializer writes into this directory.
  loctest::TempDir mDirectory;
  std::string mPath;
};

}  // namespace

std::string GenerateProperties(size_t entries, unsigned seed) {
  std::mt19937 random(seed);  // its sequence is fixed by the standard, so is the text
  std::string text =
      "# Synthetic translation database of " + std::to_string(entries) + " entries.\n";
  text.reserve(entries * 80);
  char key[64];
  for (size_t i = 0; i < entries; ++i) {
    // The index ends the key, which keeps keys distinct: 12345 gives module4.section23.key12345,
    // with 100 keys to a section and 25 sections to a module.
    std::snprintf(key, sizeof key, "module%zu.section%zu.key%05zu", i / 2500, (i / 100) % 25, i);
    text += key;
    text += '=';
    text += MakeText(random, i);
    text += '\n';
  }
  return text;
}

const std::string& BenchPropertiesPath() {
  static const std::string path = [] {
    const char* named = std::getenv("LOC_BENCH_PROPERTIES");
    if (named != nullptr && *named != '\0') return std::string(named);
    // Constructed only when no file is named; being static, it keeps the file on disk until the
    // process exits.
    static const GeneratedFile generated;
    return generated.Path();
  }();
  return path;
}

std::string WriteTempFile(const std::string& directory, const std::string& name,
                          const std::string& content) {
  std::string path = directory + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffered bytes, so the check after it also catches a write that fails only
  // then.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The keys are copied out, so they outlive the map and the file.
std::vector<KQ_TString> BenchKeys() {
  KQ_TFile file(KQ_TURL::LocalToURL(KQ_TString(BenchPropertiesPath().c_str())), KQ_TFile::ReadOnly);
  localization::detail::TextMap map;
  localization::detail::ParseProperties(file.Stream(), map);
  std::vector<KQ_TString> keys;
  keys.reserve(map.Size());
  map.ForEachInOrder([&](const KQ_TString& key, const KQ_TString&) { keys.push_back(key); });
  return keys;
}

}  // namespace bench
