/*
 * Hashes a callable's identity and renders it as readable text for log and error messages. The
 * hash covers the parts that equality compares, while the text is found at run time by turning the
 * stored function words back into a code address and looking up its symbol. The error for a
 * destroyed target carries that text.
 */
#include "kit/update/Callable.h"

#include <dlfcn.h>

#include "kit/update/TypeName.h"

namespace kit {

namespace {

// The shifted seed makes the result depend on order, so swapping the two function words normally
// gives another hash.
std::size_t Mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// "kit::KTimeMachine::OnTimeUpdate()" -> "OnTimeUpdate"; empty when the address is no exported symbol.
std::string FunctionName(const void* address) {
    Dl_info info{};
    // dladdr reports the nearest symbol at or below the address, so without the exact match an
    // unexported function would get a neighbour's name.
    if (!address || dladdr(address, &info) == 0 || !info.dli_sname || info.dli_saddr != address) return {};
    std::string full = Demangle(info.dli_sname);
    const size_t open = full.find('(');
    // The parameters go first, or the search for the last "::" could stop inside them:
    // "Log::Add(std::string)" would yield "string)".
    if (open != std::string::npos) full.resize(open);
    const size_t scope = full.rfind("::");
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

}  // namespace

std::size_t CallableId::Hash() const {
    std::size_t h = std::hash<const void*>{}(target);
    h = Mix(h, function[0]);
    h = Mix(h, function[1]);
    // Equality compares type_info by value, so the hash uses hash_code() and not the pointer;
    // equal ids must hash alike.
    if (type) h = Mix(h, type->hash_code());
    return h;
}

namespace detail {

std::string CallableBase::Describe() const {
    std::string target;
    std::string function;
    switch (kind_) {
        case Kind::None:
            return "(none)";
        case Kind::Free: {
            void* address = nullptr;
            std::memcpy(&address, function_.data(), sizeof address);
            function = FunctionName(address);
            break;
        }
        case Kind::Member: {
            target = targetType_ ? TypeNameOf(*targetType_) : std::string();
            // Itanium member pointers: (address or 1 + vtable offset, this adjustment).
            const void* address = reinterpret_cast<const void*>(function_[0]);
            if (function_[0] & 1u) {
                const char* self = static_cast<const char*>(object_) + static_cast<std::ptrdiff_t>(function_[1]);
                const char* vtable = *reinterpret_cast<const char* const*>(self);
                address = *reinterpret_cast<const void* const*>(vtable + (function_[0] - 1));
            }
            function = FunctionName(address);
            break;
        }
        case Kind::Functor:
            function = type_ ? TypeNameOf(*type_) : std::string();
            break;
    }
    // A free function has no target part and reads like ".Reload()"; a name that can't be resolved
    // becomes "?".
    return target + "." + (function.empty() ? std::string("?") : function) + "()";
}

void CallableBase::ThrowTargetDead() const {
    throw MissingTargetError("the object behind the callback " + Describe() + " has been destroyed");
}

void CallableBase::ThrowEmpty() { throw std::bad_function_call(); }

}  // namespace detail

}  // namespace kit
