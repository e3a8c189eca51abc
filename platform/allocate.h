#pragma once
// Running out of memory ends the program with a message (main catches std::bad_alloc), never a
// signal. Two things stand in the way, and this is the answer to both:
// - libraries that use what their allocator gives without looking (the contact world's, the
//   walking mesh's) would write through a null block or stop on an assertion: given
//   allocateOrThrow, their allocations fail with std::bad_alloc like the rest;
// - what is undone on the way out may itself need a little memory (a JSON document allocates as
//   it is destroyed), and an allocation failing there ends the program at once: a reserve held
//   from the start is given back at the first failure (main's new handler does so), which goes
//   on; the next one throws, with room left for the way out.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace fp {

inline void*& memoryReserve() {
    static void* block = nullptr;
    return block;
}

inline void releaseMemoryReserve() {
    std::free(memoryReserve());
    memoryReserve() = nullptr;
}

// Sets the reserve aside (untouched, so it takes no resident memory).
inline void holdMemoryReserve(std::size_t bytes = 1u << 20) {
    if (!memoryReserve()) memoryReserve() = std::malloc(bytes);
}

inline void* allocateOrThrow(std::size_t size) {
    if (void* p = std::malloc(size)) return p;
    if (memoryReserve()) {
        releaseMemoryReserve();
        if (void* p = std::malloc(size)) return p;
    }
    throw std::bad_alloc();
}

inline void releaseAllocated(void* p) { std::free(p); }

}  // namespace fp
