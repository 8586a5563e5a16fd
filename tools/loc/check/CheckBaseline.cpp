// The baseline of loc check: its file written and read, and its findings left out of a report.
#include "check/CheckBaseline.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "check/CheckFormats.h"
#include "check/CheckInputError.h"
#include "common/TableOutput.h"
#include "text/Utf8.h"

namespace loc_tool {

namespace {

// Turns findings into entries that outlive shifted lines and changed counts, writes them as JSON,
// reads them back and takes them off a later report. WriteBaseline and ApplyBaseline both build
// entries with BaselineEntryOf, and ReadBaseline derives the kind from the stored message with the
// same FindingKind, so an entry from the file and one from a new report compare equal. Strings
// stay in canonical JSON form throughout: JsonReader decodes what it reads and encodes it again,
// which makes the spelling of escapes irrelevant. A malformed file ends in the CheckInputError of
// NotABaseline.
constexpr char kFormatMember[] = "loc_check_baseline";
// ReadBaseline compares this as text, so 1.0 is refused too, and raising it makes the baselines
// already written unreadable.
constexpr int kFormatVersion = 1;

// JsonReader::Fail and the `field` lambda of ReadBaseline end in this call without returning,
// which [[noreturn]] permits.
[[noreturn]] void NotABaseline(const std::string& name, int32_t line, const std::string& what) {
  throw CheckInputError(name + ":" + std::to_string(line) + ": not a loc check baseline: " + what,
                        false);
}

std::string Json(const std::string& utf8) {
  return JsonString(KQ_TString(utf8.data(), static_cast<int32_t>(utf8.size())));
}

// A JSON value of a baseline file: strings kept in their canonical form (JsonString's).
struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  std::string text;  // a string's canonical form, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // (canonical name, value)
  int32_t line = 1;

  // The names in `members` carry their quotes, so `name` is brought to the same form before
  // comparing. Of duplicate members the first wins. The pointer leads into this value and lasts no
  // longer than it does.
  const JsonValue* Member(const std::string& name) const {
    const std::string canonical = Json(name);
    for (const auto& [key, value] : members) {
      if (key == canonical) return &value;
    }
    return nullptr;
  }
};

// Reads JSON (RFC 8259) with strings decoded to UTF-16 and written again canonically; throws
// CheckInputError naming the file and line of what it cannot read.
class JsonReader {
 public:
  // Both strings are held by reference and must outlive the reader.
  JsonReader(const std::string& text, const std::string& name) : mText(text), mName(name) {}

  JsonValue ReadDocument() {
    JsonValue value = ReadValue(0);
    SkipBlanks();
    if (mAt != mText.size()) Fail("text after the JSON value");
    return value;
  }

 private:
  // Choice: nesting deeper than a baseline ever needs is refused rather than followed, so that
  // no file makes the reader recurse without bound.
  static constexpr int kMaxDepth = 32;

  [[noreturn]] void Fail(const std::string& what) const { NotABaseline(mName, mLine, what); }

  // The one place that counts lines: a raw line end is refused inside strings, so none is missed.
  // CR is a plain blank, which makes CRLF count once.
  void SkipBlanks() {
    while (mAt < mText.size()) {
      const char c = mText[mAt];
      if (c == '\n') {
        ++mLine;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        break;
      }
      ++mAt;
    }
  }

  // Blanks are consumed even when `c` is not there; the character itself is consumed on a match
  // alone.
  bool Take(char c) {
    SkipBlanks();
    if (mAt < mText.size() && mText[mAt] == c) {
      ++mAt;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Take(c)) Fail(std::string("'") + c + "' expected");
  }

