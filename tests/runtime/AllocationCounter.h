/*
 * Plain, array, aligned and nothrow forms of new all go through one function, which adds to a
 * per-thread total while a scope has switched counting on. A scope remembers the total at its
 * start and reports the difference. Freed memory is not subtracted, so the result is the number of
 * requests and not of live blocks.
 */
#pragma once

// Replaces the global operator new of the program that includes this header
// (include it in exactly one source file) and counts the allocations the
// calling thread makes while counting is on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace RuntimeTests {

// Thread-local, so allocations made by other threads neither disturb the count nor need locking.
inline thread_local bool t_countAllocations = false;
inline thread_local std::int64_t t_allocations = 0;

// Counts allocations on this thread while it lives.
class AllocationScope {
public:
    AllocationScope() : _start(t_allocations) { t_countAllocations = true; }
    // The flag is a plain bool and not a depth, so keep at most one scope alive per thread.
    ~AllocationScope() { t_countAllocations = false; }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    std::int64_t Count() const { return t_allocations - _start; }

private:
    std::int64_t _start;
};

inline void* CountedAllocate(std::size_t size, std::size_t alignment) {
    if (t_countAllocations) ++t_allocations;
    // malloc(0) may return null, which would be mistaken for running out of memory below.
    if (size == 0) size = 1;
    void* p = nullptr;
    // The forms without an alignment pass 0 and so take the malloc branch.
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become
        // (40 + 31) / 32 * 32 = 64.
        std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, rounded);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace RuntimeTests

void* operator new(std::size_t size) {
    return RuntimeTests::CountedAllocate(size, 0);
}
void* operator new[](std::size_t size) {
    return RuntimeTests::CountedAllocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return RuntimeTests::CountedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return RuntimeTests::CountedAllocate(size, static_cast<std::size_t>(a));
}
// The shared function throws on failure, so the nothrow forms must turn that into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return RuntimeTests::CountedAllocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return RuntimeTests::CountedAllocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
// free accepts memory from both malloc and aligned_alloc, so every form of delete can be the same.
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
