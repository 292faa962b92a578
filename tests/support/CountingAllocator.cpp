// Test support: a global operator new that counts, for tests that prove an operation
// allocates nothing (or only what it must).
#include "tests/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}

namespace Quillet::Test {
std::size_t AllocationCount() noexcept { return g_allocations; }
} // namespace Quillet::Test

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
