#pragma once
// Storage for the objects of one scene type, kept side by side in blocks of their size: the components
// of one type a frame pass walks then lie in memory in the order they were made, as in a plain array,
// instead of scattered between every other allocation. A new object takes the first free place (in
// the first block that has one, at its lowest address), so that objects made after others were freed
// still line up in the order they are made; the blocks stay for the next objects of the type (their
// number follows the most alive at once).
//
// Only objects of exactly the type's size live here: a derived type without storage of its own goes
// to the heap. Under AddressSanitizer everything goes to the heap, so freed objects are still caught.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

template <class T>
class TypeMemory {
public:
    static void* Take(std::size_t size) {
        if (!kPooled || size != sizeof(T)) return ::operator new(size);
        State& s = Get();
        std::lock_guard lock(s.mutex);
        while (s.firstWithRoom < s.blocks.size() && s.blocks[s.firstWithRoom].freeCount == 0) ++s.firstWithRoom;
        if (s.firstWithRoom == s.blocks.size()) Grow(s);
        Block& block = s.blocks[s.firstWithRoom];
        std::size_t word = 0;
        while (block.free[word] == 0) ++word;
        const std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(block.free[word]));
        block.free[word] &= block.free[word] - 1;  // the lowest set bit, taken
        --block.freeCount;
        return block.base + index * kPlace;
    }

    static void Give(void* object, std::size_t size) noexcept {
        if (!object) return;
        if (!kPooled || size != sizeof(T)) {
            ::operator delete(object);
            return;
        }
        State& s = Get();
        std::lock_guard lock(s.mutex);
        auto* place = static_cast<unsigned char*>(object);
        // The block whose start is the last one at or before the place.
        auto after = std::upper_bound(s.byAddress.begin(), s.byAddress.end(), place,
                                      [&](const unsigned char* p, std::size_t b) { return p < s.blocks[b].base; });
        const std::size_t b = *(after - 1);
        Block& block = s.blocks[b];
        const std::size_t index = static_cast<std::size_t>(place - block.base) / kPlace;
        block.free[index / 64] |= std::uint64_t{1} << (index % 64);
        ++block.freeCount;
        s.firstWithRoom = std::min(s.firstWithRoom, b);
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif
#else
    static constexpr bool kPooled = true;
#endif

    static constexpr std::size_t kPlace = sizeof(T);
    static constexpr std::size_t kAlign = alignof(T);

    struct Block {
        unsigned char* base;
        std::size_t freeCount;
        std::vector<std::uint64_t> free;  // a set bit for each free place
    };
    struct State {
        std::mutex mutex;
        std::vector<Block> blocks;           // in the order they were made
        std::vector<std::size_t> byAddress;  // the blocks by their start in memory
        std::size_t firstWithRoom = 0;       // no block before it has a free place
        std::size_t nextBlock = 64;          // places in the next block: doubles up to 1024
    };
    // Never destroyed: objects may be freed during the process's exit, after static destructors ran.
    static State& Get() {
        static State* state = new State;
        return *state;
    }
    static void Grow(State& s) {
        const std::size_t count = s.nextBlock;
        // Never given back: the places are the type's for the rest of the process.
        auto* base = static_cast<unsigned char*>(::operator new(count * kPlace, std::align_val_t(kAlign)));
        s.blocks.push_back({base, count, std::vector<std::uint64_t>(count / 64, ~std::uint64_t{0})});
        const std::size_t b = s.blocks.size() - 1;
        s.byAddress.insert(std::upper_bound(s.byAddress.begin(), s.byAddress.end(), b,
                                            [&](std::size_t x, std::size_t y) { return s.blocks[x].base < s.blocks[y].base; }),
                           b);
        if (s.nextBlock < 1024) s.nextBlock *= 2;
    }
};

}  // namespace engine
