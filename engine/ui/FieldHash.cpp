#include "engine/ui/FieldHash.h"

namespace engine {

void FieldHash::Add(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void FieldHash::String(const char*, std::string& value) {
    const size_t size = value.size();
    Add(&size, sizeof size);
    Add(value.data(), size);
}

void FieldHash::ObjectRef(const char*, RefField field) {
    // The object it leads to now: a destroyed target reads as none, which is a change too.
    const Object* target = field.ref.GetObject();
    Add(&target, sizeof target);
}

void FieldHash::List(const char*, ListField& list) {
    const size_t size = list.Size();
    Add(&size, sizeof size);
    for (size_t i = 0; i < size; ++i) list.VisitElement(*this, i);
}

}  // namespace engine
