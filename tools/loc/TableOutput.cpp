// Output of a key/text table by the loc tool: the text form and JSON.
#include "TableOutput.h"

namespace loc_tool {

void WriteText(std::ostream& out, const Table& table) {
  for (const auto& [key, text] : table) {
    key.Print(out);
    out << " = ";
    text.Print(out);
    out << '\n';
  }
}

std::string JsonString(const KQ_TString& text) {
  static const char kHex[] = "0123456789abcdef";  // escapes are written in lower-case hex
  std::string json = "\"";
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit >= 0x20 && unit <= 0x7E) {
      if (unit == u'"' || unit == u'\\') json.push_back('\\');
      json.push_back(static_cast<char>(unit));
    } else {
      json += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) json.push_back(kHex[(unit >> shift) & 0xF]);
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
    out << "  " << JsonString(table[i].first) << ": " << JsonString(table[i].second)
        << (i + 1 < table.size() ? ",\n" : "\n");
  }
  out << "}\n";
}

}  // namespace loc_tool
