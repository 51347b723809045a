/*
 * Names a path status as text and measures a path by summing the distances between neighbouring
 * corners.
 */
#include "engine/nav/NavMeshPath.h"

namespace engine {

const char* NavMeshPathStatusName(NavMeshPathStatus status) {
    switch (status) {
        case NavMeshPathStatus::PathComplete: return "PathComplete";
        case NavMeshPathStatus::PathPartial: return "PathPartial";
        case NavMeshPathStatus::PathInvalid: return "PathInvalid";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

float NavMeshPath::Length() const {
    float length = 0.0f;
    // Starting at 1 leaves an empty or one-corner path at length 0.
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

}  // namespace engine
