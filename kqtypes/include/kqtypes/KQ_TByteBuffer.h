/// \file
/// KQ_TByteBuffer: a zero-terminated run of bytes that keeps short contents inside the object.
#pragma once

#include <kqtypes/kqtypes_export.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

/// A byte string with inline room for kInline - 1 bytes and its terminating zero, on the heap
/// beyond that. It holds the Latin-1 form of KQ_TString, so that keys and user-interface texts
/// of usual length are copied without an allocation. A source inside the buffer itself is copied
/// as if taken out first.
/// Members named as std::string's, not in house style: a byte container used like std::string.
/// A change that fails to allocate (std::bad_alloc) leaves the contents as they were. Const
/// members may be called from several threads at once; a change needs the buffer to itself.
class KQTYPES_API KQ_TByteBuffer {
 public:
  /// The inline room in bytes, the terminating zero included.
  static constexpr size_t kInline = 64;

  /// An empty buffer, allocating nothing.
  KQ_TByteBuffer() noexcept { mInline[0] = 0; }
  /// A copy of the bytes of `other`.
  KQ_TByteBuffer(const KQ_TByteBuffer& other) : KQ_TByteBuffer() {
    assign(other.data(), other.size());
  }
  /// Takes the bytes of `other`, which is left empty.
  KQ_TByteBuffer(KQ_TByteBuffer&& other) noexcept : KQ_TByteBuffer() { Steal(other); }
  /// Makes the contents a copy of the bytes of `other`.
  KQ_TByteBuffer& operator=(const KQ_TByteBuffer& other) {
    if (this != &other) assign(other.data(), other.size());
    return *this;
  }
  /// Takes the bytes of `other`, which is left empty.
  KQ_TByteBuffer& operator=(KQ_TByteBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      Steal(other);
    }
    return *this;
  }
  ~KQ_TByteBuffer() { Release(); }

  /// The number of bytes, the terminating zero not counted.
  size_t size() const noexcept { return mSize; }
  /// True when size() is 0.
  bool empty() const noexcept { return mSize == 0; }
  /// The size() bytes and their terminating zero; valid until the next change.
  const char* data() const noexcept { return mData; }
  /// The bytes, for change in place; valid until the next change.
  char* data() noexcept { return mData; }
  /// The bytes as a zero-terminated string, as data().
  const char* c_str() const noexcept { return mData; }
  /// The byte at `i` (i <= size(); at size() the terminating zero), unchecked.
  char operator[](size_t i) const noexcept { return mData[i]; }
  /// The byte at `i` (i < size()), unchecked, for change in place.
  char& operator[](size_t i) noexcept { return mData[i]; }
  /// The first byte, for range-based loops.
  const char* begin() const noexcept { return mData; }
  /// Past the last byte, at the terminating zero.
  const char* end() const noexcept { return mData + mSize; }

  /// Makes the buffer empty, keeping its room.
  void clear() noexcept {
    mSize = 0;
    mData[0] = 0;
  }
  /// Makes room for `capacity` bytes and the terminating zero.
  void reserve(size_t capacity) {
    if (capacity + 1 > mCapacity) Grow(capacity + 1);
  }
  /// Appends the byte `c`.
  void push_back(char c) {
    if (mSize + 2 > mCapacity) Grow(mSize + 2);
    mData[mSize++] = c;
    mData[mSize] = 0;
  }
  /// Appends `count` bytes from `bytes`, which may lie inside this buffer.
  void append(const char* bytes, size_t count) {
    if (mSize + count + 1 > mCapacity) {
      GrowAndAppend(bytes, count);
      return;
    }
    // A source inside the buffer ends at or before mSize: the ranges do not overlap.
    std::memcpy(mData + mSize, bytes, count);
    mSize += count;
    mData[mSize] = 0;
  }
  /// Replaces the contents with `count` bytes from `bytes`, which may lie inside this buffer.
  void assign(const char* bytes, size_t count) {
    if (count + 1 > mCapacity) {
      GrowAndAssign(bytes, count);
      return;
    }
    std::memmove(mData, bytes, count);  // the source may be a part of this buffer
    mSize = count;
    mData[mSize] = 0;
  }
  /// Shrinks, or grows with zero bytes.
  void resize(size_t count) {
    if (count > mSize) {
      reserve(count);
      std::memset(mData + mSize, 0, count - mSize);
    }
    mSize = count;
    mData[mSize] = 0;
  }

  /// True when both hold the same bytes.
  bool operator==(const KQ_TByteBuffer& other) const noexcept {
    return mSize == other.mSize && std::memcmp(mData, other.mData, mSize) == 0;
  }

 private:
  bool IsInline() const noexcept { return mData == mInline; }
  /// Makes room for at least `capacity` bytes, the terminating zero included.
  void Grow(size_t capacity) { GrowAndAppend(nullptr, 0, capacity); }
  /// Moves the contents to a block with room for them, `count` more bytes and the terminating
  /// zero (at least `capacity` in all), and appends `bytes`, read before the old block is freed.
  void GrowAndAppend(const char* bytes, size_t count, size_t capacity = 0);
  /// Replaces the contents with `bytes` in a new block. The block is made before anything
  /// changes, so a failed allocation leaves the contents as they were.
  void GrowAndAssign(const char* bytes, size_t count);
  void Release() noexcept {
    if (!IsInline()) FreeHeap();
  }
  void FreeHeap() noexcept;
  void Steal(KQ_TByteBuffer& other) noexcept;

  char* mData = mInline;
  size_t mSize = 0;
  size_t mCapacity = kInline;
  char mInline[kInline];
};
