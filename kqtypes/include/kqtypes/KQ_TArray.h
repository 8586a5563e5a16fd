/// \file
/// KQ_TArray: an array of dynamic values, and the iteration protocol over it.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TAny.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <vector>

/// Facet of containers that a KQ_TConstIterator can visit, element by element in index order.
class KQTYPES_API KQ_IIteratable {
 public:
  virtual ~KQ_IIteratable();
  /// The number of elements.
  virtual int32_t IterationCount() const = 0;
  /// The element at `index` (0 <= index < IterationCount()).
  virtual const KQ_TAny& IterationValue(int32_t index) const = 0;

 protected:
  /// Only derived classes make objects.
  KQ_IIteratable() = default;
  /// Copies nothing: the facet holds no data.
  KQ_IIteratable(const KQ_IIteratable&) = default;
  /// Copies nothing: the facet holds no data.
  KQ_IIteratable& operator=(const KQ_IIteratable&) = default;
};

/// An array of dynamic values, indexed from 0, each held as its own copy. A change that fails to
/// allocate (std::bad_alloc) leaves the array as it was. Const members may be called from several
/// threads at once; a change needs the array to itself.
class KQTYPES_API KQ_TArray final : public KQ_IPackable, public KQ_IIteratable {
  KQ_DECLARE_PACKABLE(KQ_TArray);

 public:
  /// An empty array.
  KQ_TArray();
  /// A deep copy: every element is copied.
  KQ_TArray(const KQ_TArray& other);
  /// Takes the elements of `other`, which is left empty.
  KQ_TArray(KQ_TArray&& other) noexcept;
  /// A deep copy of `other`, which may be a value nested inside this array.
  KQ_TArray& operator=(const KQ_TArray& other);
  /// Takes the elements of `other`, which is left empty; it may be nested inside this array.
  KQ_TArray& operator=(KQ_TArray&& other) noexcept;
  ~KQ_TArray() override;

  /// Appends a copy of `value`, which may be an element of this array.
  void Append(const KQ_TAny& value);
  /// The number of elements.
  int32_t Count() const noexcept { return static_cast<int32_t>(mValues.size()); }
  /// The element at `index`; raises KQ_EException outside 0..Count()-1.
  const KQ_TAny& At(int32_t index) const;

  /// The number of elements, as Count().
  int32_t IterationCount() const override { return Count(); }
  const KQ_TAny& IterationValue(int32_t index) const override { return At(index); }

 private:
  std::vector<KQ_TAny> mValues;
};

/// Visits the elements of an iteratable container in index order. The container must outlive
/// the iterator and stay unchanged while it is used.
class KQTYPES_API KQ_TConstIterator {
 public:
  /// An iterator at the first element of `container`.
  explicit KQ_TConstIterator(const KQ_IIteratable& container) noexcept;
  /// True when every element has been visited (at once for an empty container).
  bool IsDone() const;
  /// The current element; raises KQ_EException when IsDone().
  const KQ_TAny& Value() const;
  /// Moves to the next element; does nothing when IsDone().
  void Next();

 private:
  const KQ_IIteratable* mContainer;
  int32_t mIndex = 0;
};
