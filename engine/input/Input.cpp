/*
 * Buffers key and joystick changes as they arrive and turns them into a view that holds still for
 * a frame. The setters write only the raw side; BeginFrame samples it into held, down, up and the
 * joystick, which the getters read. A change made in mid-frame therefore stays unseen until the
 * next BeginFrame, which should run once per frame. Everything sits in one static State without a
 * lock, so calls must not overlap across threads.
 */
#include "engine/input/Input.h"

#include <array>
#include <vector>

namespace engine {

namespace {
// A key's value is its index into the arrays, so Count has to stay above all real keys.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
struct State {
    std::array<bool, kKeys> raw{};
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> previous{};
    // A press and release between two frames still counts as a press in the next frame.
    std::array<bool, kKeys> pressedSinceSample{};
    std::array<bool, kKeys> releasedSinceSample{};
    std::array<bool, kKeys> down{};
    std::array<bool, kKeys> up{};
    Vector2 rawJoystick;
    Vector2 joystick;
};
State& S() {
    static State state;
    return state;
}

const std::vector<std::pair<KeyCode, std::string>>& Names() {
    static const std::vector<std::pair<KeyCode, std::string>> names = [] {
        std::vector<std::pair<KeyCode, std::string>> n = {
            {KeyCode::Space, "Space"}, {KeyCode::Escape, "Escape"}, {KeyCode::Return, "Return"},
            {KeyCode::Tab, "Tab"}, {KeyCode::Backspace, "Backspace"},
            {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"},
            {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::RightArrow, "RightArrow"},
            {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightControl, "RightControl"}};
        // Relies on KeyCode listing A to Z without gaps; the digit, keypad and function key loops
        // below need the same of their ranges.
        for (int i = 0; i < 26; ++i)
            n.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), std::string(1, static_cast<char>('A' + i)));
        for (int i = 0; i < 10; ++i) {
            n.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), "Alpha" + std::to_string(i));
            n.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), "Keypad" + std::to_string(i));
        }
        for (int i = 0; i < 12; ++i)
            n.emplace_back(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), "F" + std::to_string(i + 1));
        return n;
    }();
    return names;
}
size_t Index(KeyCode key) { return static_cast<size_t>(key); }
}  // namespace

std::optional<KeyCode> KeyCodeFromName(const std::string& name) {
    // The match is exact and case-sensitive: "space" finds nothing.
    for (auto& [key, keyName] : Names())
        if (keyName == name) return key;
    return std::nullopt;
}

std::string KeyCodeName(KeyCode key) {
    for (auto& [k, keyName] : Names())
        if (k == key) return keyName;
    return "None";
}

bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::anyKey() {
    for (bool h : S().held)
        if (h) return true;
    return false;
}

void Input::SetKeyState(KeyCode key, bool isDown) {
    State& s = S();
    size_t i = Index(key);
    // A repeated report of the same state is dropped, so it does not count as a new press.
    if (s.raw[i] == isDown) return;
    s.raw[i] = isDown;
    (isDown ? s.pressedSinceSample : s.releasedSinceSample)[i] = true;
}

void Input::ReleaseAllKeys() {
    // A press not yet sampled survives this and still reads as held in the next frame.
    for (size_t i = 0; i < kKeys; ++i) SetKeyState(static_cast<KeyCode>(i), false);
}

void Input::SetJoystickDirection(const Vector2& direction) {
    // Only longer vectors are scaled, (3, 4) to (0.6, 0.8); shorter ones keep their partial
    // deflection.
    S().rawJoystick = direction.sqrMagnitude() > 1.0f ? direction.normalized() : direction;
}

Vector2 Input::joystickDirection() { return S().joystick; }

void Input::BeginFrame() {
    State& s = S();
    for (size_t i = 0; i < kKeys; ++i) {
        // A tap that went down and up between two samples still reads as held for one frame.
        const bool heldNow = s.raw[i] || s.pressedSinceSample[i];
        // Compares with the previous sample: a tap between frames gives down in the next frame and
        // up in the one after.
        s.down[i] = heldNow && !s.previous[i];
        s.up[i] = !heldNow && s.previous[i];
        s.held[i] = heldNow;
        s.previous[i] = heldNow;
        s.pressedSinceSample[i] = s.releasedSinceSample[i] = false;
    }
    s.joystick = s.rawJoystick;
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
