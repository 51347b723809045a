#pragma once
// The writable text of an arbitrary interface component: its operation "SetText" taking one text, found
// by name the first time it is needed (a failed look-up is not tried again). A target of another type
// is looked up afresh, since an operation found for one type must not be called on another.
#include <string>

#include "engine/scene/Component.h"

namespace kit {

class TextTarget {
public:
    // True when the text was written.
    bool Set(engine::Component* target, const std::string& value);
    bool lookedUp() const { return lookedUp_; }

private:
    const engine::MethodTable::Entry* setter_ = nullptr;
    bool lookedUp_ = false;
    std::string lookedUpType_;
};

}  // namespace kit
