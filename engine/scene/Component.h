#pragma once
// Components: the behaviour attached to scene objects, called by the frame loop at fixed moments.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Methods.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

// Declares a component (or asset) type's registered name.
#define ENGINE_TYPE(T)                                              \
public:                                                             \
    static constexpr const char* StaticTypeName() { return #T; }    \
    const char* TypeName() const override { return #T; }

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

protected:
    void OnDestroyRequested() override;

private:
    friend class GameObject;
    friend class TypeRegistry;
    friend class World;

    // Set by the typed ways of making a component, before it joins an object; one made any other way
    // keeps every hook.
    void SetFrameHooks(uint8_t hooks) { frameHooks_ = hooks; }

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool dispatched_ = false;       // OnEnable called and OnDisable not yet
    bool pendingStart_ = false;
    bool inFrameLists_ = false;     // started and dispatched: in the world's list of each hook it has
    uint8_t frameHooks_ = kAllFrameHooks;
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

template <class T>
constexpr uint8_t Component::FrameHooksOf() {
    return static_cast<uint8_t>((detail::InheritsFixedUpdate<T>() ? 0 : kFixedUpdate) |
                                (detail::InheritsUpdate<T>() ? 0 : kUpdate) |
                                (detail::InheritsLateUpdate<T>() ? 0 : kLateUpdate));
}

}  // namespace engine
