/*
 * Holds the mounted element in two static slots: the interface pointer handed to callers, and an
 * engine reference to the same element that reveals its destruction. MountUI fills both, and
 * UnmountUI clears both. MountedScript also clears them once the referenced object is gone, so
 * callers should ask it afresh rather than keep its answer.
 */
#include "shell/ui/AssignHelper.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace shell {

IClickEventable* AssignHelper::_mountedScript = nullptr;
engine::Ref<engine::Object> AssignHelper::_mountedObject;

namespace {
// A scene element exists while it is alive and, for a component, while its object does.
bool Exists(IClickEventable* script) {
    if (!script) return false;
    auto* object = dynamic_cast<engine::Object*>(script);
    // An element that is no engine object has no lifetime to check, so any non-null one counts as
    // existing.
    if (!object) return true;
    if (!object->IsAlive()) return false;
    if (auto* component = dynamic_cast<engine::Component*>(object)) return engine::IsAlive(component->gameObject());
    return true;
}
}  // namespace

bool AssignHelper::MountUI(IClickEventable* script) {
    if (!Exists(script)) {
        engine::Debug::LogError("[Marrowind.UIv2.AssignHelper.MountUI] UI 가 null 이거나 gameobject 가 null 입니다.");
        return false;
    }
    _mountedScript = script;
    _mountedObject = dynamic_cast<engine::Object*>(script);
    return true;
}

void AssignHelper::UnmountUI(IClickEventable* script) {
    // A screen closing late must not unmount the one that has since replaced it.
    if (script != _mountedScript) return;
    _mountedScript = nullptr;
    _mountedObject = nullptr;
}

IClickEventable* AssignHelper::MountedScript() {
    // Assigned yet false means destroyed; a reference never assigned belongs to a plain element,
    // which stays mounted until it is unmounted or replaced.
    if (_mountedObject.IsAssigned() && !_mountedObject) {
        _mountedScript = nullptr;
        _mountedObject = nullptr;
    }
    return _mountedScript;
}

}  // namespace shell
