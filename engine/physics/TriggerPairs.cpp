#include "engine/physics/TriggerPairs.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

TriggerPairs::Key TriggerPairs::KeyOf(Collider& a, Collider& b) {
    const int ia = a.GetInstanceID(), ib = b.GetInstanceID();
    return ia < ib ? Key{ia, ib} : Key{ib, ia};
}

void TriggerPairs::Touch(Collider& a, Collider& b) {
    const Key key = KeyOf(a, b);
    auto it = pairs_.find(key);
    if (it == pairs_.end()) it = spareNodes_.Add(pairs_, key, Pair{});
    Pair& pair = it->second;
    if (!pair.a) {
        const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
        pair.a = aFirst ? &a : &b;
        pair.b = aFirst ? &b : &a;
    }
    ++pair.touching;
}

void TriggerPairs::Untouch(Collider& a, Collider& b) {
    auto it = pairs_.find(KeyOf(a, b));
    if (it != pairs_.end() && it->second.touching > 0) --it->second.touching;
}

std::vector<Collider*> TriggerPairs::Remove(Collider& leaving) {
    std::vector<Collider*> entered;  // map order puts them in id order already
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& pair = it->second;
        if (pair.a != &leaving && pair.b != &leaving) {
            ++it;
            continue;
        }
        if (pair.entered) entered.push_back(pair.a == &leaving ? pair.b : pair.a);
        it = spareNodes_.Drop(pairs_, it);
    }
    std::sort(entered.begin(), entered.end(),
              [](Collider* x, Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    return entered;
}

void TriggerPairs::TellSide(Collider& self, Collider& other, Hook hook, const char* hookName) {
    GameObject* own = self.gameObject();
    if (!own || !own->IsAlive() || !own->activeInHierarchy()) return;
    auto tell = [&](GameObject& object) {
        World::Get().ForEachActiveComponent(object, [&](Component& c) {
            World::Guard(c, hookName, [&] { (c.*hook)(other); });
        });
    };
    tell(*own);
    // A child collider of a body also reports to the body's object, as compound bodies do.
    Rigidbody* body = self.attachedRigidbody();
    if (body && body->gameObject() != own && body->gameObject()->activeInHierarchy()) tell(*body->gameObject());
}

void TriggerPairs::TellPair(const Pair& pair, Hook hook, const char* hookName) {
    TellSide(*pair.a, *pair.b, hook, hookName);
    TellSide(*pair.b, *pair.a, hook, hookName);
}

void TriggerPairs::DeliverStep(const std::function<bool(Collider&)>& present) {
    // Taken out while the hooks run, in case one of them steps the physics again.
    std::vector<Key> enters = std::move(enters_), stays = std::move(stays_);
    std::vector<Pair> exits = std::move(exits_);
    enters.clear();
    stays.clear();
    exits.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& pair = it->second;
        if (pair.touching > 0) {
            if (!pair.entered) enters.push_back(it->first);
            stays.push_back(it->first);
            ++it;
        } else {
            if (pair.entered) exits.push_back(pair);
            it = spareNodes_.Drop(pairs_, it);  // a pair that touched and let go within one step never happened
        }
    }

    // Hooks may disable, deactivate or destroy colliders: look each pair up again before telling it.
    // A pair counts as entered from the moment its Enter is told, so a collider leaving before that
    // gives its partner no Exit.
    auto tellIfStillThere = [&](const Key& key, Hook hook, const char* hookName, bool entering) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) return;
        Pair pair = it->second;
        if (!present(*pair.a) || !present(*pair.b)) return;
        it = pairs_.find(key);
        if (it == pairs_.end()) return;
        if (entering) it->second.entered = true;
        else if (!it->second.entered) return;
        TellPair(pair, hook, hookName);
    };
    for (const Key& key : enters) tellIfStillThere(key, &Component::OnTriggerEnter, "OnTriggerEnter", true);
    for (const Key& key : stays) tellIfStillThere(key, &Component::OnTriggerStay, "OnTriggerStay", false);
    for (const Pair& pair : exits) TellPair(pair, &Component::OnTriggerExit, "OnTriggerExit");
    enters_ = std::move(enters);
    stays_ = std::move(stays);
    exits_ = std::move(exits);
}

}  // namespace engine