  // Recursive descent, one call for each value. The document is at depth 0, its findings array at
  // 1, a finding at 2 and its fields at 3; 33 nested arrays still pass and a 34th is refused.
  JsonValue ReadValue(int depth) {
    if (depth > kMaxDepth) Fail("nested too deep");
    SkipBlanks();
    JsonValue value;
    // Taken after the blanks, so that an error names the line where the value starts and not the
    // one before it.
    value.line = mLine;
    if (mAt >= mText.size()) Fail("the file ends where a value is expected");
    const char c = mText[mAt];
    if (c == '{') {
      ++mAt;
      value.kind = JsonValue::kObject;
      // The empty object is settled here because the loop demands a member each time round; that
      // also refuses a comma before the closing brace.
      if (Take('}')) return value;
      do {
        SkipBlanks();
        if (mAt >= mText.size() || mText[mAt] != '"') Fail("a member name expected");
        std::string name = ReadString();
        Expect(':');
        value.members.emplace_back(std::move(name), ReadValue(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++mAt;
      value.kind = JsonValue::kArray;
      if (Take(']')) return value;
      do {
        value.items.push_back(ReadValue(depth + 1));
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = JsonValue::kString;
      value.text = ReadString();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      value.kind = JsonValue::kNumber;
      const size_t start = mAt;
      while (mAt < mText.size() && (std::isdigit(static_cast<unsigned char>(mText[mAt])) ||
                                    std::strchr("+-.eE", mText[mAt]) != nullptr)) {
        ++mAt;
      }
      // The number stays text: ReadBaseline looks at the version alone and compares it as written.
      value.text = mText.substr(start, mAt - start);
    } else {
      for (const char* word : {"null", "true", "false"}) {
        // A longer word such as nullx matches here too; its leftover x then fails in the caller,
        // which expects a comma, a closing bracket or the end.
        if (mText.compare(mAt, std::strlen(word), word) == 0) {
          mAt += std::strlen(word);
          value.kind = word[0] == 'n' ? JsonValue::kNull : JsonValue::kBool;
          value.text = word;
          return value;
        }
      }
      Fail("a JSON value expected");
    }
    return value;
  }

  // The string at mAt (at its '"'), decoded, in its canonical form.
  std::string ReadString() {
    ++mAt;  // the opening '"'
    std::u16string units;
    while (true) {
      if (mAt >= mText.size()) Fail("the file ends inside a string");
      const char c = mText[mAt];
      if (c == '"') {
        ++mAt;
        break;
      }
      // Without the cast, bytes from 0x80 up could be negative where char is signed, and UTF-8
      // text would be taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character inside a string");
      if (c == '\\') {
        if (mAt + 1 >= mText.size()) Fail("the file ends inside a string");
        const char escaped = mText[mAt + 1];
        mAt += 2;
        static const std::map<char, char16_t> kSimple = {{'"', u'"'},  {'\\', u'\\'}, {'/', u'/'},
                                                         {'b', u'\b'}, {'f', u'\f'},  {'n', u'\n'},
                                                         {'r', u'\r'}, {'t', u'\t'}};
        auto simple = kSimple.find(escaped);
        if (simple != kSimple.end()) {
          units.push_back(simple->second);
        } else if (escaped == 'u') {
          if (mAt + 4 > mText.size()) Fail("\\u without four hex digits");
          char16_t unit = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = mText[mAt + static_cast<size_t>(i)];
            if (!std::isxdigit(static_cast<unsigned char>(h))) Fail("\\u without four hex digits");
            // Each digit shifts the earlier ones up by four bits: for 00e9 the unit goes 0, 0, 14,
            // 14 * 16 + 9 = 233.
            unit = static_cast<char16_t>(unit * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                                          ? h - '0'
                                                          : std::tolower(h) - 'a' + 10));
          }
          mAt += 4;
          units.push_back(unit);  // a lone surrogate stays as it is: keys may hold one
        } else {
          Fail(std::string("unknown escape \\") + escaped);
        }
        continue;
      }
      char32_t code = 0;
      if (!DecodeUtf8(mText, mAt, code)) Fail("a string that is not UTF-8");
      if (code > 0xFFFF) {
        // 0xD7C0 is 0xD800 less 0x40, the value of 0x10000 >> 10, so no subtraction from `code` is
        // needed. U+1F600 gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
        units.push_back(static_cast<char16_t>(0xD7C0 + (code >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
      } else {
        units.push_back(static_cast<char16_t>(code));
      }
    }
    return JsonString(KQ_TString(units.data(), static_cast<int32_t>(units.size())));
  }

  const std::string& mText;
  const std::string& mName;
  size_t mAt = 0;
  int32_t mLine = 1;
};

}  // namespace

// Compares the same four fields as operator==, without the message; the map of ApplyBaseline
// matches findings by this order.
bool BaselineEntry::operator<(const BaselineEntry& other) const {
  return std::tie(file, check, key, kind) <
         std::tie(other.file, other.check, other.key, other.kind);
}

bool BaselineEntry::operator==(const BaselineEntry& other) const {
  return std::tie(file, check, key, kind) ==
         std::tie(other.file, other.check, other.key, other.kind);
}

// One pass that copies what lies outside quotes and parentheses. The message text \"Save\" differs
// on 3 lines (2 files) becomes text \"\" differs on # lines (), its outer quotes dropped.
std::string FindingKind(const std::string& message) {
  // The message as a canonical JSON string: its quotes are \", its backslashes \\.
  std::string kind;
  const size_t end = message.size() >= 2 ? message.size() - 1 : message.size();
  size_t i = message.empty() || message[0] != '"' ? 0 : 1;
  bool quoted = false;
  int parentheses = 0;
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < end) {
    const char c = message[i];
    if (c == '\\' && i + 1 < end) {
      if (message[i + 1] == '"') {
        // The opening quote writes the whole empty pair and the closing one nothing. Quotes inside
        // parentheses still switch `quoted`, so that a parenthesis in a quoted name does not end
        // the span.
        if (!quoted && parentheses == 0) kind += "\\\"\\\"";
        quoted = !quoted;
      } else if (!quoted && parentheses == 0) {
        kind.append(message, i, 2);
      }
      i += 2;
    } else if (c == '(' || c == ')') {
      // The outermost parenthesis alone writes the pair: (a (b) c) becomes one (). A closing one
      // without an opening one leaves the depth at 0.
      if (!quoted && c == '(' && parentheses++ == 0) kind += "()";
      if (!quoted && c == ')' && parentheses > 0) --parentheses;
      ++i;
    } else if (quoted || parentheses > 0) {
      ++i;
    } else if (isWordChar(c)) {
      size_t stop = i;
      while (stop < end && isWordChar(message[stop])) ++stop;
      const std::string word = message.substr(i, stop - i);
      const bool digit = word.find_first_of("0123456789") != std::string::npos;
      // Catches a commit id made of letters alone, such as abcdefa, which the digit test would let
      // through.
      const bool hexId =
          word.size() >= 7 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
      // What names the mistake is kept: the 1 of {1}, 0xC3, and the 00A0 after U+, which reaches
      // this point as a word of its own.
      const bool named = (i > 0 && message[i - 1] == '{' && stop < end && message[stop] == '}') ||
                         word.compare(0, 2, "0x") == 0 ||
                         (i >= 2 && message.compare(i - 2, 2, "U+") == 0);
      kind += (digit || hexId) && !named ? "#" : word;
      i = stop;
    } else {
      kind += c;
      ++i;
    }
  }
  return kind;
}

std::string StableMessage(const std::string& message) {
  std::string stable;
  size_t i = 0;
  while (i < message.size()) {
    bool replaced = false;
    for (const char* word : {"line ", "lines ", "column "}) {
      const size_t length = std::strlen(word);
      const bool wordStart = i == 0 || !std::isalpha(static_cast<unsigned char>(message[i - 1]));
      if (wordStart && message.compare(i, length, word) == 0 && i + length < message.size() &&
          std::isdigit(static_cast<unsigned char>(message[i + length]))) {
        stable.append(word);
        stable.push_back('#');
        i += length;
        while (i < message.size() && std::isdigit(static_cast<unsigned char>(message[i]))) ++i;
        replaced = true;
        break;
      }
    }
    if (!replaced) stable.push_back(message[i++]);
  }
  return stable;
}

BaselineEntry BaselineEntryOf(const Diagnostic& d, const ReportPlace& place) {
  // The message is made stable before it is encoded. A finding without a key gets a bare null,
  // which differs from a key spelled null, for that one has quotes.
  BaselineEntry entry{Json(place.BaselinePath(d.file)), Json(d.check.Name()),
                      d.key ? JsonString(*d.key) : std::string("null"),
                      Json(StableMessage(d.message)), ""};
  entry.kind = FindingKind(entry.message);
  return entry;
}

std::string WriteBaseline(const std::vector<Diagnostic>& diagnostics, const ReportPlace& place) {
  std::vector<BaselineEntry> entries;
  for (const Diagnostic& d : diagnostics) entries.push_back(BaselineEntryOf(d, place));
  // In the order of the file's lines, messages and all, so that the file diffs well.
  std::sort(entries.begin(), entries.end(), [](const BaselineEntry& a, const BaselineEntry& b) {
    // Sorts by message where operator< has the kind, since findings of one kind would otherwise
    // tie and could change places between runs. Equal entries are all kept, for ApplyBaseline
    // counts them.
    return std::tie(a.file, a.check, a.key, a.message) <
           std::tie(b.file, b.check, b.key, b.message);
  });
  std::string out = std::string("{\n  \"") + kFormatMember +
                    "\": " + std::to_string(kFormatVersion) + ",\n  \"findings\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const BaselineEntry& e = entries[i];
    out += (i == 0 ? "\n" : ",\n");
    // The fields are JSON already, quotes included, so they are joined as they are; a missing key
    // comes out as the JSON value null.
    out += "    {\"file\": " + e.file + ", \"check\": " + e.check + ", \"key\": " + e.key +
           ", \"message\": " + e.message + "}";
  }
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

std::vector<BaselineEntry> ReadBaseline(const std::string& content, const std::string& name) {
  const JsonValue document = JsonReader(content, name).ReadDocument();
  // A lambda cannot promise here that it does not return, so `field`, which must return a string
  // on every path, calls NotABaseline itself.
  auto fail = [&name](int32_t line, const std::string& what) { NotABaseline(name, line, what); };
  if (document.kind != JsonValue::kObject) fail(document.line, "no JSON object");
  const JsonValue* version = document.Member(kFormatMember);
  if (version == nullptr || version->kind != JsonValue::kNumber ||
      version->text != std::to_string(kFormatVersion)) {
    fail(document.line, std::string("no \"") + kFormatMember +
                            "\": " + std::to_string(kFormatVersion) + " member");
  }
  const JsonValue* findings = document.Member("findings");
  if (findings == nullptr || findings->kind != JsonValue::kArray) {
    fail(document.line, "no \"findings\" array");
  }
  std::vector<BaselineEntry> entries;
  for (const JsonValue& item : findings->items) {
    if (item.kind != JsonValue::kObject) fail(item.line, "a finding that is no JSON object");
    // Returns the canonical text of a member. Null is accepted for the key alone and becomes the
    // same bare null that BaselineEntryOf writes. Members with other names are ignored.
    auto field = [&](const char* member, bool nullable) {
      const JsonValue* value = item.Member(member);
      if (value == nullptr)
        NotABaseline(name, item.line, std::string("a finding without \"") + member + "\"");
      if (value->kind == JsonValue::kString) return value->text;
      if (nullable && value->kind == JsonValue::kNull) return std::string("null");
      NotABaseline(name, value->line, std::string("\"") + member + "\" is no string");
    };
    entries.push_back(BaselineEntry{field("file", false), field("check", false), field("key", true),
                                    field("message", false), ""});
    // The kind is not stored in the file, so a change to FindingKind applies to old baselines as
    // well.
    entries.back().kind = FindingKind(entries.back().message);
  }
  return entries;
}

BaselineResult ApplyBaseline(CheckReport& report, const std::vector<BaselineEntry>& baseline,
                             const ReportPlace& place) {
  std::map<BaselineEntry, int64_t> left;  // entries not yet matched, with their counts
  // Equal entries add up under the first one's message, which is the message shown if they turn
  // out fixed.
  for (const BaselineEntry& entry : baseline) ++left[entry];
  BaselineResult result;
  std::vector<Diagnostic>& found = report.diagnostics;
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const Diagnostic& d) {
                               auto it = left.find(BaselineEntryOf(d, place));
                               // A used-up entry stays in the map at 0. With two equal entries and
                               // three such findings, two are left out and the third is reported.
                               if (it == left.end() || it->second == 0) return false;
                               --it->second;
                               ++result.suppressed;
                               return true;
                             }),
              found.end());
  for (const auto& [entry, count] : left) {
    for (int64_t i = 0; i < count; ++i) result.fixed.push_back(entry);
  }
  return result;
}

bool NamesAFileOf(const std::vector<BaselineEntry>& baseline, const ReportPlace& place) {
  std::set<std::string> files;
  for (const std::string& name : place.databaseFiles) files.insert(Json(name));
  bool databaseFiles = false;  // some entry names a database file, of this directory or not
  for (const BaselineEntry& entry : baseline) {
    if (files.count(entry.file) > 0) return true;
    // The closing quote belongs to the suffix, because `entry.file` is a JSON string.
    const std::string suffix = ".properties\"";
    databaseFiles = databaseFiles || (entry.file.size() >= suffix.size() &&
                                      entry.file.compare(entry.file.size() - suffix.size(),
                                                         suffix.size(), suffix) == 0);
  }
  // An empty baseline names no database file and so gives true.
  return !databaseFiles;
}

}  // namespace loc_tool
