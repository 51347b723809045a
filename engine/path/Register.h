#pragma once
namespace engine {
// Adds the path components to the type registry for scene files.
void RegisterPathTypes();
}
