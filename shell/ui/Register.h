#pragma once
namespace shell {
// Registers the interface components, the mesh effects and the generator's settings asset so scene files
// can name them.
void RegisterUiTypes();
}  // namespace shell
