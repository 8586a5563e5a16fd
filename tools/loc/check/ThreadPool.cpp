/*
 * Spreads numbered items over the calling thread and its helpers, which draw indexes from one
 * shared atomic counter. What an item throws goes into that item's own slot, and the slots are
 * read only after the joins, so they need no lock.
 */
#include "check/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace loc_tool {

size_t ThreadsFor(size_t count, int32_t jobs) {
  return std::max<size_t>(1, std::min(count, static_cast<size_t>(std::max(jobs, 1))));
}

void ForEachInParallel(size_t count, int32_t jobs,
                       const std::function<void(size_t thread, size_t i)>& work) {
  std::vector<std::exception_ptr> errors(count);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto run = [&](size_t thread) {
    for (size_t i = next++; i < count && !failed; i = next++) {
      try {
        work(thread, i);
      } catch (...) {
        errors[i] = std::current_exception();
        failed = true;
      }
    }
  };
  const size_t threads = ThreadsFor(count, jobs);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(run, t);
    } catch (const std::system_error&) {
      break;  // Choice: a system that refuses another thread gets the work done by fewer.
    }
  }
  // The calling thread works as number 0, so the items are worked on even if no helper could be
  // started.
  run(0);
  for (std::thread& thread : pool) thread.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace loc_tool
