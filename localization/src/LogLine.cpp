// The stream output of printable objects, which the diagnostic lines use.
#include "LogLine.h"

std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object) {
  object.Print(stream);
  return stream;
}
