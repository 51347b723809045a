/*
 * Delivers one animation event to the components of an object by method name. SendAnimationEvent
 * first takes handles to all the components, then looks the name up on each one that still exists.
 * Convert fits the event's argument to what the method found takes, and the call itself runs
 * inside World::Guard. Problems are logged, not returned: an argument that doesn't fit skips that
 * one component, and an event no component has a method for gets an error of its own.
 */
#include "engine/anim/AnimationEvents.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Index of each kind in Argument::value.
enum Kind { kNone = 0, kBool = 1, kInt = 2, kFloat = 3, kString = 4, kObject = 5 };

// Writes `out` only when it returns true. An exact match, or a method that takes nothing, gets the
// event's argument as it is. Otherwise an int 3 becomes 3.0, a float 2.0 becomes 2, and a float
// 2.5 is refused, as is any pairing not listed, such as a bool for an int.
bool Convert(const Argument& given, int wanted, Argument& out) {
    const int kind = static_cast<int>(given.value.index());
    if (wanted == kNone || wanted == kind) {
        out = given;
        return true;
    }
    if (kind == kNone) {
        switch (wanted) {
            case kBool: out.value = false; return true;
            case kInt: out.value = 0; return true;
            case kFloat: out.value = 0.0f; return true;
            case kString: out.value = std::string(); return true;
            case kObject: out.value = RefBase(); return true;
        }
        return false;
    }
    if (kind == kInt && wanted == kFloat) {
        out.value = static_cast<float>(std::get<int>(given.value));
        return true;
    }
    if (kind == kFloat && wanted == kInt) {
        const float number = std::get<float>(given.value);
        // NaN is refused here too, because it compares unequal to itself.
        if (number != std::trunc(number) || std::fabs(number) > 2147483647.0f) return false;
        out.value = static_cast<int>(number);
        return true;
    }
    return false;
}

const char* KindName(int kind) {
    static const char* names[] = {"no argument", "a bool", "an int", "a float", "a string", "an object"};
    return kind >= 0 && kind <= kObject ? names[kind] : "?";
}

}  // namespace

int SendAnimationEvent(GameObject& target, const AnimatorEvent& event, const std::string& stateName) {
    // Said only when something went wrong.
    auto where = [&] { return "AnimationEvent '" + event.functionName + "' on state '" + stateName + "'"; };
    // Receivers may add or destroy components; walk a snapshot of handles. The snapshot's list is a spare
    // kept between events (one per nesting level: a receiver may fire another event).
    static std::vector<std::vector<Ref<Component>>> spares;
    std::vector<Ref<Component>> receivers;
    // The list is moved out of the pool, so an event fired from inside a receiver can't pick up
    // the one being walked here.
    if (!spares.empty()) {
        receivers = std::move(spares.back());
        spares.pop_back();
    }
    // Runs on every way out of the function. Clearing first drops the handles, so the pool keeps
    // only the lists' storage.
    struct GiveBack {
        std::vector<Ref<Component>>& list;
        ~GiveBack() {
            list.clear();
            spares.push_back(std::move(list));
        }
    } giveBack{receivers};
    for (auto& component : target.components()) receivers.emplace_back(component.get());
    int received = 0;
    for (auto& ref : receivers) {
        Component* component = ref.get();
        if (!component) continue;
        const MethodTable::Entry* entry = FindMethod(*component, event.functionName);
        if (!entry) continue;
        // Counted before the conversion: a component whose argument doesn't fit still counts as
        // received, which keeps the "no receiver" error from being logged on top of the mismatch.
        ++received;
        Argument argument;
        if (!Convert(event.argument, entry->argumentKind, argument)) {
            Debug::LogError(where() + ": " + component->TypeName() + "." + event.functionName + " on '" + target.name +
                            "' takes " + KindName(entry->argumentKind) + ", the event gives " +
                            KindName(static_cast<int>(event.argument.value.index())));
            continue;
        }
        World::Guard(*component, event.functionName.c_str(), [&] { entry->invoke(*component, argument); });
    }
    if (received == 0)
        Debug::LogError(where() + " has no receiver on '" + target.name + "'! Are you missing a component?");
    return received;
}

}  // namespace engine
