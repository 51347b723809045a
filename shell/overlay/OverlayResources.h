#pragma once
// What the overlay and the toast facades need from the resources: their types known to the loader
// (they are used without any set-up), and their assets loaded without a second error for a missing one.
#include <string>

#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"

namespace shell {

// Makes the settings and view types known to the type registry; safe to call again.
void RegisterOverlayTypes();

// The asset at `path` when it is there and of type T, else null. A missing file is not logged here (the
// facade says what it means); a broken one is, with the reason.
template <class T>
T* LoadIfPresent(const std::string& path) {
    RegisterOverlayTypes();
    if (engine::Resources::Find(path).empty()) return nullptr;
    return engine::Resources::Load<T>(path);
}

// A copy of the template in the scene, or null when the copy could not be made.
engine::GameObject* InstantiateView(const engine::GameObject& original);

}  // namespace shell
