/*
 * Turns pointer drags or held keys into one direction of length 0 to 1. While a pointer is held,
 * direction_ follows its offset from base_; otherwise Update recomputes it from the key callback.
 * Both sources write the same direction_, and a held pointer wins over the keys.
 */
#include "engine/input/Joystick.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }
}  // namespace

Joystick::Joystick(float radius) : radius_(kDefaultRadius) { SetRadius(radius); }

void Joystick::SetRadius(float radius) {
    // The negated test refuses zero, negatives and NaN; AimAt divides by the radius, so none of
    // them may be stored.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        throw std::invalid_argument("joystick radius must be a positive number of pixels, got " +
                                    std::to_string(radius));
    radius_ = radius;
}

void Joystick::PointerDown(float x, float y) {
    if (!Finite(x, y)) return;
    pointerHeld_ = true;
    base_ = Vector2(x, y);
    direction_ = Vector2::zero;
}

void Joystick::PointerMove(float x, float y) {
    if (!pointerHeld_ || !Finite(x, y)) return;
    AimAt(x, y);
}

void Joystick::PointerUp() {
    pointerHeld_ = false;
    direction_ = Vector2::zero;
}

void Joystick::AimAt(float x, float y) {
    // With a radius of 100, a drag of 50 pixels to the right gives (0.5, 0) and one of 250 gives
    // (1, 0).
    direction_ = Vector2::ClampMagnitude((Vector2(x, y) - base_) / radius_, 1.0f);
}

Vector2 Joystick::Update(const std::function<bool(KeyCode)>& isKeyHeld) {
    if (pointerHeld_ || !isKeyHeld) return direction_;
    auto held = [&](KeyCode arrow, KeyCode letter) { return isKeyHeld(arrow) || (letterKeys && isKeyHeld(letter)); };
    const float x =
        (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
    const float y =
        (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) - (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
    direction_ = Vector2(x, y).normalized();
    return direction_;
}

}  // namespace engine
