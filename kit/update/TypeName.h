#pragma once
// Readable type names for diagnostics ("kit::KTimeMachine" rather than "N3kit12KTimeMachineE").
#include <string>
#include <typeinfo>

namespace kit {

std::string Demangle(const char* mangled);
inline std::string TypeNameOf(const std::type_info& type) { return Demangle(type.name()); }
template <class T>
std::string TypeNameOf() {
    return Demangle(typeid(T).name());
}

}  // namespace kit
