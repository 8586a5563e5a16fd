// KQ_TAny: a dynamic value that holds one object of any packable class, and the boxed scalars.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <memory>

// Boxed scalars. The narrow integers are kinds of the 32-bit integer of their signedness, so a
// checked cast to "KQ_TInt32" or "KQ_TUInt32" reads any of them.
class KQTYPES_API KQ_TInt32 : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TInt32);

 public:
  explicit KQ_TInt32(int32_t value = 0) noexcept : mValue(value) {}
  int32_t Value() const noexcept { return mValue; }

 private:
  int32_t mValue;
};

class KQTYPES_API KQ_TUInt32 : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TUInt32);

 public:
  explicit KQ_TUInt32(uint32_t value = 0) noexcept : mValue(value) {}
  uint32_t Value() const noexcept { return mValue; }

 private:
  uint32_t mValue;
};

#define KQ_DECLARE_NARROW_INTEGER(Type, Base, CType)         \
  class KQTYPES_API Type final : public Base {               \
    KQ_DECLARE_PACKABLE(Type);                               \
                                                             \
   public:                                                   \
    explicit Type(CType value = 0) noexcept : Base(value) {} \
  }

KQ_DECLARE_NARROW_INTEGER(KQ_TInt8, KQ_TInt32, int8_t);
KQ_DECLARE_NARROW_INTEGER(KQ_TInt16, KQ_TInt32, int16_t);
KQ_DECLARE_NARROW_INTEGER(KQ_TInt, KQ_TInt32, int);
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt8, KQ_TUInt32, uint8_t);
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt16, KQ_TUInt32, uint16_t);
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt, KQ_TUInt32, unsigned);
#undef KQ_DECLARE_NARROW_INTEGER

class KQTYPES_API KQ_TInt64 final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TInt64);

 public:
  explicit KQ_TInt64(int64_t value = 0) noexcept : mValue(value) {}
  int64_t Value() const noexcept { return mValue; }

 private:
  int64_t mValue;
};

class KQTYPES_API KQ_TUInt64 final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TUInt64);

 public:
  explicit KQ_TUInt64(uint64_t value = 0) noexcept : mValue(value) {}
  uint64_t Value() const noexcept { return mValue; }

 private:
  uint64_t mValue;
};

class KQTYPES_API KQ_TDouble final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TDouble);

 public:
  explicit KQ_TDouble(double value = 0) noexcept : mValue(value) {}
  double Value() const noexcept { return mValue; }

 private:
  double mValue;
};

// A dynamic value: empty, or one object of a packable class, held as its own copy.
class KQTYPES_API KQ_TAny {
 public:
  // The class that an empty value names.
  static const KQ_TClass sNullClass;

  KQ_TAny() noexcept;
  KQ_TAny(const KQ_TAny& other);
  KQ_TAny(KQ_TAny&& other) noexcept;
  KQ_TAny& operator=(const KQ_TAny& other);
  KQ_TAny& operator=(KQ_TAny&& other) noexcept;
  ~KQ_TAny();

  void SetInt8(int8_t value);
  void SetInt16(int16_t value);
  void SetInt32(int32_t value);
  void SetInt(int value);
  void SetUInt8(uint8_t value);
  void SetUInt16(uint16_t value);
  void SetUInt32(uint32_t value);
  void SetUInt(unsigned value);
  void SetInt64(int64_t value);
  void SetUInt64(uint64_t value);
  void SetDouble(double value);
  // Holds a copy of `value` (made with its Clone).
  void SetObject(const KQ_IPackable& value);
  void Clear() noexcept;
  bool IsEmpty() const noexcept { return mValue == nullptr; }

  // The class of the held value ("KQ_TNull" when empty).
  const KQ_TClass& ClassObject() const;

  // Checked cast: the held object when its class is, or derives from, the class named;
  // otherwise raises KQ_EBadCast naming both classes and the caller's file and line. Never null.
  const KQ_TObject& DynamicCast(const char* className, const char* file, int line) const;
  KQ_TObject& DynamicCast(const char* className, const char* file, int line);

  // The checked cast to a concrete type T named `className`: the name check above, and then a
  // check that the object really is a T, since a host's class may carry any name.
  template <class T>
  const T& DynamicCastTo(const char* className, const char* file, int line) const {
    const T* object = dynamic_cast<const T*>(&DynamicCast(className, file, line));
    if (object == nullptr) ThrowBadCast(className, file, line);
    return *object;
  }

 private:
  [[noreturn]] void ThrowBadCast(const char* className, const char* file, int line) const;

  std::unique_ptr<KQ_IPackable> mValue;
};

// The checked cast to a concrete type, with the caller's source position:
//   const KQ_TString& s = KQ_DYNAMIC_CAST(KQ_TString, value);
#define KQ_DYNAMIC_CAST(Type, any) (any).DynamicCastTo<Type>(#Type, __FILE__, __LINE__)
