// Output of a key/text table by the loc tool: the text form and JSON.
#include "common/TableOutput.h"

#include "text/Utf8.h"

namespace loc_tool {

// Writes a table of key/text pairs as lines for people or as a JSON object. Both forms walk the
// UTF-16 units of a string: DisplayText joins a surrogate pair into one UTF-8 character, while
// JsonString escapes each unit outside printable ASCII by itself, so that a pair becomes two
// escapes.
std::string DisplayText(const KQ_TString& text) {
  std::string shown;
  int32_t end = text.Length();
  while (end > 0 && text.UnitAt(end - 1) == u' ') --end;
  for (int32_t i = 0; i < end; ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit == u'\t') {
      shown += "\\t";
    } else if (unit == u'\n') {
      shown += "\\n";
    } else if (unit == u'\r') {
      shown += "\\r";
    } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) {
      AppendUnitEscape(shown, unit);
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < end && text.UnitAt(i + 1) >= 0xDC00 &&
               text.UnitAt(i + 1) <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment consumes the
      // low surrogate, which would otherwise be shown again as U+FFFD.
      AppendUtf8(shown, 0x10000 + ((unit - 0xD800) << 10) + (text.UnitAt(++i) - 0xDC00));
    } else {
      AppendUtf8(shown, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
  }
  for (int32_t i = end; i < text.Length(); ++i) shown += "\\u0020";
  return shown;
}

void WriteText(std::ostream& out, const Table& table) {
  for (const auto& [key, text] : table)
    out << DisplayText(key) << " = " << DisplayText(text) << '\n';
}

std::string JsonString(const KQ_TString& text) {
  std::string json = "\"";
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit >= 0x20 && unit <= 0x7E) {
      if (unit == u'"' || unit == u'\\') json.push_back('\\');
      json.push_back(static_cast<char>(unit));
    } else {
      AppendUnitEscape(json, unit);
    }
  }
  json.push_back('"');
  return json;
}

void WriteJson(std::ostream& out, const Table& table) {
  if (table.empty()) {
    out << "{}\n";
    return;
  }
  out << "{\n";
  for (size_t i = 0; i < table.size(); ++i) {
    // JSON allows no comma after the last member, so that one gets the line end alone.
    out << "  " << JsonString(table[i].first) << ": " << JsonString(table[i].second)
        << (i + 1 < table.size() ? ",\n" : "\n");
  }
  out << "}\n";
}

void WriteTable(std::ostream& out, const Table& table, const std::string& format) {
  if (format == "json") {
    WriteJson(out, table);
  } else {
    WriteText(out, table);
  }
}

}  // namespace loc_tool
