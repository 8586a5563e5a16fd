// The one thread pool of loc check: every item done once, the --jobs limit kept, the failure of
// the lowest item thrown, and a system that refuses threads still getting the work done.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "check/ThreadPool.h"

namespace {

using loc_tool::ForEachInParallel;
using loc_tool::ThreadsFor;

TEST(ThreadPoolTest, DoesEveryItemOnceWithinTheJobs) {
  struct Case {
    size_t count;
    int32_t jobs;
    size_t threads;
  };
  for (const Case& c : {Case{0, 4, 1}, Case{1, 8, 1}, Case{100, 1, 1}, Case{100, 0, 1},
                        Case{100, -3, 1}, Case{3, 8, 3}, Case{100, 6, 6}}) {
    SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.jobs) + " jobs");
    EXPECT_EQ(ThreadsFor(c.count, c.jobs), c.threads);
    std::vector<std::atomic<int>> done(c.count);
    std::mutex lock;
    std::set<std::thread::id> ids;
    std::set<size_t> numbers;
    ForEachInParallel(c.count, c.jobs, [&](size_t thread, size_t i) {
      ++done[i];
      const std::lock_guard<std::mutex> guard(lock);
      ids.insert(std::this_thread::get_id());
      numbers.insert(thread);
    });
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(done[i], 1) << "item " << i;
    EXPECT_LE(ids.size(), c.threads);
    for (const size_t thread : numbers) EXPECT_LT(thread, c.threads);
    // One job is this thread alone: no thread is started at all.
    if (c.threads == 1 && c.count > 0) {
      EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
    }
  }
}

TEST(ThreadPoolTest, ThrowsTheFailureOfTheLowestItem) {
  for (const int32_t jobs : {1, 4, 16}) {
    SCOPED_TRACE(jobs);
    try {
      ForEachInParallel(200, jobs, [](size_t, size_t i) {
        if (i == 37 || i == 150) throw std::runtime_error("item " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 37");
    }
  }
}

// A thread that cannot be made (here: its stack cannot be mapped) leaves the work to fewer
// threads, where std::thread's exception would otherwise end the process.
TEST(ThreadPoolTest, FinishesWhenTheSystemRefusesThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // A stack larger than the address space: every new thread is refused.
        if (pthread_attr_setstacksize(&attributes, size_t{1} << 50) != 0 ||
            pthread_setattr_default_np(&attributes) != 0) {
          std::exit(3);
        }
        bool refused = false;
        try {
          std::thread probe([] {});
          probe.join();
        } catch (const std::system_error&) {
          refused = true;
        }
        std::atomic<size_t> done{0};
        ForEachInParallel(50, 8, [&](size_t thread, size_t) {
          if (thread == 0) ++done;
        });
        std::exit(refused && done == 50 ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
