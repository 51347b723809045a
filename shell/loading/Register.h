#pragma once
namespace shell {
// Registers the Loader.
void RegisterLoadingTypes();
}
