/*
 * Turns mangled type names into readable ones through the C++ ABI's demangler, giving back the
 * input when that fails.
 */
#include "kit/update/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kit {

std::string Demangle(const char* mangled) {
    if (!mangled) return {};
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace kit
