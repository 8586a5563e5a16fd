/// \file
/// The object model of the type library: class objects, the root of dynamic values, and the
/// facets that concrete types carry.
#pragma once

#include <kqtypes/kqtypes_export.h>

#include <iosfwd>
#include <memory>

/// Names the class of a value held in a KQ_TAny. A class may answer for a base class too: the
/// narrow integers answer a request for the 32-bit integer of their signedness.
/// Class objects are constants: any thread may read them.
class KQTYPES_API KQ_TClass {
 public:
  /// The class `name`, a kind of `base` when that is not null. Both must outlive the object.
  constexpr KQ_TClass(const char* name, const KQ_TClass* base = nullptr) noexcept
      : mName(name), mBase(base) {}
  /// The class's name, as given at construction.
  const char* Name() const noexcept { return mName; }
  /// The class this one is a kind of, or null.
  const KQ_TClass* Base() const noexcept { return mBase; }
  /// True when this class or one of its bases bears the name (exact, case-sensitive).
  bool IsKindOf(const char* name) const noexcept;

 private:
  const char* mName;
  const KQ_TClass* mBase;
};

/// Root of everything a KQ_TAny can hold.
class KQTYPES_API KQ_TObject {
 public:
  virtual ~KQ_TObject();
  /// The class of this object; for a type that KQ_DECLARE_PACKABLE declares, its sClass.
  virtual const KQ_TClass& ClassObject() const = 0;

 protected:
  /// Only derived classes make objects.
  KQ_TObject() = default;
  /// Copies nothing: the root holds no data.
  KQ_TObject(const KQ_TObject&) = default;
  /// Copies nothing: the root holds no data.
  KQ_TObject& operator=(const KQ_TObject&) = default;
};

/// Facet of the types that can be stored in a dynamic value: they make a copy of themselves.
/// A host may define its own packable classes.
class KQTYPES_API KQ_IPackable : public KQ_TObject {
 public:
  ~KQ_IPackable() override;
  /// A new object of the same class and value; raises std::bad_alloc when memory runs out.
  virtual std::unique_ptr<KQ_IPackable> Clone() const = 0;
};

/// Facet of the types that can print themselves on a character stream.
class KQTYPES_API KQ_IPrintable {
 public:
  virtual ~KQ_IPrintable();
  /// Writes this object's text form on `stream`.
  virtual void Print(std::ostream& stream) const = 0;

 protected:
  /// Only derived classes make objects.
  KQ_IPrintable() = default;
  /// Copies nothing: the facet holds no data.
  KQ_IPrintable(const KQ_IPrintable&) = default;
  /// Copies nothing: the facet holds no data.
  KQ_IPrintable& operator=(const KQ_IPrintable&) = default;
};

/// Writes a printable object to a character stream through its Print (a KQ_TString: its UTF-8
/// text alone, a U+0000 inside included) and gives back the stream.
KQTYPES_API std::ostream& operator<<(std::ostream& stream, const KQ_IPrintable& object);

/// Declares the class object and the packable overrides of a concrete type.
#define KQ_DECLARE_PACKABLE(Type)                \
 public:                                         \
  static const KQ_TClass sClass;                 \
  const KQ_TClass& ClassObject() const override; \
  std::unique_ptr<KQ_IPackable> Clone() const override
