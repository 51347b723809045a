/*
 * Turns a JSON script into a list of events and replays them frame by frame. Load reads a file and
 * passes its text to Parse, which checks every event and throws InputScriptError at the first
 * fault, so no half-read script gets out. Parse leaves the list sorted by frame, and Apply relies
 * on that to find a frame's events by binary search.
 */
#include "engine/host/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

using nlohmann::json;

InputScript InputScript::Parse(const std::string& text, const std::string& label) {
    auto fail = [&](const std::string& where, const std::string& why) -> InputScriptError {
        return InputScriptError(label + ": " + where + ": " + why);
    };
    json document;
    try {
        document = ParseJsonText(text, label);
    } catch (const AssetError& e) {
        // Rethrown as InputScriptError so that a caller has one type to catch for syntax and
        // content alike.
        throw InputScriptError(e.what());
    }
    if (!document.is_object() || !document.contains("events") || !document["events"].is_array())
        throw fail("/", "expected {\"events\": [...]}");
    InputScript script;
    const json& events = document["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string at = "/events/" + std::to_string(i);
        // Through a const reference, operator[] on a missing key is undefined behaviour, so
        // contains has to be asked before e["frame"] is read.
        const json& e = events[i];
        if (!e.is_object()) throw fail(at, "expected an object");
        Event event;
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<double>() < 0)
            throw fail(at + "/frame", "expected a frame number of 0 or more");
        // A run counts its frames in 32 bits: a later frame would wrap around to an early one.
        if (e["frame"].get<double>() > INT32_MAX)
            throw fail(at + "/frame", "frame " + e["frame"].dump() + " is beyond the last frame a run can reach (2147483647)");
        // Narrowed only after the range check: both limits were compared as double, which holds
        // every 32-bit integer exactly.
        event.frame = e["frame"].get<int>();
        int actions = 0;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            if (key == "frame") continue;
            ++actions;
            if (key == "joystick" || key == "pointerDown" || key == "pointerMove") {
                const json& v = it.value();
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
                    !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
                    throw fail(at + "/" + key, "expected [x, y]");
                const Vector2 point(v[0].get<float>(), v[1].get<float>());
                (key == "joystick" ? event.joystick : key == "pointerDown" ? event.pointerDown : event.pointerMove) = point;
            } else if (key == "pointerUp") {
                if (!it.value().is_boolean() || !it.value().get<bool>()) throw fail(at + "/pointerUp", "expected true");
                event.pointerUp = true;
            } else if (key == "press" || key == "release") {
                if (!it.value().is_string()) throw fail(at + "/" + key, "expected a key name");
                auto code = KeyCodeFromName(it.value().get<std::string>());
                if (!code) throw fail(at + "/" + key, "unknown key '" + it.value().get<std::string>() + "'");
                (key == "press" ? event.press : event.release) = *code;
            } else if (key == "click") {
                const json& v = it.value();
                if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                    throw fail(at + "/click", "expected [x, y] in screen pixels");
                const Vector2 point(v[0].get<float>(), v[1].get<float>());
                // Tested after narrowing to float, so that 1e39, too large for a float, is caught
                // as infinite. Exactly 100000 passes.
                if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > 100000.0f || std::fabs(point.y) > 100000.0f)
                    throw fail(at + "/click", "expected a point within 100000 pixels");
                event.click = point;
            } else if (key == "pause") {
                if (!it.value().is_boolean()) throw fail(at + "/pause", "expected true or false");
                // The optional keeps three states: absent, true (pause) and false (resume). Apply
                // therefore tests for presence first and passes the value on separately.
                event.pause = it.value().get<bool>();
            } else {
                // Refusing unknown names makes a misspelt field an error and not an input that
                // silently never happens.
                throw fail(at + "/" + key, "unknown field");
            }
        }
        if (actions == 0)
            throw fail(at, "an event needs \"joystick\", \"press\", \"release\", \"click\", \"pause\", "
                           "\"pointerDown\", \"pointerMove\" or \"pointerUp\"");
        script.events_.push_back(event);
    }
    // Must be stable: with frames 30, 5, 30 in the file, the two events of frame 30 keep their
    // order, so a press written before its release is still applied first.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputScriptError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Keeps no position between calls, so frames may be skipped. With events at 0, 30, 30 and 45,
// Apply(30) starts at the second and stops at 45; Apply(31) lands on 45 and does nothing.
void InputScript::Apply(int frame) const {
    auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                  [](const Event& e, int f) { return e.frame < f; });
    for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
        if (it->joystick) Input::SetJoystickDirection(*it->joystick);
        if (it->press) Input::SetKeyState(*it->press, true);
        // Comes after the press, so an event that presses and releases the same key leaves it up.
        if (it->release) Input::SetKeyState(*it->release, false);
        if (it->click) UiRaycast::Click(*it->click);
        if (it->pause) World::Get().BroadcastApplicationPause(*it->pause);
        if (it->pointerDown) EventSystem::Ensure()->PointerDown(*it->pointerDown);
        // Unlike pointerDown, a move or release without a current event system is dropped. The
        // system is looked up anew for each call.
        if (EventSystem* events = EventSystem::current(); events && it->pointerMove) events->PointerMove(*it->pointerMove);
        if (EventSystem* events = EventSystem::current(); events && it->pointerUp) events->PointerUp();
    }
}

}  // namespace engine
