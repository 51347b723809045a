#pragma once
// Every scene object of the process, the lists the frame loop walks, and the rules of activation and
// destruction. One world per process; tests start each case from Reset().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

class World {
public:
    static World& Get();

    // Destroys everything at once (with OnDisable and OnDestroy) and starts empty.
    void Reset();

    GameObject* NewObject(const std::string& name, bool inScene);
    // Brings a detached tree into the scene and activates what is active in it.
    void Attach(GameObject* root);

    // Clone of `original` and its children with the references inside the copy pointing into the copy.
    // Named "<name>(Clone)"; activated unless it is inactive itself.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool inWorldSpace = false);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // The same clone, but outside the scene (for templates made from templates, and loaders).
    GameObject* CloneDetached(const GameObject& original);

    // Frame passes, called by the frame loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    void FlushDestroyed();

    // Every object in the scene, in creation order; roots only when asked.
    std::vector<GameObject*> SceneObjects(bool rootsOnly = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (auto& object : objects_) {
            if (!object || !object->inScene_ || !object->IsAlive()) continue;
            if (!includeInactive && !object->activeInHierarchy_) continue;
            for (T* c : object->GetComponents<T>())
                if (includeInactive || c->enabled()) found.push_back(c);
        }
        return found;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Calls `fn` for each component of `object` that gets frame hooks (enabled, on an active object).
    template <class F>
    void ForEachActiveComponent(GameObject& object, F&& fn);

    // Destroys every root that is not kept across loads; the caller flushes afterwards.
    void DestroySceneRoots();

    void KeepAcrossLoads(Object* object);
    // Parent links only, no activation: for trees still being built outside the scene.
    static void LinkParent(Transform& child, Transform* parent);
    // Components in the list of one frame hook (Component::kUpdate, ...), holes left by removals included.
    size_t FrameListSize(Component::FrameHook hook) const { return hookLists_[HookIndex(hook)].list.size(); }

    // Runs a hook with its errors caught and logged, so one failing component does not stop the frame.
    template <class F>
    static void Guard(Component& component, const char* hook, F&& call);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void RefreshActivation(GameObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component, bool stopRoutines);
    void AddToFrameList(Component& component);
    void RemoveFromFrameList(Component& component);
    void CompactFrameList(size_t hook);
    static constexpr size_t HookIndex(Component::FrameHook hook) {
        return hook == Component::kFixedUpdate ? 0 : hook == Component::kUpdate ? 1 : 2;
    }
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    void FreeObject(GameObject* object);
    void FreeComponent(Component* component);
    void CallDestroyHooks(Component& component);
    template <class Hook>
    void RunPass(size_t hook, Hook call, const char* name);

    // The started, dispatched components that override one frame hook, in the order they joined: every
    // pass runs in that order. Removal leaves a hole, filled in once no pass is walking.
    // Neighbours in a list made as the same type form a run, walked by that type's own loop; the runs
    // cover the list from front to back.
    // A run whose components lie side by side in memory, in list order, is walked as an array while
    // the list has no hole.
    struct Run {
        Component::FrameRun walk;  // null: hooks called as virtuals
        size_t end;                // where the next run begins
        bool beside;               // its components lie side by side
    };
    struct HookList {
        std::vector<Component*> list;
        std::vector<Run> runs;
        size_t holes = 0;
        void Append(Component* c, size_t hook);
        void ExtendRuns(size_t index, size_t hook);  // the runs, to take in the list's entry at `index`
    };
    static constexpr size_t kFrameHookCount = 3;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<size_t> freeStoreSlots_;
    HookList hookLists_[kFrameHookCount];
    int passDepth_ = 0;
    std::vector<Ref<Component>> pendingStarts_;
    // Storage kept between calls, so that activating and starting allocate nothing once warm.
    std::vector<Ref<Component>> spareStarts_;
    std::vector<GameObject*> spareActivated_, spareDeactivated_;
    // Marked dead this frame; only FlushDestroyed frees, so raw pointers are safe until then.
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
};

template <class F>
void World::ForEachActiveComponent(GameObject& object, F&& fn) {
    // Hooks may add or remove components: walk handles taken first. Most objects have a few components,
    // so they fit on the stack and the walk allocates nothing.
    constexpr size_t kInline = 16;
    Ref<Component> inlineReceivers[kInline];
    std::vector<Ref<Component>> moreReceivers;
    size_t count = 0;
    for (auto& c : object.components_) {
        if (!c->dispatched_ || !c->IsAlive()) continue;
        if (count < kInline) inlineReceivers[count] = c.get();
        else moreReceivers.emplace_back(c.get());
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        const Ref<Component>& ref = i < kInline ? inlineReceivers[i] : moreReceivers[i - kInline];
        if (Component* c = ref.get(); c && c->dispatched_) fn(*c);
    }
}

template <class F>
void World::Guard(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(component.TypeName()) + "." + hook + " on '" +
                            (component.gameObject() ? component.gameObject()->name : std::string("?")) + "': " + e.what());
    }
}

}  // namespace engine
