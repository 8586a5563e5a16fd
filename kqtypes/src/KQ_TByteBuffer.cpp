// KQ_TByteBuffer: growth beyond the inline room, and hand-over of heap storage.
#include <kqtypes/KQ_TByteBuffer.h>

#include <algorithm>
#include <memory>

void KQ_TByteBuffer::GrowAndAppend(const char* bytes, size_t count, size_t capacity) {
  const size_t needed = std::max(capacity, mSize + count + 1);
  const size_t target = std::max(mCapacity * 2, needed);
  auto block = std::make_unique<char[]>(target);
  std::memcpy(block.get(), mData, mSize);
  // `bytes` may lie in the old block, which is released only once they are copied.
  if (count != 0) std::memcpy(block.get() + mSize, bytes, count);
  mSize += count;
  block[mSize] = 0;
  Release();
  mData = block.release();  // owned until Release()
  mCapacity = target;
}

void KQ_TByteBuffer::GrowAndAssign(const char* bytes, size_t count) {
  const size_t target = std::max(mCapacity * 2, count + 1);
  auto block = std::make_unique<char[]>(target);
  // `bytes` may lie in the old block, which is released only once they are copied.
  std::memcpy(block.get(), bytes, count);
  block[count] = 0;
  Release();
  mData = block.release();  // owned until Release()
  mSize = count;
  mCapacity = target;
}

void KQ_TByteBuffer::FreeHeap() noexcept {
  delete[] mData;
  mData = mInline;
  mCapacity = kInline;
}

void KQ_TByteBuffer::Steal(KQ_TByteBuffer& other) noexcept {
  if (other.IsInline()) {
    std::memcpy(mInline, other.mInline, other.mSize + 1);
    mData = mInline;
    mCapacity = kInline;
  } else {
    mData = other.mData;
    mCapacity = other.mCapacity;
  }
  mSize = other.mSize;
  other.mData = other.mInline;
  other.mCapacity = kInline;
  other.mSize = 0;
  other.mInline[0] = 0;
}
