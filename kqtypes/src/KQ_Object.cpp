// The object model, the stream output of printable objects and the exceptions of the type
// library.
#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_Object.h>

#include <cstring>
#include <ostream>

bool KQ_TClass::IsKindOf(const char* name) const noexcept {
  for (const KQ_TClass* c = this; c != nullptr; c = c->mBase) {
    if (std::strcmp(c->mName, name) == 0) return true;
  }
  return false;
}

KQ_TObject::~KQ_TObject() = default;
KQ_IPackable::~KQ_IPackable() = default;
KQ_IPrintable::~KQ_IPrintable() = default;

std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object) {
  object.Print(stream);
  return stream;
}

KQ_EException::KQ_EException(std::string message) : mMessage(std::move(message)) {}
KQ_EException::~KQ_EException() = default;
const char* KQ_EException::what() const noexcept { return mMessage.c_str(); }

KQ_EStreamEndReached::KQ_EStreamEndReached() : KQ_EException("end of stream reached") {}
KQ_EStreamEndReached::~KQ_EStreamEndReached() = default;
KQ_EBadCast::~KQ_EBadCast() = default;
KQ_EIOError::~KQ_EIOError() = default;
