// Test support: counts every allocation through the global operator new of the test program
// that links CountingAllocator.cpp.
#pragma once

#include <cstddef>

namespace Quillet::Test {

[[nodiscard]] std::size_t AllocationCount() noexcept;

// Allocations made from construction to the call of Count().
class AllocationCounter {
public:
    AllocationCounter() noexcept : start_(AllocationCount()) {}
    [[nodiscard]] std::size_t Count() const noexcept { return AllocationCount() - start_; }

private:
    std::size_t start_;
};

} // namespace Quillet::Test
