/*
 * Describes a box placed by its object's transform as a NavBlock carrying an area number, and
 * tells NavWorld that the geometry changed whenever the volume is enabled or disabled.
 */
#include "engine/nav/NavMeshModifierVolume.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

void NavMeshModifierVolume::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("center", center);
    v("size", size);
    v("area", area);
}

NavBlock NavMeshModifierVolume::WorldBlock() const {
    NavBlock block = WorldBoxBlock(*transform(), center, size);
    // Accepts 0 to 15; a value such as -1 or 16 is logged and becomes plain floor, so the caller
    // still gets a usable block.
    if (area < 0 || area >= kNavAreaCount) {
        Debug::LogWarning("NavMeshModifierVolume on '" + gameObject()->name + "': area " + std::to_string(area) +
                          " is not between 0 and " + std::to_string(kNavAreaCount - 1) + "; the floor stays plain");
        block.area = kWalkableNavArea;
        return block;
    }
    block.area = area;
    return block;
}

void NavMeshModifierVolume::OnEnable() { NavWorld::Get().GeometryChanged(); }
void NavMeshModifierVolume::OnDisable() { NavWorld::Get().GeometryChanged(); }

}  // namespace engine
