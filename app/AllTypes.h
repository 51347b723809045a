#pragma once
namespace app {
// Registers the component and asset types of every library the game ships with.
void RegisterAllTypes();
}
