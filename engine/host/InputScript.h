#pragma once
// Scripted input for headless runs:
//   {"events": [{"frame": 0, "joystick": [0.0, 1.0]}, {"frame": 30, "press": "S"}, {"frame": 45, "release": "S"}]}
// An event of frame k is applied just before the (k+1)-th frame runs (frame 0 = the first frame).
// The joystick direction holds until the next joystick event; a press holds the key until its release.
// {"frame": N, "pause": true} sends the app to the background before that frame, "pause": false brings
// it back (every component hears OnApplicationPause).
// A finger on the interface, in screen pixels from the bottom left: {"frame": N, "pointerDown": [x, y]},
// then "pointerMove": [x, y] and "pointerUp": true, handed to the interface's event dispatcher (one
// event may hold all three, applied in that order).
// {"frame": N, "click": [x, y]} is a tap there: down and up at once.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"

namespace engine {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    struct Event {
        int frame = 0;
        std::optional<Vector2> joystick;
        std::optional<KeyCode> press;
        std::optional<KeyCode> release;
        std::optional<Vector2> click;
        std::optional<bool> pause;
        std::optional<Vector2> pointerDown;
        std::optional<Vector2> pointerMove;
        bool pointerUp = false;
    };

    static InputScript Parse(const std::string& text, const std::string& label);
    static InputScript Load(const std::filesystem::path& file);

    // Feeds the events of this frame into Input (and pause events to the scene).
    void Apply(int frame) const;
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;  // sorted by frame, file order within a frame
};

}  // namespace engine
