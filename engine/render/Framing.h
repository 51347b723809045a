#pragma once
// Where the picture is drawn from: the scene camera's own view, moved along the floor so that the
// player's follow camera shows the player and what lies ahead of him (a lead in the way he faces and
// walks) and never a band of empty ground beyond the building's floor. Only the picture moves; the
// scene camera (and so the game and its snapshot) stays where the game put it. The camera shots
// (another virtual camera live, or a blend under way) are drawn as they are: the move fades out.
#include "engine/core/Vector3.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class Transform;

struct FloorBounds {
    bool any = false;
    Vector3 min, max;
};

// The floor the hospital stands on: the tiles under the root "Floors" named as floors (not the grass,
// the road or the walks outside).
FloorBounds HospitalFloor(const DrawList& list);

class PictureFraming {
public:
    // The move to apply this frame (world units, on the floor), eased over `deltaTime`.
    Vector3 Update(const Camera& camera, const FloorBounds& floor, float deltaTime);
    Vector3 offset() const { return offset_ * weight_; }

private:
    Vector3 lastTarget_;
    bool hasTarget_ = false;
    Vector3 lead_;
    Vector3 offset_;
    float weight_ = 0.0f;
};

}  // namespace engine
