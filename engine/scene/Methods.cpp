/*
 * Finds operations by name and runs event lists through them. Invoke resolves each call's target
 * and method afresh, then passes the stored argument to the entry's invoker, which converts it to
 * the parameter type. A call that cannot be made is logged and the list goes on.
 */
#include "engine/scene/Methods.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

const char* Argument::KindName() const {
    // Indexed by the variant's active alternative, so the order must match the type list of
    // Argument::value.
    static const char* names[] = {"none", "bool", "int", "float", "string", "object"};
    return names[value.index()];
}

std::vector<std::string> MethodTable::Names() const {
    std::vector<std::string> names;
    for (auto& [name, entry] : entries_) names.push_back(name);
    return names;
}

const MethodTable::Entry* FindMethod(Object& target, const std::string& method) {
    return TypeRegistry::Get().MethodsOf(target).Find(method);
}

void EventList::Invoke() const {
    for (const EventCall& call : calls) {
        Object* target = call.target.get();
        if (!target) {
            Debug::LogWarning("event call '" + call.method + "' skipped: its target has been destroyed");
            continue;
        }
        const MethodTable::Entry* entry = FindMethod(*target, call.method);
        if (!entry) {
            Debug::LogError("event call '" + call.method + "': the target has no such operation");
            continue;
        }
        // Catching per call lets the later ones still run. An argument of the wrong kind also ends
        // here, since std::get throws std::bad_variant_access.
        try {
            entry->invoke(*target, call.argument);
        } catch (const std::exception& e) {
            Debug::LogException("event call '" + call.method + "' failed: " + e.what());
        }
    }
}

}  // namespace engine
