/// \file
/// KQ_TAny: a dynamic value that holds one object of any packable class, and the boxed scalars.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <memory>

/// A boxed int32_t; the signed narrow integers are kinds of it.
///
/// Boxed scalars. The narrow integers are kinds of the 32-bit integer of their signedness, so a
/// checked cast to "KQ_TInt32" or "KQ_TUInt32" reads any of them.
/// Like every value type of the library, a boxed scalar may be read by several threads at once.
class KQTYPES_API KQ_TInt32 : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TInt32);

 public:
  /// Boxes `value`.
  explicit KQ_TInt32(int32_t value = 0) noexcept : mValue(value) {}
  /// The boxed value.
  int32_t Value() const noexcept { return mValue; }

 private:
  int32_t mValue;
};

/// A boxed uint32_t; the unsigned narrow integers are kinds of it.
class KQTYPES_API KQ_TUInt32 : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TUInt32);

 public:
  /// Boxes `value`.
  explicit KQ_TUInt32(uint32_t value = 0) noexcept : mValue(value) {}
  /// The boxed value.
  uint32_t Value() const noexcept { return mValue; }

 private:
  uint32_t mValue;
};

// NOLINTBEGIN(bugprone-macro-parentheses): Base names a base class, where no parentheses may go.
#define KQ_DECLARE_NARROW_INTEGER(Type, Base, CType)         \
  class KQTYPES_API Type final : public Base {               \
    KQ_DECLARE_PACKABLE(Type);                               \
                                                             \
   public:                                                   \
    explicit Type(CType value = 0) noexcept : Base(value) {} \
  }
// NOLINTEND(bugprone-macro-parentheses)

/// A boxed int8_t, a kind of KQ_TInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TInt8, KQ_TInt32, int8_t);
/// A boxed int16_t, a kind of KQ_TInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TInt16, KQ_TInt32, int16_t);
/// A boxed int, a kind of KQ_TInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TInt, KQ_TInt32, int);
/// A boxed uint8_t, a kind of KQ_TUInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt8, KQ_TUInt32, uint8_t);
/// A boxed uint16_t, a kind of KQ_TUInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt16, KQ_TUInt32, uint16_t);
/// A boxed unsigned, a kind of KQ_TUInt32 whose Value() gives it.
KQ_DECLARE_NARROW_INTEGER(KQ_TUInt, KQ_TUInt32, unsigned);
#undef KQ_DECLARE_NARROW_INTEGER

/// \fn KQ_TInt8::KQ_TInt8(int8_t value)
/// Boxes `value`.

/// \fn KQ_TInt16::KQ_TInt16(int16_t value)
/// Boxes `value`.

/// \fn KQ_TInt::KQ_TInt(int value)
/// Boxes `value`.

/// \fn KQ_TUInt8::KQ_TUInt8(uint8_t value)
/// Boxes `value`.

/// \fn KQ_TUInt16::KQ_TUInt16(uint16_t value)
/// Boxes `value`.

/// \fn KQ_TUInt::KQ_TUInt(unsigned value)
/// Boxes `value`.

/// A boxed int64_t.
class KQTYPES_API KQ_TInt64 final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TInt64);

 public:
  /// Boxes `value`.
  explicit KQ_TInt64(int64_t value = 0) noexcept : mValue(value) {}
  /// The boxed value.
  int64_t Value() const noexcept { return mValue; }

 private:
  int64_t mValue;
};

/// A boxed uint64_t.
class KQTYPES_API KQ_TUInt64 final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TUInt64);

 public:
  /// Boxes `value`.
  explicit KQ_TUInt64(uint64_t value = 0) noexcept : mValue(value) {}
  /// The boxed value.
  uint64_t Value() const noexcept { return mValue; }

 private:
  uint64_t mValue;
};

/// A boxed double.
class KQTYPES_API KQ_TDouble final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TDouble);

 public:
  /// Boxes `value`.
  explicit KQ_TDouble(double value = 0) noexcept : mValue(value) {}
  /// The boxed value.
  double Value() const noexcept { return mValue; }

 private:
  double mValue;
};

/// A dynamic value: empty, or one object of a packable class, held as its own copy.
/// A change that fails to allocate (std::bad_alloc) leaves the value as it was. Const members
/// may be called from several threads at once; a change needs the value to itself.
class KQTYPES_API KQ_TAny {
 public:
  /// The class that an empty value names.
  static const KQ_TClass sNullClass;

  /// An empty value.
  KQ_TAny() noexcept;
  /// Holds a copy (Clone) of the object that `other` holds.
  KQ_TAny(const KQ_TAny& other);
  /// Takes the object of `other`, which is left empty.
  KQ_TAny(KQ_TAny&& other) noexcept;
  /// Holds a copy (Clone) of the object that `other` holds.
  KQ_TAny& operator=(const KQ_TAny& other);
  /// Takes the object of `other`, which is left empty.
  KQ_TAny& operator=(KQ_TAny&& other) noexcept;
  ~KQ_TAny();

  /// Holds a KQ_TInt8 of `value`.
  void SetInt8(int8_t value);
  /// Holds a KQ_TInt16 of `value`.
  void SetInt16(int16_t value);
  /// Holds a KQ_TInt32 of `value`.
  void SetInt32(int32_t value);
  /// Holds a KQ_TInt of `value`.
  void SetInt(int value);
  /// Holds a KQ_TUInt8 of `value`.
  void SetUInt8(uint8_t value);
  /// Holds a KQ_TUInt16 of `value`.
  void SetUInt16(uint16_t value);
  /// Holds a KQ_TUInt32 of `value`.
  void SetUInt32(uint32_t value);
  /// Holds a KQ_TUInt of `value`.
  void SetUInt(unsigned value);
  /// Holds a KQ_TInt64 of `value`.
  void SetInt64(int64_t value);
  /// Holds a KQ_TUInt64 of `value`.
  void SetUInt64(uint64_t value);
  /// Holds a KQ_TDouble of `value`.
  void SetDouble(double value);
  /// Holds a copy of `value` (made with its Clone).
  void SetObject(const KQ_IPackable& value);
  /// Makes the value empty.
  void Clear() noexcept;
  /// True when no object is held.
  bool IsEmpty() const noexcept { return mValue == nullptr; }

  /// The class of the held value ("KQ_TNull" when empty).
  const KQ_TClass& ClassObject() const;

  /// Checked cast: the held object when its class is, or derives from, the class named;
  /// otherwise raises KQ_EBadCast naming both classes and the caller's file and line. Never null.
  const KQ_TObject& DynamicCast(const char* className, const char* file, int line) const;
  /// The same checked cast, giving the held object for change.
  KQ_TObject& DynamicCast(const char* className, const char* file, int line);

  /// The checked cast to a concrete type T named `className`: the name check above, and then a
  /// check that the object really is a T, since a host's class may carry any name.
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

/// The checked cast to a concrete type, with the caller's source position:
///   const KQ_TString& s = KQ_DYNAMIC_CAST(KQ_TString, value);
#define KQ_DYNAMIC_CAST(Type, any) (any).DynamicCastTo<Type>(#Type, __FILE__, __LINE__)
