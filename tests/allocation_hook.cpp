// The counting, failing operator new and delete of allocation_hook.h.
#include "tests/allocation_hook.h"

#include <cstdlib>
#include <new>

long allocations = 0;
long failAllocationsAfter = -1;

namespace {

thread_local bool countingAllocations = false;

// Every allocation of the program passes through here.
void* Allocate(std::size_t size) {
    if (failAllocationsAfter == 0) return nullptr;
    if (failAllocationsAfter > 0) --failAllocationsAfter;
    if (countingAllocations) ++allocations;
    return std::malloc(size ? size : 1);
}

} // namespace

void CountAllocations(bool on) {
    countingAllocations = on;
}

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (!p) std::abort();
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
