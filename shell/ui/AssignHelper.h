#pragma once
// The one clickable interface element mounted at a time (the screen that takes the clicks now).
#include "engine/scene/Object.h"
#include "shell/ui/IClickEventable.h"

namespace shell {

class AssignHelper {
public:
    // Makes `script` the mounted element and answers true; a missing (or destroyed) one is refused with
    // an error and false.
    static bool MountUI(IClickEventable* script);
    // Forgets the mounted element, but only when it is `script`.
    static void UnmountUI(IClickEventable* script);
    // The mounted element; none once it has been destroyed.
    static IClickEventable* MountedScript();

private:
    static IClickEventable* _mountedScript;
    // Set when the mounted element is a scene thing, so that its destruction reads as none.
    static engine::Ref<engine::Object> _mountedObject;
};

}  // namespace shell
