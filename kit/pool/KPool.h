#pragma once
// A process-wide pool of scene-object instances made from templates, addressed by the template's name.
// A KPool component lists groups of templates with a policy each; when it starts it makes one pool per
// template and creates the policy's `prewarm` instances over frames, at most about 1/90 s of real time
// per frame. Instances are handed out and back through static calls:
//
//   GameObject* coin = KPool::Get("Coin", hud->transform());
//   auto* patient = KPool::Get<Patient>("Patient");
//   KPool::Return(coin);
//
// A component of the instance implementing IKPoolHandler hears OnCreate (made by the pool), OnGet and
// OnReturn. Its OnDestroy is the engine's own destroy hook: a handler that is a component and overrides
// OnDestroy hears it when the instance is destroyed, so the pool does not call it a second time.
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "kit/update/TypeName.h"

namespace kit {

struct KPoolPolicy {
    bool autoActive = true;   // activate on take; deactivate on return and after prewarm creation
    bool autoParent = true;   // under the caller's transform on take; under `parent` when idle
    engine::Ref<engine::Transform> parent;  // where idle instances live; also the parent at creation
    int prewarm = 0;          // instances to create ahead of use

    void Fields(engine::FieldVisitor& v) {
        v("autoActive", autoActive);
        v("autoParent", autoParent);
        v("parent", parent);
        v("prewarm", prewarm);
    }
};

class IKPoolHandler {
public:
    virtual ~IKPoolHandler() = default;
    virtual void OnGet() {}
    virtual void OnReturn() {}
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
};

// One group of templates sharing one policy object (a copy of the group gets a copy of the policy).
struct KPoolTemplate {
    std::shared_ptr<KPoolPolicy> policy = std::make_shared<KPoolPolicy>();
    std::vector<engine::Ref<engine::GameObject>> templates;

    KPoolTemplate() = default;
    KPoolTemplate(const KPoolTemplate& other)
        : policy(std::make_shared<KPoolPolicy>(*other.policy)), templates(other.templates) {}
    KPoolTemplate& operator=(const KPoolTemplate& other) {
        if (this != &other) {
            policy = std::make_shared<KPoolPolicy>(*other.policy);
            templates = other.templates;
        }
        return *this;
    }
    KPoolTemplate(KPoolTemplate&&) noexcept = default;
    KPoolTemplate& operator=(KPoolTemplate&&) noexcept = default;

    // Creates / destroys the pools of this group's templates (a pool of the same name made by another
    // group is left alone).
    void Init();
    void Destroy();

    void Fields(engine::FieldVisitor& v) {
        v("policy", *policy);
        v("templates", templates);
    }
};

class KPool final : public engine::Component {
    ENGINE_TYPE(KPool)
public:
    static constexpr float PREWARM_TIME_SLICE = 0.011111111f;

    class TemplateInst {
    public:
        std::string poolId;
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Component> handler;  // the instance's IKPoolHandler component, if any
        engine::Ref<engine::Component> cache;    // the last component looked up through GetComponent

        IKPoolHandler* Handler() const;
        // Cached look-up; asking for another type than the cached one works but logs that it misses the cache.
        template <class T>
        T* GetComponent();
        void Destroy();
    };

    class TemplatePool {
    public:
        std::string poolId;
        engine::Ref<engine::GameObject> templateObject;
        std::shared_ptr<KPoolPolicy> policy;
        std::deque<std::shared_ptr<TemplateInst>> queue;  // idle instances, longest idle first
        int instCount = 0;

        // A new idle instance at the end of the queue; null (with a warning) when the template is gone.
        std::shared_ptr<TemplateInst> Instantiate(bool applyPolicy);
        std::shared_ptr<TemplateInst> Take(engine::Transform* newParent);
        void Return(const std::shared_ptr<TemplateInst>& inst);
        // Destroys every idle instance, oldest first.
        void Empty();
    };

    std::vector<KPoolTemplate> templatePool;

    // An instance of the pool, or null when there is no pool of that id.
    static engine::GameObject* Get(const std::string& poolId, engine::Transform* parent = nullptr);
    template <class T>
    static T* Get(const std::string& poolId, engine::Transform* parent = nullptr) {
        std::shared_ptr<TemplateInst> inst = TakeInst(poolId, parent);
        return inst ? inst->GetComponent<T>() : nullptr;
    }
    // True when the object was a taken instance and went back to its pool.
    static bool Return(engine::GameObject* go);
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static bool Return(T* component) {
        return component ? Return(component->gameObject()) : false;
    }
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    static void Return(const std::vector<T*>& components) {
        for (T* component : components)
            if (component) Return(component->gameObject());
    }

    static bool HasPool(const std::string& poolId);
    static TemplatePool* FindPool(const std::string& poolId);
    static std::size_t TakenCount();
    static bool IsPrewarming();

    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("templatePool", templatePool);
    }

private:
    friend struct KPoolTemplate;
    static void CreateTemplatePool(const engine::Ref<engine::GameObject>& templateObject,
                                   const std::shared_ptr<KPoolPolicy>& policy);
    static void DestroyTemplatePool(const std::string& poolId, const KPoolPolicy* owner);
    static std::vector<std::string> PoolsOf(const KPoolPolicy* policy);
    static std::shared_ptr<TemplateInst> TakeInst(const std::string& poolId, engine::Transform* parent);
    static void Prewarm();
};

// The name a type is known by in messages: its registered component name, else its C++ name.
template <class T>
std::string PoolTypeName() {
    if constexpr (requires { T::StaticTypeName(); }) {
        return T::StaticTypeName();
    } else {
        return TypeNameOf<T>();
    }
}

template <class T>
T* KPool::TemplateInst::GetComponent() {
    engine::GameObject* object = go.get();
    if (!object) return nullptr;
    engine::Component* cached = cache.get();
    if (!cached) {
        T* found = object->GetComponent<T>();
        cache = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(found));
        return found;
    }
    if (T* typed = dynamic_cast<T*>(cached)) return typed;
    engine::Debug::LogWarning(engine::Format("GetComponent with different types will not have cache benefit {0} | {1}",
                                             PoolTypeName<T>(), cached->TypeName()));
    return object->GetComponent<T>();
}

}  // namespace kit
