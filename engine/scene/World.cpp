/*
 * Owns the game objects and drives their components from activation through Start and the frame
 * passes to destruction, and also copies object trees. Activation calls Awake and OnEnable and
 * queues Start; RunStarts then puts started components into one list per frame hook, which RunPass
 * walks. Destroying only marks and queues: FlushDestroyed later calls the last hooks and frees the
 * memory. Hooks may change the world while it is being walked, so the code walks by index, leaves
 * holes in the frame lists and checks state again after hooks that can change it.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

namespace {
// Parents come before their children in out. CloneDetached needs this order to find a parent's
// copy, and FreeObject walks it backwards to free children first.
void CollectTree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void World::Reset() {
    // Only roots are destroyed here, since each takes its tree along. Flushing before the lists
    // are cleared lets OnDisable and OnDestroy run while the objects still exist.
    for (auto& object : objects_)
        if (object && object->IsAlive() && !object->transform()->parent()) Object::Destroy(object.get());
    FlushDestroyed();
    objects_.clear();
    for (HookList& hookList : hookLists_) hookList = {};
    pendingStarts_.clear();
    destroyedObjects_.clear();
    destroyedComponents_.clear();
}

GameObject* World::NewObject(const std::string& name, bool inScene) {
    std::unique_ptr<GameObject> object(new GameObject(name));
    GameObject* raw = object.get();
    raw->inScene_ = inScene;
    raw->activeInHierarchy_ = inScene && raw->activeSelf_;
    // The index of the owning pointer in objects_, by which FreeObject finds it without a search;
    // FlushDestroyed renumbers it when it closes gaps.
    raw->storeIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    return raw;
}

void World::Attach(GameObject* root) {
    if (!root || !root->IsAlive()) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The whole tree is marked before activation is refreshed, because an object outside the scene
    // never counts as active.
    for (GameObject* object : tree) object->inScene_ = true;
    RefreshActivation(*root);
}

// ---- activation ----

void World::RefreshActivation(GameObject& object) {
    // The lists' storage is kept for the next call (a call from inside a hook makes its own).
    std::vector<GameObject*> activated = std::move(spareActivated_);
    std::vector<GameObject*> deactivated = std::move(spareDeactivated_);
    activated.clear();
    deactivated.clear();
    Transform* parent = object.transform()->parent();
    if (parent) {
        // A detached tree that joins a scene parent joins the scene.
        if (parent->gameObject()->inScene_ && !object.inScene_) {
            std::vector<GameObject*> tree;
            CollectTree(&object, tree);
            for (GameObject* o : tree) o->inScene_ = true;
        }
    }
    // An object without a parent is treated as if everything above it were active.
    const bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;

    // Updates the flags of the whole tree before a hook runs, so hooks see the final state of it.
    // The walk stops at an object whose flag does not change, as nothing below it can change
    // either: when a parent is switched on, a child with activeSelf_ false stays inactive and its
    // subtree is skipped.
    auto walk = [&](auto&& self, GameObject* o, bool aboveActive) -> void {
        const bool now = o->IsAlive() && o->inScene_ && o->activeSelf_ && aboveActive;
        if (now == o->activeInHierarchy_) return;
        o->activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(o);
        for (Transform* child : o->transform()->children()) self(self, child->gameObject(), now);
    };
    walk(walk, &object, parentActive);

    for (GameObject* o : deactivated)
        for (size_t i = 0; i < o->components_.size(); ++i) DeactivateComponent(*o->components_[i], true);
    // Components are read by index because a hook may add one and move the vector. The loop ends
    // early if a hook deactivates the object again.
    for (GameObject* o : activated)
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i)
            ActivateComponent(*o->components_[i]);
    spareActivated_ = std::move(activated);
    spareDeactivated_ = std::move(deactivated);
}

// Awake runs once, on the first activation of the object, even if the component itself is
// disabled. OnEnable needs the component to be enabled as well, and dispatched_ remembers that it
// is owed an OnDisable.
void World::ActivateComponent(Component& c) {
    if (!c.IsAlive() || c.IsTransform()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed, disabled or deactivated the component, or a nested call may
    // already have dispatched it, so everything is checked again.
    if (!c.IsAlive() || !c.gameObject_->activeInHierarchy_ || !c.enabled_ || c.dispatched_) return;
    c.dispatched_ = true;
    // Frame passes only see started components, so they need no check of their own.
    if (c.started_) AddToFrameList(c);
    else if (!c.pendingStart_) {
        // Keeps a component that is switched off and on again before its Start from being queued
        // twice.
        c.pendingStart_ = true;
        pendingStarts_.emplace_back(&c);
    }
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::DeactivateComponent(Component& c, bool stopRoutines) {
    if (c.dispatched_) {
        c.dispatched_ = false;
        // Taken out of the frame lists before the hook, so OnDisable runs on a component that no
        // pass will call.
        RemoveFromFrameList(c);
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (stopRoutines) RoutineScheduler::Main().StopAll(&c);
}

// ---- frame list ----

void World::AddToFrameList(Component& c) {
    c.inFrameLists_ = true;
    for (size_t hook = 0; hook < kFrameHookCount; ++hook) {
        if (!(c.frameHooks_ & (1u << hook))) continue;
        HookList& hookList = hookLists_[hook];
        // The component remembers its position in each list it joins, so that it can be removed
        // without a search.
        c.hookSlots_[hook] = static_cast<int>(hookList.list.size());
        hookList.Append(&c, hook);
    }
}

void World::HookList::Append(Component* c, size_t hook) {
    list.push_back(c);
    ExtendRuns(list.size() - 1, hook);
}

// Runs split the list into consecutive stretches that share one walk function, each storing its
// exclusive end. Say A and B lie side by side and C and D are scattered: A and B form a run ending
// at 2, C starts a new one ending at 3, and D joins C because that run has one member, which ends
// at 4 and is no longer marked beside.
void World::HookList::ExtendRuns(size_t index, size_t hook) {
    const Component& c = *list[index];
    const Component::FrameRun walk = c.frameRun(hook);
    if (!runs.empty() && runs.back().walk == walk) {
        Run& run = runs.back();
        const size_t start = runs.size() > 1 ? runs[runs.size() - 2].end : 0;
        const Component* before = list[index - 1];
        const bool next = before && c.LiesRightAfter(*before);
        // A run side by side that meets a component placed elsewhere (in the type's next block, say)
        // ends there and a new one begins, unless it is a run of one: scattered components then make
        // one plain run rather than a run each.
        if (!run.beside || next || run.end - start < 2) {
            run.beside = run.beside && next;
            ++run.end;
            return;
        }
    }
    runs.push_back({walk, runs.empty() ? 1 : runs.back().end + 1, walk != nullptr});
}

void World::RemoveFromFrameList(Component& c) {
    if (!c.inFrameLists_) return;
    c.inFrameLists_ = false;
    for (size_t hook = 0; hook < kFrameHookCount; ++hook) {
        int& slot = c.hookSlots_[hook];
        if (slot < 0) continue;
        HookList& hookList = hookLists_[hook];
        // The place is emptied rather than erased, so the indices of other components and the ends
        // of runs stay right during a pass. Outside a pass the list is compacted once more than a
        // quarter is holes: 4 holes in 15 places are enough, 4 in 16 are not.
        hookList.list[static_cast<size_t>(slot)] = nullptr;
        slot = -1;
        ++hookList.holes;
        if (passDepth_ == 0 && hookList.holes * 4 > hookList.list.size()) CompactFrameList(hook);
    }
}

void World::CompactFrameList(size_t hook) {
    HookList& hookList = hookLists_[hook];
    if (passDepth_ > 0 || hookList.holes == 0) return;
    std::erase(hookList.list, nullptr);
    hookList.runs.clear();
    for (size_t i = 0; i < hookList.list.size(); ++i) {
        // Erasing the holes shifted the later components, so their stored positions and the runs
        // are rebuilt together, in the same order as before.
        hookList.list[i]->hookSlots_[hook] = static_cast<int>(i);
        hookList.ExtendRuns(i, hook);
    }
    hookList.holes = 0;
}

// Calls one hook on each component that was in its list when the pass began. A raised passDepth_
// holds off compaction, including from passes started inside a hook, so the index i keeps its
// meaning.
template <class Hook>
void World::RunPass(size_t hook, Hook call, const char* name) {
    CompactFrameList(hook);  // so that runs side by side can be walked as arrays (not within a pass)
    ++passDepth_;
    // Components enabled during the pass join at the end (a run may grow, or new ones start) and wait
    // for the next pass; the list and its runs are read by index, as both may move meanwhile.
    const HookList& hookList = hookLists_[hook];
    const size_t count = hookList.list.size();
    size_t i = 0, r = 0;
    // The guard sits outside the hot loop: after a failing hook the walk resumes at the next component.
    while (i < count) {
        try {
            for (; i < count; ++r) {
                // A copy, since the runs may move during a hook. Its end is capped at count
                // because the last run may have grown in this pass. The walk function advances i
                // itself, which is how the catch block knows the component that threw.
                const Run run = hookList.runs[r];
                const size_t end = std::min(run.end, count);
                // Side by side only while no hook has taken a component out of the list this pass.
                if (run.walk) run.walk(hookList.list, i, end, run.beside && hookList.holes == 0 ? &hookList.holes : nullptr);
                else
                    for (; i < end; ++i)
                        if (Component* c = hookList.list[i]) call(*c);
            }
        } catch (...) {
            // Rethrows the current exception inside Guard, so that it is handled like a failure of
            // any other guarded hook.
            if (Component* c = hookList.list[i]) Guard(*c, name, [] { throw; });
            // Steps past the failed component, and on to the next run if it was the last of its
            // own. In a run ending at 5, a failure at 2 resumes at 3 in the same run; a failure at
            // 4 resumes at 5 in the next.
            if (++i >= hookList.runs[r].end) ++r;
        }
    }
    --passDepth_;
    // A hook may have removed components from any of the lists, not just the one walked.
    for (size_t each = 0; each < kFrameHookCount; ++each) CompactFrameList(each);
}

void World::RunStarts() {
    // Repeats until nothing is pending, so components enabled by a Start get their own Start in
    // the same call.
    while (!pendingStarts_.empty()) {
        // The batch swaps storage with the pending list, so both keep theirs from frame to frame.
        std::vector<Ref<Component>> batch = std::move(spareStarts_);
        batch.clear();
        batch.swap(pendingStarts_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            // The handle reads as null if the component was destroyed while it waited.
            if (!c) continue;
            c->pendingStart_ = false;
            // A component disabled while waiting is dropped here; with pendingStart_ cleared,
            // enabling it later queues it again.
            if (c->started_ || !c->dispatched_) continue;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
            // Start may have destroyed or disabled its component. If it was disabled and enabled
            // again, ActivateComponent has already added it, and a second entry would call its
            // hooks twice.
            if (c->IsAlive() && c->dispatched_ && !c->inFrameLists_) AddToFrameList(*c);
        }
        batch.clear();
        spareStarts_ = std::move(batch);
    }
}

// Lambdas rather than member pointers: the hook is then a plain virtual call the compiler can see.
void World::RunFixedUpdate() {
    RunPass(HookIndex(Component::kFixedUpdate), [](Component& c) { c.FixedUpdate(); }, "FixedUpdate");
}
void World::RunUpdate() { RunPass(HookIndex(Component::kUpdate), [](Component& c) { c.Update(); }, "Update"); }
void World::RunLateUpdate() {
    RunPass(HookIndex(Component::kLateUpdate), [](Component& c) { c.LateUpdate(); }, "LateUpdate");
}

void World::BroadcastApplicationPause(bool paused) {
    // The list is a snapshot, so objects created by a hook are not visited.
    for (GameObject* object : SceneObjects())
        ForEachActiveComponent(*object, [&](Component& c) {
            Guard(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        });
}

void World::BroadcastApplicationQuit() {
    for (GameObject* object : SceneObjects())
        ForEachActiveComponent(*object, [&](Component& c) { Guard(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

// ---- destruction ----

void World::QueueDestroy(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(&root, tree);
    for (GameObject* object : tree) {
        if (!object->IsAlive()) continue;
        for (auto& c : object->components_) {
            if (!c->IsAlive()) continue;
            // The component is dead from here on, but dispatched_ stays set so that
            // CallDestroyHooks still sends the OnDisable it is owed.
            c->MarkDead();
            RemoveFromFrameList(*c);
            RoutineScheduler::Main().StopAll(c.get());
        }
        object->MarkDead();
    }
    // Only the root is queued; the flush collects its tree again.
    destroyedObjects_.push_back(&root);
}

void World::QueueDestroy(Component& c) {
    c.MarkDead();
    RemoveFromFrameList(c);
    RoutineScheduler::Main().StopAll(&c);
    destroyedComponents_.push_back(&c);
}

void World::CallDestroyHooks(Component& c) {
    if (c.dispatched_) {
        c.dispatched_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // A component that never had its Awake gets no OnDestroy either.
    if (c.awoken_ && !c.IsTransform()) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Routines were already stopped when the destruction was queued; this stops those started
    // since then, the hooks above included.
    RoutineScheduler::Main().StopAll(&c);
}

void World::FreeComponent(Component* c) {
    GameObject* owner = c->gameObject_;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::FreeObject(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Detaches the root from a parent that may live on and would otherwise keep a dangling child
    // pointer.
    root->transform()->Unlink();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* object = *it;
        object->activeInHierarchy_ = false;
        // Leaves a null in objects_, so the stored indices of the other objects hold until
        // FlushDestroyed closes the gaps.
        objects_[object->storeIndex_].reset();
    }
}

void World::FlushDestroyed() {
    bool freed = false;
    // Destroy hooks may queue further objects or components, so this goes on until both queues are
    // empty. Each round moves the queues out first, which keeps those additions apart from the
    // ones being handled.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        auto components = std::move(destroyedComponents_);
        destroyedComponents_.clear();
        // All hooks of the batch run before the first of its components is freed, so they can
        // still reach one another. Single components go before whole trees and are gone from their
        // owners when those are walked.
        for (Component* c : components) CallDestroyHooks(*c);
        for (Component* c : components) FreeComponent(c);

        auto roots = std::move(destroyedObjects_);
        destroyedObjects_.clear();
        for (GameObject* root : roots) {
            std::vector<GameObject*> tree;
            CollectTree(root, tree);
            for (GameObject* object : tree)
                for (size_t i = 0; i < object->components_.size(); ++i) CallDestroyHooks(*object->components_[i]);
        }
        for (GameObject* root : roots) FreeObject(root);
        freed = true;
    }
    if (freed) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->storeIndex_ = i;
    }
}

void World::DestroySceneRoots() {
    for (GameObject* root : SceneObjects(true))
        if (!root->keepAcrossLoads_) Object::Destroy(root);
}

void World::KeepAcrossLoads(Object* target) {
    GameObject* object = dynamic_cast<GameObject*>(target);
    if (!object)
        if (auto* component = dynamic_cast<Component*>(target)) object = component->gameObject();
    if (!object) return;
    // The flag goes on the root because DestroySceneRoots looks at nothing else.
    GameObject* root = object->transform()->root()->gameObject();
    if (root != object)
        Debug::LogWarning("'" + object->name + "' is not a root object; it is kept across loads through its root '" +
                          root->name + "'.");
    root->keepAcrossLoads_ = true;
}

std::vector<GameObject*> World::SceneObjects(bool rootsOnly) const {
    std::vector<GameObject*> found;
    // Empty entries are left by objects freed earlier in a flush that is still running.
    for (auto& object : objects_)
        if (object && object->inScene_ && object->IsAlive() && (!rootsOnly || !object->transform()->parent()))
            found.push_back(object.get());
    return found;
}

// ---- cloning ----

namespace {
// References inside the copied tree point into the copy; everything else stays as it was.
class CloneRefCodec final : public RefCodec {
public:
    explicit CloneRefCodec(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
    nlohmann::json Write(Object* target) override {
        if (!target) return nullptr;
        return nlohmann::json::array({target->slot(), target->generation()});
    }
    Object* Read(const nlohmann::json& value, const RefField&, const std::string&) override {
        // An original outside the copied tree is not in the map and is returned as it is; a
        // destroyed one looks up as null and stays null.
        Object* original = ObjectTable::Lookup(value[0].get<uint32_t>(), value[1].get<uint32_t>());
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }

private:
    const std::unordered_map<const Object*, Object*>& map_;
};
}  // namespace

// Works in two steps: first every object and component gets an empty counterpart, then the fields
// are copied. References between parts of the tree can so be redirected whichever way they point.
// The result is outside the scene, and no Awake runs until it is attached.
GameObject* World::CloneDetached(const GameObject& original) {
    std::vector<GameObject*> sources;
    CollectTree(const_cast<GameObject*>(&original), sources);
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject* cloneRoot = nullptr;

    for (GameObject* source : sources) {
        GameObject* copy = NewObject(source->name, false);
        copy->layer = source->layer;
        copy->tag = source->tag;
        copy->activeSelf_ = source->activeSelf_;
        copy->activeInHierarchy_ = false;
        map[source] = copy;
        map[source->transform()] = copy->transform();
        pairs.emplace_back(source->transform(), copy->transform());
        if (source == &original) {
            cloneRoot = copy;
        } else {
            // The parent was copied earlier in this loop, so its entry in the map exists.
            LinkParent(*copy->transform(), static_cast<Transform*>(map[source->transform()->parent()]));
        }
        for (auto& c : source->components_) {
            // The new object already has its own transform, whose fields are copied through pairs.
            if (c->IsTransform() || !c->IsAlive()) continue;
            std::unique_ptr<Component> clone = TypeRegistry::Get().CreateComponent(c->TypeName());
            if (!clone) {
                Debug::LogError(std::string("cannot copy component ") + c->TypeName() + " of '" + source->name +
                                "': the type is not registered");
                continue;
            }
            clone->enabled_ = c->enabled_;
            clone->gameObject_ = copy;
            map[c.get()] = clone.get();
            pairs.emplace_back(c.get(), clone.get());
            copy->components_.push_back(std::move(clone));
        }
    }

    CloneRefCodec codec(map);
    for (auto& [source, copy] : pairs) {
        // A component whose fields cannot be copied is logged and stays in the clone; the
        // remaining ones are still copied.
        try {
            nlohmann::json fields = WriteFields(*source, codec);
            ReadFields(*copy, fields, codec);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("copying ") + source->TypeName() + " of '" + source->gameObject()->name +
                            "' failed: " + e.what());
        }
    }
    return cloneRoot;
}

// Keeps the local values, so the world placement follows the new parent. Touch gives the child a
// new stamp, by which caches of world values notice the move. Activation is not refreshed here.
void World::LinkParent(Transform& child, Transform* parent) {
    child.Unlink();
    child.parent_ = parent;
    child.Touch();
    if (parent) parent->children_.push_back(&child);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool inWorldSpace) {
    const Vector3 worldPosition = original.transform()->position();
    const Quaternion worldRotation = original.transform()->rotation();
    GameObject* clone = CloneDetached(original);
    clone->name = original.name + "(Clone)";
    // Placed before it joins the scene, so its Awake already sees where it is.
    if (parent) LinkParent(*clone->transform(), parent);
    // The copied local values are relative to the original's parent. Without rotation or scale,
    // take a local x of 1 under a parent at 5, cloned under one at 10: in world space the clone
    // stays at 6, otherwise it keeps its local 1 and ends up at 11.
    if (!parent || inWorldSpace) clone->transform()->SetPositionAndRotation(worldPosition, worldRotation);
    Attach(clone);
    return clone;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    GameObject* clone = CloneDetached(original);
    clone->name = original.name + "(Clone)";
    if (parent) LinkParent(*clone->transform(), parent);
    // Position and rotation are world values, so they are set after linking and the local ones are
    // worked out against the new parent.
    clone->transform()->SetPositionAndRotation(position, rotation);
    Attach(clone);
    return clone;
}

}  // namespace engine
