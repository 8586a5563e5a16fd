// Allocation that fails at a chosen point, for the tests of what a failure to allocate leaves
// behind. A program that links FailingAllocation.cpp replaces the global operator new: while a
// FailingAllocation is armed, the Nth allocation of the process from then on raises
// std::bad_alloc (and so does every later one while `sticky`), as a full heap would.
#pragma once

#include <cstdint>

namespace loctest {

class FailingAllocation {
 public:
  // Fails the `nth` allocation (from 1) made after this point; none when nth is 0.
  explicit FailingAllocation(int64_t nth);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // True once the chosen allocation was reached (and refused).
  bool Failed() const;
  // Allocations made since this point.
  int64_t Count() const;
};

}  // namespace loctest
