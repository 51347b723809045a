#pragma once
namespace shell {
// Registers App, Menu and the BuildSetting asset type.
void RegisterBootstrapTypes();
}
