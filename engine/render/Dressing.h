#pragma once
// What the renderer adds to the scene's plain shapes so that the hospital reads like a finished game,
// picture only (the scene objects never change):
// - floors laid in tiles of two shades of their colour;
// - soft contact shadows under furniture standing on the floor;
// - potted plants with leaves, door frames, backrests on the waiting benches, a keyboard at the screen,
//   a patient monitor on its stand;
// - walls between the camera and what it looks at drawn low, so nothing hides the player;
// - the ambulance's lights flashing while it drives;
// - floating icons over unlock zones of what they open, and a banknote on money tiles;
// - the gauges hanging over zones drawn as a ring on an open track, not a disc hiding what is behind;
// - feedback: what an unlock opens pops in (scaled from zero with a little overshoot) in a burst of
//   confetti, bursts also over the zones of a new part of the hospital when a new level opens it,
//   banknotes flip as they fly, and the money counter bumps when its number changes.
// Objects are known by their names and the roots they live under ("Unlockables", "Openings", "UnlockZones", "Walls"),
// by tags ("Money") and by their materials' names.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class GameObject;

class SceneDressing {
public:
    // Once per frame, before the scene is walked; `focus` is where the camera looks on the floor.
    void BeginFrame(const Vector3& focus);
    // The picture's placement of an object: `world` with its pop-in scale or banknote flip.
    Matrix4x4 Place(const GameObject& object, const Matrix4x4& world);
    // After an object's own shapes were gathered (`items[first..]`): what it gets in addition.
    void Decorate(const GameObject& object, const Matrix4x4& world, std::vector<MeshItem>& items, size_t first, DrawList& out);
    // An interface element about to be drawn.
    void Element(UiElement& element);
    // After the walk: confetti and forgetting what is gone.
    void EndFrame(DrawList& out);

    // The pop-in scale `seconds` after an unlocked object appeared: 0 to 1 with an overshoot.
    static float PopScale(float seconds);
    static constexpr float kPopSeconds = 0.45f;

private:
    struct Seen {
        float since = 0.0f;  // when it appeared
        int frame = 0;       // last frame it was seen
        Vector3 position;
        float phase = 0.0f;  // banknotes: the flip
        bool opening = false;  // under "Openings": shown when a new level opens a part of the hospital
        bool zone = false;     // under "UnlockZones"
        int firstFrame = 0;
        bool moving = false;   // the ambulance drives
    };
    struct Confetti {
        Vector3 position, velocity;
        Color color;
        float age = 0.0f;
    };
    struct PendingBurst {
        Vector3 position;
        float at = 0.0f;  // the time it goes off
    };
    void Burst(const Vector3& at, int pieces);
    static constexpr float kNewPartDelay = 1.0f;

    bool started_ = false;         // the hospital has been drawn once
    bool sawUnlockables_ = false;
    int frame_ = 0;
    Vector3 focus_;
    std::unordered_map<const GameObject*, Seen> seen_;
    std::vector<Confetti> confetti_;
    std::vector<PendingBurst> pending_;
    bool newPart_ = false;  // an opening appeared this frame
    std::string moneyText_;
    float moneyBump_ = -10.0f;
};

}  // namespace engine
