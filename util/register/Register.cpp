#include "util/register/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "util/transform/SimpleTransformInfo.h"
#include "util/transform/SimpleTransformer2.h"
#include "util/wait/FrameHelper.h"

namespace util {

void RegisterUtilTypes() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    registry.Add<SimpleTransformInfo>();
    registry.Add<SimpleTransformer2>();
    // Made by FrameHelper::Init, not placed in scenes; registered so that its object can be cloned.
    registry.Add<FrameHelper::_Comp>();
}

}  // namespace util
