#pragma once
// How the 3D floor maps onto the 2D physics plane: world X -> x, world Z -> y, height dropped.
// A turn about Y by `yaw` radians (0 looking along +Z, positive turning +Z toward +X) is the plane
// angle -yaw, since the plane's angles turn from x toward y.
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// The turn about Y of something with these forward and right axes; the right axis decides when
// forward points straight up or down.
inline float FloorYawOfAxes(const Vector3& forward, const Vector3& right) {
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return std::atan2(forward.x, forward.z);
    return std::atan2(-right.z, right.x);
}

inline float FloorYaw(const Quaternion& rotation) {
    return FloorYawOfAxes(rotation * Vector3::forward, rotation * Vector3::right);
}

inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
