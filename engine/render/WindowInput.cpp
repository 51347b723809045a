/*
 * Turns window events into the state the game reads once per frame. Key events are only recorded
 * as they arrive, while pointer and character events go straight to the interface or the joystick.
 * BeginFrame then compares the recorded keys with what Input was last told and sends just the
 * differences. It has to run after the frame's events and before the game steps.
 */
#include "engine/render/WindowInput.h"

#include <cmath>

#include "engine/ui/EventSystem.h"

namespace engine {

bool WindowInput::ShiftHeld() const {
    return physical_[Index(KeyCode::LeftShift)] || physical_[Index(KeyCode::RightShift)];
}

void WindowInput::KeyEvent(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    const size_t i = Index(key);
    // A repeated down for a key already held changes neither flag, so pressing Shift after S does
    // not turn a walking S into the debug key.
    if (down && !physical_[i]) {
        tapped_[i] = true;
        if (key == KeyCode::S) debugS_ = ShiftHeld();
    }
    physical_[i] = down;
    // The keys that edit typed text reach the interface as characters of their own.
    if (down && (key == KeyCode::Backspace || key == KeyCode::Return)) Character(key == KeyCode::Backspace ? U'\b' : U'\n');
}

void WindowInput::PointerDown(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    interfacePointer_ = EventSystem::Ensure()->PointerDown(Vector2(x, y));
    if (!interfacePointer_) joystick_.PointerDown(x, y);
}

void WindowInput::PointerMove(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (EventSystem* events = EventSystem::current()) events->PointerMove(Vector2(x, y));
    if (!interfacePointer_) joystick_.PointerMove(x, y);
}

void WindowInput::PointerUp() {
    if (EventSystem* events = EventSystem::current()) events->PointerUp();
    interfacePointer_ = false;
    joystick_.PointerUp();
}

void WindowInput::Character(char32_t character) {
    if (EventSystem* events = EventSystem::current()) events->Character(character);
}

// fed_ is left alone, so the next BeginFrame still sees a difference and tells Input that the keys
// went up.
void WindowInput::FocusLost() {
    physical_.fill(false);
    tapped_.fill(false);
    debugS_ = false;
    // A finger that goes with the focus is no click.
    if (EventSystem* events = EventSystem::current()) events->PointerCancel();
    PointerUp();
}

void WindowInput::SetJoystickRadius(float radius) {
    if (radius > 0.0f && std::isfinite(radius)) joystick_.SetRadius(radius);
}

bool WindowInput::Wanted(KeyCode key) const {
    const size_t i = Index(key);
    const bool held = physical_[i] || tapped_[i];
    if (key == KeyCode::S) return held && debugS_;
    return held;
}

void WindowInput::BeginFrame() {
    for (size_t i = 1; i < kKeys; ++i) {
        const KeyCode key = static_cast<KeyCode>(i);
        const bool wanted = Wanted(key);
        if (wanted != fed_[i]) {
            Input::SetKeyState(key, wanted);
            fed_[i] = wanted;
        }
    }
    // Cleared only after the loop: a Shift+S pressed and released between two frames needs debugS_
    // above to be fed as held once.
    if (!physical_[Index(KeyCode::S)]) debugS_ = false;

    const Vector2 direction = joystick_.Update([this](KeyCode key) {
        // Steering reads physical_ alone, so a tap already released by now does not walk.
        if (key == KeyCode::S) return physical_[Index(key)] && !debugS_;
        return physical_[Index(key)];
    });
    const bool active = joystick_.isPointerHeld() || direction.sqrMagnitude() > 0.0f;
    if (active || joystickWasActive_) Input::SetJoystickDirection(direction);
    joystickWasActive_ = active;
    tapped_.fill(false);
}

}  // namespace engine
