// The diagnostic lines of the service: the log prefix, the pieces of the message, a line end.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/LoadReport.h>

#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace localization::detail {

// Where a service's diagnostic lines go: a host's sink, or the standard error stream when null.
using LogSink = std::shared_ptr<const localization::DiagnosticSink>;

// Writes one diagnostic line: the prefix, the pieces with nothing between them, then a line end
// and a flush on the standard error stream, or the line alone to the sink. Literal pieces are
// written as they stand, printable ones through the type library's stream output (their Print).
// An exception from the sink is dropped: a line that could not be taken is no failure of what
// wrote it.
template <class... Pieces>
void WriteLogLine(const LogSink& sink, const KQ_TString& prefix, const Pieces&... pieces) {
  if (sink == nullptr || !*sink) {
    std::cerr << prefix;
    ((std::cerr << pieces), ...);
    std::cerr << std::endl;
    return;
  }
  try {
    std::ostringstream line;
    line << prefix;
    ((line << pieces), ...);
    (*sink)(line.str());
  } catch (...) {
  }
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
