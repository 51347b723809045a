#pragma once
// Which collider pairs overlap through a trigger, and the Enter / Stay / Exit hooks that follow.
// Box2D reports each touching fixture pair; a collider may have several fixtures (a lying capsule has
// three), so pairs are counted per collider pair.
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/SpareNodes.h"

namespace engine {

class Collider;
class Component;

class TriggerPairs {
public:
    using Hook = void (Component::*)(Collider&);

    void Touch(Collider& a, Collider& b);
    // A pair not in the table (its collider already left) is ignored.
    void Untouch(Collider& a, Collider& b);

    // The hooks of one physics step, in the documented order. `present` is asked before each Enter and
    // Stay whether a collider is still in the world (it may make a destroyed one leave).
    void DeliverStep(const std::function<bool(Collider&)>& present);

    // Drops every pair of a collider that leaves; returns the colliders it had entered with, by id.
    std::vector<Collider*> Remove(Collider& leaving);

    // Tells one side (the collider's object, and its body's object when that is another) about `other`.
    static void TellSide(Collider& self, Collider& other, Hook hook, const char* hookName);

    size_t size() const { return pairs_.size(); }

private:
    struct Pair {
        Collider* a = nullptr;  // the lower instance id
        Collider* b = nullptr;
        int touching = 0;       // fixture pairs touching now
        bool entered = false;   // Enter told, Exit not yet
    };
    using Key = std::pair<int, int>;
    using Table = std::map<Key, Pair>;
    static Key KeyOf(Collider& a, Collider& b);
    static void TellPair(const Pair& pair, Hook hook, const char* hookName);

    Table pairs_;  // ordered by ids, which gives the hooks their order
    SpareNodes<Table> spareNodes_;  // of pairs that ended: pairs come and go all the time
    // The lists of one step, kept between steps so that delivering allocates nothing.
    std::vector<Key> enters_, stays_;
    std::vector<Pair> exits_;
};

}  // namespace engine
