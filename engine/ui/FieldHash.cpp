#include "engine/ui/FieldHash.h"

namespace engine {

void FieldHash::Add(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void FieldHash::MixFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Mix(static_cast<std::uint64_t>(bits));
}

void FieldHash::String(const char*, std::string& value) {
    const size_t size = value.size();
    Mix(size);
    Add(value.data(), size);
}

void FieldHash::ObjectRef(const char*, RefField field) {
    // The object it leads to now: a destroyed target reads as none, which is a change too.
    Mix(reinterpret_cast<std::uintptr_t>(field.ref.GetObject()));
}

void FieldHash::List(const char*, ListField& list) {
    const size_t size = list.Size();
    Mix(size);
    for (size_t i = 0; i < size; ++i) list.VisitElement(*this, i);
}

}  // namespace engine
