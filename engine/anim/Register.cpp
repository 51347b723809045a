/*
 * Registers the animation component types for lookup by name and hooks the controller file loader
 * into Resources.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ControllerFile.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes() {
    TypeRegistry::Get().Add<Animator>();
    TypeRegistry::Get().Add<Animation>();
    InstallControllerLoader();
}

}  // namespace engine
