#pragma once
// Delivery of animation events to the components of the animated object.
#include <string>

#include "engine/anim/AnimatorController.h"

namespace engine {

class GameObject;

// Calls the event's operation on every component of `target` that has it (enabled or not), converting
// the argument to what the operation takes: a missing argument gives that type's zero, an int and a
// float convert into each other (a fractional float does not become an int). Logs an error naming the
// event and the state when no component has the operation. Returns how many components received it.
int SendAnimationEvent(GameObject& target, const AnimatorEvent& event, const std::string& stateName);

}  // namespace engine
