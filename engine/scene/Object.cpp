/*
 * Gives each object a slot in a shared table so that handles can tell whether their target still
 * lives. Construction takes a slot, MarkDead makes lookups return null while the memory still
 * exists, and the destructor releases the slot for reuse. Slot indices are recycled, so a handle
 * is matched by generation as well.
 */
#include "engine/scene/Object.h"

#include "engine/scene/World.h"

namespace engine {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    // Slot 0 is the null handle. Never destroyed: objects owned by other statics (loaded assets) may
    // outlive this function's statics at exit and still leave the table then.
    static auto* slots = new std::vector<Slot>(1);
    return *slots;
}

namespace {
std::vector<uint32_t>& FreeSlots() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}
}  // namespace

uint32_t ObjectTable::Add(Object* object) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    slots[index].alive = true;
    return index;
}

void ObjectTable::Kill(uint32_t index) { Slots()[index].alive = false; }

// Raising the generation makes old handles fail even after the slot is reused: a handle (5, 1) no
// longer matches once slot 5 moves to generation 2.
void ObjectTable::Remove(uint32_t index) {
    Slot& slot = Slots()[index];
    slot.object = nullptr;
    slot.alive = false;
    ++slot.generation;
    FreeSlots().push_back(index);
}

size_t ObjectTable::LiveCount() {
    size_t n = 0;
    for (auto& slot : Slots()) n += slot.alive;
    return n;
}

Object::Object() : slot_(ObjectTable::Add(this)), generation_(ObjectTable::Generation(slot_)) {}

Object::~Object() { ObjectTable::Remove(slot_); }

void Object::MarkDead() {
    if (!alive_) return;
    alive_ = false;
    ObjectTable::Kill(slot_);
}

void Object::Destroy(Object* object) {
    // Null and already dead objects are ignored, so a repeated Destroy does not request
    // destruction again once the object is marked dead.
    if (!object || !object->alive_) return;
    object->OnDestroyRequested();
}

void Object::DontDestroyOnLoad(Object* object) {
    if (object) World::Get().KeepAcrossLoads(object);
}

}  // namespace engine
