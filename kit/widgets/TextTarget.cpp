/*
 * Writes text to a component whose type is not known here, by finding its SetText operation by
 * name and calling it with one string argument.
 */
#include "kit/widgets/TextTarget.h"

namespace kit {

namespace {
constexpr int kTextArgument = 4;  // Argument's std::string alternative
}

bool TextTarget::Set(engine::Component* target, const std::string& value) {
    if (!target) return false;
    if (!lookedUp_ || lookedUpType_ != target->TypeName()) {
        lookedUp_ = true;
        lookedUpType_ = target->TypeName();
        const engine::MethodTable::Entry* entry = engine::FindMethod(*target, "SetText");
        // An operation that takes another kind of argument counts as missing.
        setter_ = entry && entry->argumentKind == kTextArgument ? entry : nullptr;
    }
    if (!setter_) return false;
    engine::Argument argument;
    argument.value = value;
    setter_->invoke(*target, argument);
    return true;
}

}  // namespace kit
