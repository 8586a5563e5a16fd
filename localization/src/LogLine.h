// The diagnostic lines of the service: the log prefix, the pieces of the message, a line end.
#pragma once

#include <kqtypes/kqtypes.h>

#include <iostream>
#include <ostream>

// Writes a printable object (a KQ_TString: its text alone) to a character stream.
std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object);

namespace localization::detail {

// Writes one diagnostic line to the standard error stream: the prefix, the pieces with nothing
// between them, a line end and a flush. Literal pieces are written as they stand, printable
// ones through their Print.
template <class... Pieces>
void WriteLogLine(const KQ_TString& prefix, const Pieces&... pieces) {
  std::cerr << prefix;
  ((std::cerr << pieces), ...);
  std::cerr << std::endl;
}

}  // namespace localization::detail
