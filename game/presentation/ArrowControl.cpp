/*
 * Points a screen arrow at PlayerManager's guidance target while that target is off screen, and
 * switches to the target's own marker once it is visible. Update projects the target into
 * _objScreenPos; Rotate then fills _arrowScreenPoint, which Move reads, so Rotate has to run
 * first.
 */
#include "game/presentation/ArrowControl.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/view/Screen.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/ObjectArrowControl.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

void ArrowControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_arrow", _arrow);
}

bool ArrowControl::IsOffScreen(const Vector3& p, int screenWidth, int screenHeight) {
    return p.x > static_cast<float>(screenWidth) || p.x < 0.0f || p.y > static_cast<float>(screenHeight) || p.y < 0.0f;
}

void ArrowControl::SetArrowShown(bool shown) {
    if (_arrow) _arrow->gameObject()->SetActive(shown);
}

void ArrowControl::Update() {
    const PlayerManager* player = PlayerManager::Instance();
    engine::Transform* target = player ? player->ObjectToPointAt() : nullptr;
    if (!target) {
        SetArrowShown(false);
        return;
    }
    const CameraManager* cameras = CameraManager::Instance();
    const engine::Camera* cam = cameras ? cameras->Cam() : nullptr;
    if (!cam) {
        // Update runs every frame, so the flag keeps this error to a single message.
        if (!_reportedNoCamera) {
            engine::Debug::LogError("ArrowControl on '" + gameObject()->name +
                                    "': no camera manager camera to project with; the arrow stays hidden");
            _reportedNoCamera = true;
        }
        SetArrowShown(false);
        return;
    }

    _objScreenPos = cam->WorldToScreenPoint(target->position());
    ObjectArrowControl* marker = target->gameObject()->GetComponent<ObjectArrowControl>();
    if (!marker && _reportedUnmarked.get() != target) {
        // Every target is meant to carry a marker; the screen arrow still works without one.
        engine::Debug::LogError("ArrowControl: guidance target '" + target->gameObject()->name +
                                "' has no ObjectArrowControl marker");
        _reportedUnmarked = target;
    }

    if (IsOffScreen(_objScreenPos, engine::Screen::width(), engine::Screen::height())) {
        SetArrowShown(true);
        Rotate();
        Move();
        if (marker) marker->TurnOffArrow();
    } else {
        SetArrowShown(false);
        if (marker) marker->TurnOnArrow();
    }
}

void ArrowControl::Rotate() {
    // Update has already found the manager and its camera, so neither is tested here; another
    // caller would have to check them first. The point is taken from this object's transform, not
    // from _arrow, whose local position Move changes.
    _arrowScreenPoint = CameraManager::Instance()->Cam()->WorldToScreenPoint(transform()->position());
    _angleRad = std::atan2(_objScreenPos.y - _arrowScreenPoint.y, _objScreenPos.x - _arrowScreenPoint.x);
    // Zero rotation stands for a target straight above: there atan2 gives 90 degrees and the
    // result is 0, while a target to the right gives -90.
    _angleDeg = _angleRad * RAD_TO_DEG - 90.0f;
    if (_arrow) _arrow->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, _angleDeg));
}

void ArrowControl::Move() {
    _direction = _objScreenPos - _arrowScreenPoint;
    Vector2 v(DISTANCE_SHARE * _direction.x, DISTANCE_SHARE * _direction.y);
    // A target (300, 400) away gives (30, 40), of length 50, and is kept. One at (3000, 4000)
    // gives (300, 400), of length 500, and is cut to (120, 160).
    if (v.x * v.x + v.y * v.y > MAX_DISTANCE * MAX_DISTANCE) v = v.normalized() * MAX_DISTANCE;
    if (_arrow) _arrow->SetLocalPosition(Vector3(v.x, v.y, 0.0f));
}

}  // namespace game
