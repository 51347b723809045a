#pragma once
// The root of everything a scene holds, and handles that read as null once their target is destroyed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// Thrown when code goes through a handle whose target is gone; the frame loop logs it and goes on.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Slot table behind every handle: a handle is (index, generation); a destroyed object's slot reads as null.
class ObjectTable {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        bool alive = false;
    };
    static uint32_t Add(Object* object);
    static void Kill(uint32_t index);
    static void Remove(uint32_t index);
    static Object* Lookup(uint32_t index, uint32_t generation) {
        auto& slots = Slots();
        if (index == 0 || index >= slots.size()) return nullptr;
        const Slot& slot = slots[index];
        return (slot.generation == generation && slot.alive) ? slot.object : nullptr;
    }
    static uint32_t Generation(uint32_t index) { return Slots()[index].generation; }
    static size_t LiveCount();

private:
    static std::vector<Slot>& Slots();
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return static_cast<int>(slot_); }
    // False from the moment Destroy is called.
    bool IsAlive() const { return alive_; }

    // Marks the object dead now and frees it at the end of the frame. A GameObject takes its whole tree
    // along; a component only itself.
    static void Destroy(Object* object);
    static void DontDestroyOnLoad(Object* object);

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

protected:
    // Subclasses add what dying means for them (leaving frame lists, stopping routines).
    virtual void OnDestroyRequested() {}
    void MarkDead();

private:
    friend class World;
    uint32_t slot_;
    uint32_t generation_;
    bool alive_ = true;
};

// A handle to a scene thing. Compares equal to null once its target is destroyed.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object) { Set(object); }
    Object* GetObject() const { return ObjectTable::Lookup(index_, generation_); }
    void Set(const Object* object) {
        index_ = object ? object->slot() : 0;
        generation_ = object ? object->generation() : 0;
    }
    void Reset() { index_ = generation_ = 0; }
    // True when the handle was set to something, whether or not it still lives.
    bool IsAssigned() const { return index_ != 0; }

protected:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : RefBase(object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other.get()) {}

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* target = get();
        if (!target) throw MissingReferenceError("the object behind this handle has been destroyed or was never set");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // Checked downcast: null when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
};

// Alive and not null, the way game code tests optional references.
inline bool IsAlive(const Object* object) { return object && object->IsAlive(); }

}  // namespace engine
