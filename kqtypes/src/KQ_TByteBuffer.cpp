// KQ_TByteBuffer: growth beyond the inline room, and hand-over of heap storage.
#include <kqtypes/KQ_TByteBuffer.h>

#include <memory>

void KQ_TByteBuffer::Grow(size_t capacity) {
  size_t target = mCapacity * 2 > capacity ? mCapacity * 2 : capacity;
  auto bytes = std::make_unique<char[]>(target);
  std::memcpy(bytes.get(), mData, mSize + 1);
  Release();
  mData = bytes.release();  // owned until Release()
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
