// The one way loc check runs work on several threads: the units of a check, and the blobs that
// --history reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace loc_tool {

// The threads that ForEachInParallel may run `count` items on for `jobs`: at least 1, at most
// `count` and at most `jobs` (0 or fewer jobs count as 1).
size_t ThreadsFor(size_t count, int32_t jobs);

// Runs work(thread, i) for every i in [0, count), on up to ThreadsFor(count, jobs) threads, this
// one among them; each thread takes the next i when it is done with one. `thread`, below
// ThreadsFor(count, jobs), names the thread that runs the item, so that work may keep a state per
// thread. A system that refuses a thread gets the work done by fewer. After every thread has
// ended, rethrows the exception of the lowest i whose work threw, so that a failure does not
// depend on timing; once an item has thrown, the items not yet taken are left undone.
void ForEachInParallel(size_t count, int32_t jobs,
                       const std::function<void(size_t thread, size_t i)>& work);

}  // namespace loc_tool
