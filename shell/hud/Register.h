#pragma once
namespace shell {
// Registers the currency display's concrete components so scene files can name them.
void RegisterHudTypes();
}  // namespace shell
