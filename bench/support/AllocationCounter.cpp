/*
 * Counts heap allocations across the whole process by standing in for the C allocation functions
 * and C++ operator new, then handing the real work to glibc. Each request adds one to a shared
 * atomic total, which callers read before and after a stretch of work and subtract. Releases are
 * passed on uncounted, so the total never falls when memory is freed.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
// Glibc's own entry points: calling plain malloc from the replacement below would recurse without
// end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Constant-initialised, so allocations made during other static constructors are counted too.
std::atomic<uint64_t> allocations{0};

// Runs after the attempt, so a failed request returning null counts as well.
void* Counted(void* pointer) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

void* NewOrThrow(size_t size) {
    // Counted inside malloc below; counting here too would make one new add 2. Zero becomes 1 so
    // that null can only mean failure.
    void* pointer = malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

void* AlignedOrThrow(size_t size, std::align_val_t alignment) {
    // Bypasses malloc, hence its own Counted.
    void* pointer = Counted(__libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size));
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

}  // namespace

uint64_t AllocationCounter::Count() { return allocations.load(std::memory_order_relaxed); }

// glibc lets the program replace its allocator: these catch SDL, SQLite and spdlog too.
extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
// Adds one even when the block is resized in place.
void* realloc(void* pointer, size_t size) { return Counted(__libc_realloc(pointer, size)); }
void free(void* pointer) { __libc_free(pointer); }
}

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
void* operator new(size_t size, std::align_val_t alignment) { return AlignedOrThrow(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AlignedOrThrow(size, alignment); }
void operator delete(void* pointer) noexcept { free(pointer); }
void operator delete[](void* pointer) noexcept { free(pointer); }
void operator delete(void* pointer, size_t) noexcept { free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { free(pointer); }
// Glibc's free also takes memalign blocks, so alignment can be ignored.
void operator delete(void* pointer, std::align_val_t) noexcept { free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { free(pointer); }
