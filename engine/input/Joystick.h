#pragma once
// The on-screen joystick as a finger (or the mouse) drives it, with the keyboard as a stand-in.
//
// Host side: the window passes pointer events and, once per frame, the key state to Update, and hands
// the result to Input::SetJoystickDirection before stepping the frame. A press anywhere on the screen
// puts the base there; dragging away from it gives a direction whose magnitude grows with the drag and
// is 1 at `radius` pixels or more; releasing returns it to zero. With no pointer held, W A S D and the
// arrow keys give a unit direction (diagonals normalised, opposite keys cancel).
//
// Coordinates are screen pixels with the origin at the bottom left and y up, like the engine's screen
// space; a window system with y down flips it before calling.
#include <functional>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"

namespace engine {

class Joystick {
public:
    static constexpr float kDefaultRadius = 100.0f;

    // Throws std::invalid_argument for a radius that is not a positive number.
    explicit Joystick(float radius = kDefaultRadius);

    float radius() const { return radius_; }
    void SetRadius(float radius);

    // Events with a non-finite coordinate are ignored.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);  // only while the pointer is held
    void PointerUp();

    // Once per frame. Returns the new direction.
    Vector2 Update(const std::function<bool(KeyCode)>& isKeyHeld);

    // x to the screen's right, y to its top; magnitude 0 to 1.
    Vector2 direction() const { return direction_; }
    bool isPointerHeld() const { return pointerHeld_; }
    // For drawing: where the base was last put, and the knob, which sits direction() x radius from it.
    Vector2 basePosition() const { return base_; }
    Vector2 knobPosition() const { return base_ + direction_ * radius_; }

    // W A S D besides the arrows. S is also a debug key of the game (hold to run faster), so a host
    // may keep to the arrows.
    bool letterKeys = true;

private:
    void AimAt(float x, float y);

    float radius_;
    bool pointerHeld_ = false;
    Vector2 base_;
    Vector2 direction_;
};

}  // namespace engine
