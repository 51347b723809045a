#include "kit/update/KId.h"

#include <sstream>

namespace kit {

KId::KId(const detail::CallableBase& callable) {
    if (!callable) return;
    value_ = CallableKey{callable, callable.id()};
}

std::string KId::ToString() const {
    struct Printer {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(const CallableKey& key) const { return key.callable.Describe(); }
        std::string operator()(const ObjectKey& key) const {
            if (engine::Object* object = engine::ObjectTable::Lookup(key.slot, key.generation)) return object->name;
            return "(destroyed object)";
        }
        std::string operator()(const void* pointer) const {
            std::ostringstream text;
            text << pointer;
            return text.str();
        }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(Printer{}, value_);
}

std::size_t KId::Hash() const {
    struct Hasher {
        std::size_t operator()(std::monostate) const { return 0; }
        std::size_t operator()(const CallableKey& key) const { return key.id.Hash(); }
        std::size_t operator()(const ObjectKey& key) const {
            return std::hash<std::uint64_t>{}((std::uint64_t{key.slot} << 32) | key.generation);
        }
        std::size_t operator()(const void* pointer) const { return std::hash<const void*>{}(pointer); }
        std::size_t operator()(const std::string& text) const { return std::hash<std::string>{}(text); }
    };
    return std::visit(Hasher{}, value_) ^ (value_.index() * 0x9e3779b97f4a7c15ull);
}

bool operator==(const KId& a, const KId& b) {
    if (a.value_.index() != b.value_.index()) return false;
    if (const auto* key = std::get_if<KId::CallableKey>(&a.value_)) return key->id == std::get<KId::CallableKey>(b.value_).id;
    if (const auto* key = std::get_if<KId::ObjectKey>(&a.value_)) return *key == std::get<KId::ObjectKey>(b.value_);
    if (const auto* p = std::get_if<const void*>(&a.value_)) return *p == std::get<const void*>(b.value_);
    if (const auto* s = std::get_if<std::string>(&a.value_)) return *s == std::get<std::string>(b.value_);
    return true;
}

}  // namespace kit
