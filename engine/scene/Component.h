#pragma once
// Components: the behaviour attached to scene objects, called by the frame loop at fixed moments.
#include <string>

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

protected:
    void OnDestroyRequested() override;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool dispatched_ = false;       // OnEnable called and OnDisable not yet
    bool pendingStart_ = false;
    int frameIndex_ = -1;           // slot in the world's frame list
};

}  // namespace engine
