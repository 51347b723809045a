#pragma once
// Storage for the objects of one scene type, kept side by side in blocks of their size: the components
// of one type a frame pass walks then lie in memory in the order they were made, as in a plain array,
// instead of scattered between every other allocation. Freed places are reused first; the blocks stay
// for the next objects of the type (their number follows the most alive at once).
//
// Only objects of exactly the type's size live here: a derived type without storage of its own goes
// to the heap. Under AddressSanitizer everything goes to the heap, so freed objects are still caught.
#include <cstddef>
#include <mutex>
#include <new>

namespace engine {

template <class T>
class TypeMemory {
public:
    static void* Take(std::size_t size) {
        if (!kPooled || size != sizeof(T)) return ::operator new(size);
        State& s = Get();
        std::lock_guard lock(s.mutex);
        if (!s.free) Grow(s);
        FreePlace* place = s.free;
        s.free = place->next;
        return place;
    }

    static void Give(void* object, std::size_t size) noexcept {
        if (!object) return;
        if (!kPooled || size != sizeof(T)) {
            ::operator delete(object);
            return;
        }
        State& s = Get();
        std::lock_guard lock(s.mutex);
        auto* place = static_cast<FreePlace*>(object);
        place->next = s.free;
        s.free = place;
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

    struct FreePlace {
        FreePlace* next;
    };
    static constexpr std::size_t kPlace = sizeof(T) < sizeof(FreePlace) ? sizeof(FreePlace) : sizeof(T);
    static constexpr std::size_t kAlign = alignof(T) < alignof(FreePlace) ? alignof(FreePlace) : alignof(T);
    static_assert(kPlace % kAlign == 0);

    struct State {
        std::mutex mutex;
        FreePlace* free = nullptr;
        std::size_t nextBlock = 16;  // places in the next block: doubles up to 1024
    };
    // Never destroyed: objects may be freed during the process's exit, after static destructors ran.
    static State& Get() {
        static State* state = new State;
        return *state;
    }
    // A new block, threaded onto the free list in address order so it is handed out front to back.
    static void Grow(State& s) {
        const std::size_t count = s.nextBlock;
        // Never given back: the places are the type's for the rest of the process.
        auto* block = static_cast<unsigned char*>(::operator new(count * kPlace, std::align_val_t(kAlign)));
        for (std::size_t i = count; i-- > 0;) {
            auto* place = reinterpret_cast<FreePlace*>(block + i * kPlace);
            place->next = s.free;
            s.free = place;
        }
        if (s.nextBlock < 1024) s.nextBlock *= 2;
    }
};

}  // namespace engine
