#pragma once
namespace shell {
// Registers the shell's interface components so scene files can name them.
void RegisterUiComponentTypes();
}  // namespace shell
