#pragma once
// Components: the behaviour attached to scene objects, called by the frame loop at fixed moments.
#include <cstdint>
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
    using FrameRun = void (*)(const std::vector<Component*>& list, size_t& i, size_t end);
    // Null for a hook the component's type does not make public: the pass then calls it as a virtual.
    FrameRun frameRun(size_t hookIndex) const { return frameRuns_ ? frameRuns_[hookIndex] : nullptr; }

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
    const FrameRun* frameRuns_ = nullptr;  // by hook index (fixed, update, late); set with the exact type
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
// T's loop over a run of its components for each hook, or null where T's hook cannot be named from
// here. The call is qualified, so it is not virtual: only components made as exactly T get these.
#define ENGINE_FRAME_RUN(Hook)                                                                      \
    template <class T>                                                                             \
    constexpr Component::FrameRun Hook##Run() {                                                    \
        if constexpr (requires(T& t) { t.T::Hook(); static_cast<T*>(static_cast<Component*>(&t)); }) \
            return [](const std::vector<Component*>& list, size_t& i, size_t end) {                \
                size_t k = i; /* in a register while the hooks run; i is told where a hook threw */ \
                try {                                                                              \
                    for (; k < end; ++k)                                                           \
                        if (Component* c = list[k]) static_cast<T*>(c)->T::Hook();                 \
                } catch (...) {                                                                    \
                    i = k;                                                                         \
                    throw;                                                                         \
                }                                                                                  \
                i = k;                                                                             \
            };                                                                                     \
        else                                                                                       \
            return nullptr;                                                                        \
    }
ENGINE_FRAME_RUN(FixedUpdate)
ENGINE_FRAME_RUN(Update)
ENGINE_FRAME_RUN(LateUpdate)
#undef ENGINE_FRAME_RUN

template <class T>
struct FrameRunsOf {
    static constexpr Component::FrameRun runs[3] = {FixedUpdateRun<T>(), UpdateRun<T>(), LateUpdateRun<T>()};
};
}  // namespace detail

template <class T>
void Component::SetFrameType() {
    frameHooks_ = FrameHooksOf<T>();
    frameRuns_ = detail::FrameRunsOf<T>::runs;
}

template <class T>
constexpr uint8_t Component::FrameHooksOf() {
    return static_cast<uint8_t>((detail::InheritsFixedUpdate<T>() ? 0 : kFixedUpdate) |
                                (detail::InheritsUpdate<T>() ? 0 : kUpdate) |
                                (detail::InheritsLateUpdate<T>() ? 0 : kLateUpdate));
}

}  // namespace engine
