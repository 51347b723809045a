#pragma once
// Memory for routines' frames and states, kept for reuse: a busy frame starts and ends routines
// (money flying, banknotes stacking) without asking the heap each time.
// Blocks are sorted into size classes of 64 bytes up to 4 KiB; each thread keeps its own spares, a
// bounded number per class. Bigger blocks go to the heap as usual.
#include <cstddef>

namespace engine::routine_memory {

void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// A standard allocator over Take/Give, for std::allocate_shared.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace engine::routine_memory
