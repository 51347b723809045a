#pragma once
// Where the picture is drawn from: the scene camera's own view, moved along the floor so that the
// player's follow camera shows the player and what lies ahead of him (a lead in the way he faces and
// walks) with the hospital's floor filling the view: its near edge no higher than the picture's
// bottom, its far edge no lower than the band the interface covers along the top, its sides at the
// picture's sides, as far as the floor is big enough and the player stays well inside the picture.
// Only the picture moves; the scene camera (and so the game and its snapshot) stays where the game
// put it. The camera shots (another virtual camera live, or a blend under way) are drawn as they
// are: the move fades out.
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

    // Picture rows (0 bottom, 1 top) the framing works to.
    static constexpr float kFloorFarRow = 0.8f;   // the far edge of the floor at least this high
    static constexpr float kFloorNearRow = 0.04f;  // the near edge at most this high
    static constexpr float kPlayerLowRow = 0.28f, kPlayerHighRow = 0.7f;  // the player between these

private:
    Vector3 lastTarget_;
    bool hasTarget_ = false;
    Vector3 lead_;
    Vector3 offset_;
    float weight_ = 0.0f;
};

}  // namespace engine
