// The replaced global operator new of the allocation-failure tests: it counts the allocations of
// the armed period and refuses the chosen one. The counters are atomics, since a test's threads
// and the runtime's allocate too; the tests that arm it run one at a time.
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gArmed{false};
std::atomic<int64_t> gCount{0};
std::atomic<int64_t> gFailAt{0};
std::atomic<bool> gFailed{false};

void* Allocate(std::size_t size) {
  if (gArmed.load(std::memory_order_relaxed)) {
    const int64_t n = gCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n == gFailAt.load(std::memory_order_relaxed)) {
      gFailed.store(true, std::memory_order_relaxed);
      throw std::bad_alloc();
    }
  }
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

namespace loctest {

FailingAllocation::FailingAllocation(int64_t nth) {
  gCount = 0;
  gFailed = false;
  gFailAt = nth;
  gArmed = true;
}

FailingAllocation::~FailingAllocation() { gArmed = false; }

bool FailingAllocation::Failed() const { return gFailed; }

int64_t FailingAllocation::Count() const { return gCount; }

}  // namespace loctest

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
