// The diagnostic lines of the service: the log prefix, the pieces of the message, a line end.
#pragma once

#include <kqtypes/kqtypes.h>

#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

namespace localization::detail {

// Writes one diagnostic line to the standard error stream: the prefix, the pieces with nothing
// between them, a line end and a flush. Literal pieces are written as they stand, printable
// ones through the type library's stream output (their Print).
template <class... Pieces>
void WriteLogLine(const KQ_TString& prefix, const Pieces&... pieces) {
  std::cerr << prefix;
  ((std::cerr << pieces), ...);
  std::cerr << std::endl;
}

// Outside input (a request's locale list, a time zone) as it may stand in a diagnostic line: at
// most `limit` bytes, then "...", with every byte outside printable ASCII, '"' and '\' written
// as \xNN, so that it can neither end the line nor pass for the line's own quotes.
inline std::string PrintableValue(std::string_view value, size_t limit = 64) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (size_t i = 0; i < value.size() && i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  if (value.size() > limit) shown += "...";
  return shown;
}

}  // namespace localization::detail
