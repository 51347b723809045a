#pragma once
// A named placement for SimpleTransformer2: the marker object's world position, world rotation and
// local scale, under the marker's Key.
#include <string>

#include "engine/scene/Component.h"

namespace util {

class SimpleTransformInfo final : public engine::Component {
    ENGINE_TYPE(SimpleTransformInfo)
public:
    std::string Key;

    void Fields(engine::FieldVisitor& v) override { v("Key", Key); }
};

}  // namespace util
