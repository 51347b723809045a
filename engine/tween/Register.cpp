/*
 * Prepares the per-frame tween pass; repeated calls register it only once.
 */
#include "engine/tween/Register.h"

#include "engine/tween/TweenCore.h"

namespace engine {

void RegisterTweenTypes() { tween_runner::EnsureRegistered(); }

}  // namespace engine
