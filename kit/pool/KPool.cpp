/*
 * Makes scene-object instances from templates and reuses them, with one TemplatePool per template
 * name in a process-wide State. An instance is idle in its pool's queue or taken in useMap: Get
 * moves it from the front of the queue to the map, making one when the queue is empty, and Return
 * moves it to the back of the queue. A KPool component's Start creates the pools of its groups,
 * Prewarm fills them over frames, and OnDestroy takes down those pools with their idle and taken
 * instances.
 */
#include "kit/pool/KPool.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/scene/World.h"
#include "kit/update/Guard.h"
#include "kit/update/KUpdate.h"

namespace kit {

namespace {

struct State {
    std::unordered_map<std::string, std::shared_ptr<KPool::TemplatePool>> poolMap;
    // Taken instances by object handle (slot and generation), so a new object at a freed address is not
    // taken for an old instance.
    std::unordered_map<std::uint64_t, std::shared_ptr<KPool::TemplateInst>> useMap;
    std::deque<std::shared_ptr<KPool::TemplatePool>> prewarmQueue;
};

// Made on first use and never deleted, so components destroyed late in shutdown still find the
// pools, whatever order statics are destroyed in.
State& S() {
    static State* state = new State();
    return *state;
}

// Slot in the high half, generation below it: slot 3 with generation 2 gives 0x300000002, and
// generation 3 of that slot is another key.
std::uint64_t KeyOf(const engine::Object& object) {
    return (std::uint64_t{object.slot()} << 32) | object.generation();
}


// Handlers are the caller's code: their errors are logged and the pool goes on.
void CallHandler(const KPool::TemplateInst& inst, void (IKPoolHandler::*hook)(), const char* name) {
    IKPoolHandler* handler = inst.Handler();
    if (!handler) return;
    if (auto error = TryRun([&] { (handler->*hook)(); }))
        engine::Debug::LogException("KPool " + inst.poolId + ": " + name + " failed: " + *error);
}

// A steady clock, so a change of the system time cannot stretch or cut short a prewarm slice; only
// the difference between two readings means anything.
double RealSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

// ---- TemplateInst ----

IKPoolHandler* KPool::TemplateInst::Handler() const {
    engine::Component* component = handler.get();
    return component ? dynamic_cast<IKPoolHandler*>(component) : nullptr;
}

void KPool::TemplateInst::Destroy() {
    if (engine::GameObject* object = go.get()) engine::Object::Destroy(object);
}

// ---- TemplatePool ----

std::shared_ptr<KPool::TemplateInst> KPool::TemplatePool::Instantiate(bool applyPolicy) {
    engine::GameObject* original = templateObject.get();
    if (!original) {
        engine::Debug::LogWarning("Template of pool " + poolId + " is missing: no instance made!");
        return nullptr;
    }
    // Counts instances made and is not lowered when one is taken or destroyed. Those made on
    // demand by Take count towards prewarm too: with prewarm 5 and 2 already made, Prewarm adds 3.
    instCount += 1;
    engine::Transform* idleParent = policy->parent.get();
    engine::GameObject* clone = engine::World::Get().Instantiate(*original, idleParent, false);
    clone->name = original->name;
    auto inst = std::make_shared<TemplateInst>();
    inst->poolId = poolId;
    inst->go = clone;
    if (auto* handler = clone->GetComponent<IKPoolHandler>())
        inst->handler = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(handler));
    queue.push_back(inst);
    // Prewarm asks for the idle state here; Take passes false, since it sets the parent and
    // activates the object itself straight afterwards.
    if (applyPolicy) {
        if (policy->autoParent) clone->transform()->SetParent(idleParent, false);
        if (policy->autoActive) clone->SetActive(false);
    }
    CallHandler(*inst, &IKPoolHandler::OnCreate, "OnCreate");
    return inst;
}

std::shared_ptr<KPool::TemplateInst> KPool::TemplatePool::Take(engine::Transform* newParent) {
    // An idle instance destroyed behind the pool's back is forgotten, not handed out.
    while (!queue.empty() && !queue.front()->go) {
        engine::Debug::LogWarning("Pooled object got destroyed!");
        queue.pop_front();
    }
    // Instantiate appends the new instance to the empty queue, so the lines below hand out a new
    // and a reused one the same way.
    if (queue.empty() && !Instantiate(false)) return nullptr;
    std::shared_ptr<TemplateInst> inst = queue.front();
    queue.pop_front();
    engine::GameObject* object = inst->go.get();
    // Recorded before OnGet runs, so KPool::Return already knows the object inside that hook.
    S().useMap[KeyOf(*object)] = inst;
    if (policy->autoParent) object->transform()->SetParent(newParent, false);
    if (policy->autoActive) object->SetActive(true);
    CallHandler(*inst, &IKPoolHandler::OnGet, "OnGet");
    return inst;
}

void KPool::TemplatePool::Return(const std::shared_ptr<TemplateInst>& inst) {
    engine::GameObject* object = inst->go.get();
    if (!object) {
        engine::Debug::LogWarning("Pooled object got destroyed!");
        return;
    }
    if (policy->autoParent) object->transform()->SetParent(policy->parent.get(), true);
    if (policy->autoActive) object->SetActive(false);
    CallHandler(*inst, &IKPoolHandler::OnReturn, "OnReturn");
    // Queued after OnReturn, so a handler that takes from this pool inside the hook cannot be
    // given the instance still being returned.
    queue.push_back(inst);
}

void KPool::TemplatePool::Empty() {
    while (!queue.empty()) {
        queue.front()->Destroy();
        queue.pop_front();
    }
}

// ---- groups ----

void KPoolTemplate::Init() {
    // The pools share this one policy object rather than copies: Destroy recognises them by its
    // address, and later changes to it reach them all.
    for (const auto& templateObject : templates) KPool::CreateTemplatePool(templateObject, policy);
}

void KPoolTemplate::Destroy() {
    // The group's pools are found by their shared policy rather than by the templates' names: a template
    // may already be destroyed (or renamed) when the group goes, and a pool of the same name may belong
    // to another group.
    for (const std::string& poolId : KPool::PoolsOf(policy.get())) KPool::DestroyTemplatePool(poolId, policy.get());
}

// ---- KPool ----

void KPool::CreateTemplatePool(const engine::Ref<engine::GameObject>& templateObject,
                               const std::shared_ptr<KPoolPolicy>& policy) {
    engine::GameObject* original = templateObject.get();
    if (!original) {
        engine::Debug::LogWarning("KPool: a template of the list is missing; no pool made for it!");
        return;
    }
    const std::string& poolId = original->name;
    if (S().poolMap.count(poolId)) {
        engine::Debug::LogWarning("PoolId existed: " + poolId);
        return;
    }
    auto pool = std::make_shared<TemplatePool>();
    pool->poolId = poolId;
    pool->templateObject = templateObject;
    pool->policy = policy;
    S().poolMap.emplace(poolId, pool);
    if (policy->prewarm != 0) {
        S().prewarmQueue.push_back(pool);
        KUpdate::OnUpdate(Callable<void()>(&KPool::Prewarm), 0, false);
    }
}

void KPool::DestroyTemplatePool(const std::string& poolId, const KPoolPolicy* owner) {
    auto found = S().poolMap.find(poolId);
    if (found == S().poolMap.end()) return;
    std::shared_ptr<TemplatePool> pool = found->second;
    if (owner && pool->policy.get() != owner) return;  // made by another group under the same name
    for (auto it = S().useMap.begin(); it != S().useMap.end();) {
        if (it->second->poolId == poolId) {
            it->second->Destroy();
            it = S().useMap.erase(it);
        } else {
            ++it;
        }
    }
    pool->Empty();
    std::erase(S().prewarmQueue, pool);  // nothing left to prewarm for a pool that is gone
    S().poolMap.erase(found);
}

void KPool::Prewarm() {
    const double start = RealSeconds();
    auto& queue = S().prewarmQueue;
    while (!queue.empty()) {
        std::shared_ptr<TemplatePool> pool = queue.front();
        bool sliceOver = false;
        while (pool->instCount < pool->policy->prewarm) {
            if (!pool->Instantiate(true)) break;  // the template is gone: give up on this pool
            // Checked after each creation, so a slow template still gains one instance a call. At
            // 4 ms each, 8 ms is within the slice of about 11.1 ms and 12 ms is over it, so the
            // call ends after three.
            if (RealSeconds() - start > PREWARM_TIME_SLICE) {
                sliceOver = true;
                break;
            }
        }
        // A pool filled by the slice's last instance leaves the queue now, not one frame later.
        if (pool->instCount >= pool->policy->prewarm || !sliceOver) queue.pop_front();
        if (sliceOver) break;
    }
    if (!queue.empty()) return;
    KUpdate::RemoveUpdate(Callable<void()>(&KPool::Prewarm));
}

std::shared_ptr<KPool::TemplateInst> KPool::TakeInst(const std::string& poolId, engine::Transform* parent) {
    auto found = S().poolMap.find(poolId);
    if (found == S().poolMap.end()) return nullptr;
    return found->second->Take(parent);
}

engine::GameObject* KPool::Get(const std::string& poolId, engine::Transform* parent) {
    std::shared_ptr<TemplateInst> inst = TakeInst(poolId, parent);
    return inst ? inst->go.get() : nullptr;
}

bool KPool::Return(engine::GameObject* go) {
    if (!go) return false;
    auto found = S().useMap.find(KeyOf(*go));
    if (found == S().useMap.end()) return false;
    std::shared_ptr<TemplateInst> inst = found->second;
    // Erased before the instance goes back, so a second Return of the same object finds nothing
    // and gives false instead of queueing it twice.
    S().useMap.erase(found);
    auto pool = S().poolMap.find(inst->poolId);
    if (pool == S().poolMap.end()) return false;
    pool->second->Return(inst);
    return true;
}

std::vector<std::string> KPool::PoolsOf(const KPoolPolicy* policy) {
    // The ids are copied out first, because the group's Destroy erases pools from poolMap while it
    // walks this list.
    std::vector<std::string> ids;
    for (const auto& [id, pool] : S().poolMap)
        if (pool->policy.get() == policy) ids.push_back(id);
    return ids;
}

bool KPool::HasPool(const std::string& poolId) { return S().poolMap.count(poolId) != 0; }

// The map keeps ownership: the pointer is good until the pool is destroyed, so look it up again
// rather than store it.
KPool::TemplatePool* KPool::FindPool(const std::string& poolId) {
    auto found = S().poolMap.find(poolId);
    return found == S().poolMap.end() ? nullptr : found->second.get();
}

std::size_t KPool::TakenCount() { return S().useMap.size(); }

bool KPool::IsPrewarming() { return !S().prewarmQueue.empty(); }

void KPool::Start() {
    for (auto& group : templatePool) group.Init();
}

void KPool::OnDestroy() {
    for (auto& group : templatePool) group.Destroy();
}

}  // namespace kit
