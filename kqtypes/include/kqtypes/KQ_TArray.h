// KQ_TArray: an array of dynamic values, and the iteration protocol over it.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TAny.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <vector>

// Facet of containers that a KQ_TConstIterator can visit, element by element in index order.
class KQTYPES_API KQ_IIteratable {
 public:
  virtual ~KQ_IIteratable();
  virtual int32_t IterationCount() const = 0;
  // The element at `index` (0 <= index < IterationCount()).
  virtual const KQ_TAny& IterationValue(int32_t index) const = 0;

 protected:
  KQ_IIteratable() = default;
  KQ_IIteratable(const KQ_IIteratable&) = default;
  KQ_IIteratable& operator=(const KQ_IIteratable&) = default;
};

class KQTYPES_API KQ_TArray final : public KQ_IPackable, public KQ_IIteratable {
  KQ_DECLARE_PACKABLE(KQ_TArray);

 public:
  KQ_TArray();
  KQ_TArray(const KQ_TArray& other);
  KQ_TArray(KQ_TArray&& other) noexcept;
  KQ_TArray& operator=(const KQ_TArray& other);
  KQ_TArray& operator=(KQ_TArray&& other) noexcept;
  ~KQ_TArray() override;

  void Append(const KQ_TAny& value);
  int32_t Count() const noexcept { return static_cast<int32_t>(mValues.size()); }
  // The element at `index`; raises KQ_EException outside 0..Count()-1.
  const KQ_TAny& At(int32_t index) const;

  int32_t IterationCount() const override { return Count(); }
  const KQ_TAny& IterationValue(int32_t index) const override { return At(index); }

 private:
  std::vector<KQ_TAny> mValues;
};

// Visits the elements of an iteratable container in index order. The container must outlive
// the iterator and stay unchanged while it is used.
class KQTYPES_API KQ_TConstIterator {
 public:
  explicit KQ_TConstIterator(const KQ_IIteratable& container) noexcept;
  bool IsDone() const;
  // The current element; raises KQ_EException when IsDone().
  const KQ_TAny& Value() const;
  void Next();

 private:
  const KQ_IIteratable* mContainer;
  int32_t mIndex = 0;
};
