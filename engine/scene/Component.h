#pragma once
// Components: the behaviour attached to scene objects, called by the frame loop at fixed moments.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Object.h"
#include "engine/scene/TypeMemory.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

// Declares a component (or asset) type's registered name, and keeps its objects side by side.
#define ENGINE_TYPE(T)                                                                                  \
public:                                                                                                 \
    static constexpr const char* StaticTypeName() { return #T; }                                        \
    const char* TypeName() const override { return #T; }                                                \
    static void* operator new(std::size_t size) { return ::engine::TypeMemory<T>::Take(size); }          \
    static void operator delete(void* object, std::size_t size) noexcept { ::engine::TypeMemory<T>::Give(object, size); }

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const char* TypeName() const = 0;
    // Scene-set fields and operations callable by name; each type lists its own after its base's.
    virtual void Fields(FieldVisitor&) {}
    virtual void Methods(MethodTable&) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines belong to the component: deactivating or destroying its object stops them.
    // Starting one on an inactive object logs an error and starts nothing, as the engine does.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // A Transform cannot be disabled or removed on its own.
    virtual bool IsTransform() const { return false; }

    // The per-frame hooks a type overrides; the frame passes only visit components that have theirs.
    enum FrameHook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameHooks = 7 };
    template <class T>
    static constexpr uint8_t FrameHooksOf();
    uint8_t frameHooks() const { return frameHooks_; }
    // Walks [i, end) of a frame hook's list, calling the hook of each component still there; a hook that
    // throws leaves i on its component. One per type and hook: the hook is then a direct call the
    // compiler can inline, and a run of components of one type costs what a loop over them would.
    // With `holes` (the list's count of holes), the components of [i, end) lie side by side in memory
    // in list order, none missing: the walk steps from one to the next by address, as over an array,
    // and reads the list only once a hook has taken a component out of it (the count moved).
    using FrameRun = void (*)(const std::vector<Component*>& list, size_t& i, size_t end, const size_t* holes);
    struct FrameType {
        FrameRun runs[3];  // by hook index (fixed, update, late)
        size_t size;       // of the type's objects
    };
    // Null for a hook the component's type does not make public: the pass then calls it as a virtual.
    FrameRun frameRun(size_t hookIndex) const { return frameType_ ? frameType_->runs[hookIndex] : nullptr; }
    // Made as the same type as `before` and placed right after it in memory.
    bool LiesRightAfter(const Component& before) const {
        return frameType_ && frameType_ == before.frameType_ &&
               reinterpret_cast<const unsigned char*>(this) - reinterpret_cast<const unsigned char*>(&before) ==
                   static_cast<std::ptrdiff_t>(frameType_->size);
    }

protected:
    void OnDestroyRequested() override;

private:
    friend class GameObject;
    friend class TypeRegistry;
    friend class World;

    // Set by the typed ways of making a component, before it joins an object; one made any other way
    // keeps every hook, called as virtuals.
    template <class T>
    void SetFrameType();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool dispatched_ = false;       // OnEnable called and OnDisable not yet
    bool pendingStart_ = false;
    bool inFrameLists_ = false;     // started and dispatched: in the world's list of each hook it has
    uint8_t frameHooks_ = kAllFrameHooks;
    const FrameType* frameType_ = nullptr;  // set with the exact type
    int hookSlots_[3] = {-1, -1, -1};  // slot in the world's list of each frame hook
};

namespace detail {
// A hook counts as overridden unless `&T::Hook` still names Component's own (an inaccessible or
// ambiguous name counts as overridden, which only costs a visit).
#define ENGINE_INHERITS_HOOK(Hook)                                                              \
    template <class T>                                                                         \
    constexpr bool Inherits##Hook() {                                                          \
        if constexpr (requires { &T::Hook; })                                                  \
            return std::is_same_v<decltype(&T::Hook), void (Component::*)()>;                 \
        else                                                                                   \
            return false;                                                                      \
    }
ENGINE_INHERITS_HOOK(FixedUpdate)
ENGINE_INHERITS_HOOK(Update)
ENGINE_INHERITS_HOOK(LateUpdate)
#undef ENGINE_INHERITS_HOOK
}  // namespace detail

namespace detail {
// The object of T right after `t` in its type's storage.
template <class T>
T* NextBeside(T* t) {
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(t) + sizeof(T)));
}

// Where the code of a small hot loop falls matters: one that straddles a 64-byte boundary can run
// markedly slower than the same loop inside one. The walks below start on such a boundary, so that
// their speed does not depend on the code laid out before them.
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define ENGINE_WALK_ALIGNED [[gnu::aligned(64)]]
#else
#define ENGINE_WALK_ALIGNED
#endif

// T's loops over runs of its components, one for each hook (only those T has are ever made). The call
// is qualified, so it is not virtual: only components made as exactly T get these.
#define ENGINE_FRAME_WALK(Hook)                                                                   \
    ENGINE_WALK_ALIGNED static void Hook(const std::vector<Component*>& list, size_t& i, size_t end, \
                                         const size_t* holes) {                                   \
        size_t k = i; /* in a register while the hooks run; i is told where a hook threw */       \
        try {                                                                                    \
            if (holes && k < end) {                                                              \
                const size_t before = *holes;                                                    \
                for (T* t = static_cast<T*>(list[k]);; t = NextBeside(t)) {                      \
                    t->T::Hook();                                                                \
                    if (++k == end || *holes != before) break;                                   \
                }                                                                                \
            }                                                                                    \
            for (; k < end; ++k)                                                                 \
                if (Component* c = list[k]) static_cast<T*>(c)->T::Hook();                       \
        } catch (...) {                                                                          \
            i = k;                                                                               \
            throw;                                                                               \
        }                                                                                        \
        i = k;                                                                                   \
    }
template <class T>
struct FrameWalks {
    ENGINE_FRAME_WALK(FixedUpdate)
    ENGINE_FRAME_WALK(Update)
    ENGINE_FRAME_WALK(LateUpdate)
};
#undef ENGINE_FRAME_WALK
#undef ENGINE_WALK_ALIGNED

// T's walk of each hook, or null where T's hook cannot be named from here.
#define ENGINE_FRAME_RUN(Hook)                                                                      \
    template <class T>                                                                             \
    constexpr Component::FrameRun Hook##Run() {                                                    \
        if constexpr (requires(T& t) { t.T::Hook(); static_cast<T*>(static_cast<Component*>(&t)); }) \
            return &FrameWalks<T>::Hook;                                                           \
        else                                                                                       \
            return nullptr;                                                                        \
    }
ENGINE_FRAME_RUN(FixedUpdate)
ENGINE_FRAME_RUN(Update)
ENGINE_FRAME_RUN(LateUpdate)
#undef ENGINE_FRAME_RUN

template <class T>
struct FrameTypeOf {
    static constexpr Component::FrameType type = {{FixedUpdateRun<T>(), UpdateRun<T>(), LateUpdateRun<T>()}, sizeof(T)};
};
}  // namespace detail

template <class T>
void Component::SetFrameType() {
    frameHooks_ = FrameHooksOf<T>();
    frameType_ = &detail::FrameTypeOf<T>::type;
}

template <class T>
constexpr uint8_t Component::FrameHooksOf() {
    return static_cast<uint8_t>((detail::InheritsFixedUpdate<T>() ? 0 : kFixedUpdate) |
                                (detail::InheritsUpdate<T>() ? 0 : kUpdate) |
                                (detail::InheritsLateUpdate<T>() ? 0 : kLateUpdate));
}

}  // namespace engine
