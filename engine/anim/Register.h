#pragma once
namespace engine {
// Adds Animator and Animation to the type registry and lets Resources load controller files.
void RegisterAnimTypes();
}  // namespace engine
