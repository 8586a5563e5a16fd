// The diagnostic lines of the service: the log prefix, the pieces of the message, a line end.
#pragma once

#include <kqtypes/kqtypes.h>

#include <iostream>
#include <ostream>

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

}  // namespace localization::detail
