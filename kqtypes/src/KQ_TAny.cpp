// KQ_TAny and the boxed scalars.
#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_TAny.h>

#include <string>
#include <utility>

#define KQ_DEFINE_PACKABLE(Type, base)                          \
  const KQ_TClass Type::sClass(#Type, base);                    \
  const KQ_TClass& Type::ClassObject() const { return sClass; } \
  std::unique_ptr<KQ_IPackable> Type::Clone() const { return std::make_unique<Type>(*this); }

KQ_DEFINE_PACKABLE(KQ_TInt32, nullptr)
KQ_DEFINE_PACKABLE(KQ_TUInt32, nullptr)
KQ_DEFINE_PACKABLE(KQ_TInt8, &KQ_TInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TInt16, &KQ_TInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TInt, &KQ_TInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TUInt8, &KQ_TUInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TUInt16, &KQ_TUInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TUInt, &KQ_TUInt32::sClass)
KQ_DEFINE_PACKABLE(KQ_TInt64, nullptr)
KQ_DEFINE_PACKABLE(KQ_TUInt64, nullptr)
KQ_DEFINE_PACKABLE(KQ_TDouble, nullptr)

const KQ_TClass KQ_TAny::sNullClass("KQ_TNull");

KQ_TAny::KQ_TAny() noexcept = default;
KQ_TAny::KQ_TAny(const KQ_TAny& other) : mValue(other.mValue ? other.mValue->Clone() : nullptr) {}
KQ_TAny::KQ_TAny(KQ_TAny&& other) noexcept = default;
KQ_TAny& KQ_TAny::operator=(const KQ_TAny& other) {
  if (this != &other) mValue = other.mValue ? other.mValue->Clone() : nullptr;
  return *this;
}
KQ_TAny& KQ_TAny::operator=(KQ_TAny&& other) noexcept = default;
KQ_TAny::~KQ_TAny() = default;

void KQ_TAny::SetInt8(int8_t value) { mValue = std::make_unique<KQ_TInt8>(value); }
void KQ_TAny::SetInt16(int16_t value) { mValue = std::make_unique<KQ_TInt16>(value); }
void KQ_TAny::SetInt32(int32_t value) { mValue = std::make_unique<KQ_TInt32>(value); }
void KQ_TAny::SetInt(int value) { mValue = std::make_unique<KQ_TInt>(value); }
void KQ_TAny::SetUInt8(uint8_t value) { mValue = std::make_unique<KQ_TUInt8>(value); }
void KQ_TAny::SetUInt16(uint16_t value) { mValue = std::make_unique<KQ_TUInt16>(value); }
void KQ_TAny::SetUInt32(uint32_t value) { mValue = std::make_unique<KQ_TUInt32>(value); }
void KQ_TAny::SetUInt(unsigned value) { mValue = std::make_unique<KQ_TUInt>(value); }
void KQ_TAny::SetInt64(int64_t value) { mValue = std::make_unique<KQ_TInt64>(value); }
void KQ_TAny::SetUInt64(uint64_t value) { mValue = std::make_unique<KQ_TUInt64>(value); }
void KQ_TAny::SetDouble(double value) { mValue = std::make_unique<KQ_TDouble>(value); }
void KQ_TAny::SetObject(const KQ_IPackable& value) { mValue = value.Clone(); }
void KQ_TAny::Clear() noexcept { mValue.reset(); }

const KQ_TClass& KQ_TAny::ClassObject() const {
  return mValue ? mValue->ClassObject() : sNullClass;
}

void KQ_TAny::ThrowBadCast(const char* className, const char* file, int line) const {
  throw KQ_EBadCast(std::string("cannot cast a value of class ") + ClassObject().Name() + " to " +
                    className + " at " + (file ? file : "?") + ":" + std::to_string(line));
}

const KQ_TObject& KQ_TAny::DynamicCast(const char* className, const char* file, int line) const {
  if (mValue == nullptr || !mValue->ClassObject().IsKindOf(className)) {
    ThrowBadCast(className, file, line);
  }
  return *mValue;
}

KQ_TObject& KQ_TAny::DynamicCast(const char* className, const char* file, int line) {
  return const_cast<KQ_TObject&>(std::as_const(*this).DynamicCast(className, file, line));
}
