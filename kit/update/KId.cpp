/*
 * Builds, prints, hashes and compares keys that hold one of several kinds of identity. The kind
 * tag is set on construction and decides which fields the other methods read. Hash() and equality
 * use the same fields for each kind, which hashed containers rely on.
 */
#include "kit/update/KId.h"

#include <sstream>

namespace kit {

KId::KId(const detail::CallableBase& callable) {
    // An empty callable leaves the kind at None, so the key equals a default-built one.
    if (!callable) return;
    kind_ = Kind::Callable;
    callable_ = callable;
    callableId_ = callable.id();
}

std::string KId::ToString() const {
    switch (kind_) {
        case Kind::None:
            return "(none)";
        case Kind::Callable:
            return callable_.Describe();
        case Kind::Object:
            if (engine::Object* object = engine::ObjectTable::Lookup(slot_, generation_)) return object->name;
            return "(destroyed object)";
        case Kind::Pointer: {
            std::ostringstream text;
            text << pointer_;
            return text.str();
        }
        case Kind::Text:
            return text_;
    }
    return {};
}

std::size_t KId::Hash() const {
    std::size_t h = 0;
    switch (kind_) {
        case Kind::None:
            break;
        case Kind::Callable:
            h = callableId_.Hash();
            break;
        case Kind::Object:
            // Slot in the upper half, generation in the lower: slot 3, generation 2 gives
            // 0x300000002.
            h = std::hash<std::uint64_t>{}((std::uint64_t{slot_} << 32) | generation_);
            break;
        case Kind::Pointer:
            h = std::hash<const void*>{}(pointer_);
            break;
        case Kind::Text:
            h = std::hash<std::string>{}(text_);
            break;
    }
    // Mixing in the kind keeps equal payload hashes of different kinds apart. None counts as 0, so
    // an empty key hashes to 0.
    return h ^ (static_cast<std::size_t>(kind_) * 0x9e3779b97f4a7c15ull);
}

bool operator==(const KId& a, const KId& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case KId::Kind::None:
            return true;
        case KId::Kind::Callable:
            return a.callableId_ == b.callableId_;
        case KId::Kind::Object:
            return a.slot_ == b.slot_ && a.generation_ == b.generation_;
        case KId::Kind::Pointer:
            return a.pointer_ == b.pointer_;
        case KId::Kind::Text:
            return a.text_ == b.text_;
    }
    return false;
}

}  // namespace kit
