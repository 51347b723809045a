#pragma once
// A marker component with no fields and no behaviour.
#include "engine/scene/Component.h"

namespace shell {

class Menu final : public engine::Component {
    ENGINE_TYPE(Menu)
};

}  // namespace shell
