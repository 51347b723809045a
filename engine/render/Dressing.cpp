/*
 * Adds life to a frame's draw list without changing the scene: pops, flips, extra model pieces,
 * soft shadows, flashing lights and confetti. BeginFrame must come first in a frame, then Place,
 * Decorate and Element for what is drawn, and EndFrame last. What ties frames together is seen_, a
 * record per object of its last frame and position; comparing that frame with frame_ tells whether
 * an object is new, moving or gone. started_ is set at the end of a frame that showed unlockables,
 * so that what was there from the beginning is not celebrated.
 */
#include "engine/render/Dressing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/render/FigureShapes.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Lifetime of a piece; EndFrame fades it over the last 0.4 seconds, from age 1.4 to 1.8.
constexpr float kConfettiSeconds = 1.8f;

// Returned by reference, so a root object needs a string that outlives the call; its empty name
// matches none of the parents tested for below.
const std::string& ParentName(const GameObject& object) {
    static const std::string none;
    const Transform* parent = object.transform()->parent();
    return parent ? parent->gameObject()->name : none;
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
// The length test comes first because the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Factors above 1 lighten, with each channel stopped at 1: 0.9 times 1.25 gives 1, not 1.125.
// Alpha is kept.
Color Shade(const Color& c, float f) { return Color(std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a); }

// Leaves character and shape at -1, so the piece is drawn as a plain primitive exactly where its
// model puts it.
MeshItem Piece(PrimitiveType type, const Matrix4x4& model, const Color& color, const GameObject& object) {
    MeshItem item;
    item.primitive = type;
    item.capsuleRatio = 1.8f;
    item.model = model;
    item.color = color;
    item.object = &object;
    return item;
}

// Scales first, then moves, so the offset is in the units of the matrix this is multiplied onto
// and not of the piece's own size.
Matrix4x4 TS(const Vector3& at, const Vector3& size) { return Matrix4x4::Translate(at) * Matrix4x4::Scale(size); }

bool HasChild(const GameObject& object, const char* name) {
    for (const Transform* child : object.transform()->children())
        if (child->gameObject()->name == name) return true;
    return false;
}

// A little model of what an unlock zone opens, floating and turning over it.
void ZoneIcon(const GameObject& zone, const Matrix4x4& world, std::vector<MeshItem>& items) {
    // Both motions come from the clock alone and need no stored state: the height swings between
    // 0.97 and 1.13, and a full turn takes 7.2 seconds.
    const float t = Time::time;
    const Matrix4x4 at = world * Matrix4x4::Translate(Vector3(0.0f, 1.05f + 0.08f * std::sin(t * 2.2f), 0.0f)) *
                         Matrix4x4::Rotate(Quaternion::Euler(0.0f, t * 50.0f, 0.0f));
    const std::string& n = zone.name;
    // The order of these tests matters: "Receptionist" also contains "Reception", and "ERNurse"
    // contains "Nurse", so the longer word is looked for first. A name with none of the words gets
    // no icon.
    if (Has(n, "Bed")) {
        items.push_back(Piece(PrimitiveType::Box, at * TS(Vector3(0, 0, 0), Vector3(0.55f, 0.14f, 0.85f)), Color(0.30f, 0.58f, 0.92f), zone));
        items.push_back(Piece(PrimitiveType::Box, at * TS(Vector3(0, 0.1f, 0.28f), Vector3(0.42f, 0.09f, 0.2f)), Color(0.97f, 0.97f, 0.97f), zone));
    } else if (Has(n, "Nurse") || Has(n, "Receptionist")) {
        const Color cloth = Has(n, "ERNurse") ? Color(0.90f, 0.32f, 0.36f) : Has(n, "Nurse") ? Color(0.30f, 0.75f, 0.78f) : Color(0.55f, 0.40f, 0.80f);
        items.push_back(Piece(PrimitiveType::Capsule, at * TS(Vector3(0, 0, 0), Vector3(0.28f, 0.28f, 0.28f)), cloth, zone));
        items.push_back(Piece(PrimitiveType::Sphere, at * TS(Vector3(0, 0.37f, 0), Vector3(0.24f, 0.24f, 0.24f)), Color(0.96f, 0.80f, 0.66f), zone));
    } else if (Has(n, "Reception")) {
        items.push_back(Piece(PrimitiveType::Box, at * TS(Vector3(0, 0, 0), Vector3(0.8f, 0.32f, 0.32f)), Color(0.80f, 0.58f, 0.38f), zone));
        items.push_back(Piece(PrimitiveType::Box, at * TS(Vector3(0.18f, 0.3f, 0), Vector3(0.3f, 0.22f, 0.04f)), Color(0.20f, 0.45f, 0.75f), zone));
    }
}

}  // namespace

float SceneDressing::PopScale(float seconds) {
    const float t = std::clamp(seconds / kPopSeconds, 0.0f, 1.0f);
    // Ease out with an overshoot of about a tenth.
    const float c = 1.70158f, u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

// Call once per frame, before anything else here: the tests against frame_ - 1 take that number to
// be the frame just before this one.
void SceneDressing::BeginFrame(const Vector3& focus) {
    ++frame_;
    focus_ = focus;
}

// Returns the matrix to draw the object with and records it on the way. The parent's name decides
// first, so a child of "Unlockables" pops even when it is tagged as money.
Matrix4x4 SceneDressing::Place(const GameObject& object, const Matrix4x4& world) {
    const std::string& parent = ParentName(object);
    if (parent == "UnlockZones") {
        // Known so that the zones a new part of the hospital brings can be celebrated.
        auto [it, added] = seen_.try_emplace(&object);
        it->second.frame = frame_;
        it->second.position = world.GetPosition();
        // Set on insertion only; EndFrame compares firstFrame with frame_ to pick out the zones
        // that arrived together with a new opening.
        if (added) it->second.firstFrame = frame_, it->second.zone = true;
        return world;
    }
    if (parent == "Unlockables" || parent == "Openings") {
        auto [it, added] = seen_.try_emplace(&object);
        Seen& s = it->second;
        s.frame = frame_;
        s.position = world.GetPosition();
        if (parent == "Unlockables") sawUnlockables_ = true;
        if (added) {
            s.opening = parent == "Openings";
            // What is there when the hospital first shows was unlocked before: no pop for it.
            const bool unlockedNow = started_ && !s.opening;
            // A start 100 seconds before time zero makes the pop long over, so the object is drawn
            // at full size at once. One unlocked now starts at scale 0 in this frame.
            s.since = unlockedNow ? Time::time : -100.0f;
            if (unlockedNow) Burst(s.position + Vector3(0, 1.2f, 0), 48);
            // Only noted here, because the zones of the new part may be placed later in the same
            // frame; EndFrame acts when all are known.
            if (started_ && s.opening) newPart_ = true;
        }
        if (s.opening) return world;
        const float scale = PopScale(Time::time - s.since);
        // World is returned untouched near full size, sparing settled objects a needless
        // multiplication. The scale is on the right, so the object grows about its own origin.
        return scale >= 0.999f && scale <= 1.001f ? world : world * Matrix4x4::Scale(Vector3(scale, scale, scale));
    }
    if (object.name == "Gauge" && Has(parent, "Bed")) {
        // Floated up over the pillow, clear of the patient lying in the bed.
        return Matrix4x4::Translate(Vector3(0.0f, 0.7f, 0.0f)) * world;
    }
    if (object.CompareTag("Money")) {
        Seen& s = seen_[&object];
        const Vector3 position = world.GetPosition();
        // Only a position from the frame just before counts, so an object that was away does not
        // have its whole jump taken for flight.
        const float step = s.frame == frame_ - 1 ? Vector3::Distance(position, s.position) : 0.0f;
        s.frame = frame_;
        s.position = position;
        // Flight is faster than 2 units a second; a step of 3 or more is a jump and turns nothing.
        // For example, 0.1 in 1/60 second is a speed of 6 and adds 0.25 radians. The first test
        // keeps the division from a zero time step.
        if (Time::deltaTime > 0.0f && step / Time::deltaTime > 2.0f && step < 3.0f) {
            s.phase += step * 2.5f;  // a flip every metre or so of flight
        } else {
            // Rounds to the nearest half turn, so either face may end up on top: a phase of 4
            // settles at pi, and 5 at two pi.
            s.phase = std::round(s.phase / kPi) * kPi;  // lands flat
        }
        if (std::fmod(s.phase, 2.0f * kPi) == 0.0f) return world;
        // Turned in the note's own unscaled frame, so that it flips instead of shearing.
        const Vector3 size = object.transform()->localScale();
        // The next step divides by each size, so a note with next to no volume is left unturned.
        if (std::fabs(size.x * size.y * size.z) < 1e-9f) return world;
        return world * Matrix4x4::Scale(Vector3(1.0f / size.x, 1.0f / size.y, 1.0f / size.z)) *
               Matrix4x4::Rotate(Quaternion::Euler(s.phase * 180.0f / kPi, 0.0f, 0.0f)) * Matrix4x4::Scale(size);
    }
    return world;
}

// Items from first onward are taken as this object's. Extra pieces go on the end of the list, and
// a primitive they replace is flagged as dropped instead of erased, which keeps the indices valid.
void SceneDressing::Decorate(const GameObject& object, const Matrix4x4& world, std::vector<MeshItem>& items, size_t first,
                             DrawList& out) {
    const std::string& name = object.name;
    const std::string& parent = ParentName(object);
    const float t = Time::time;

    if (EndsWith(name, "UnlockZone")) ZoneIcon(object, world, items);
    if (HasChild(object, "Marking") && (Has(name, "Stack") || Has(name, "Money"))) {
        // A banknote on the tile's near edge says the money lands here.
        const Matrix4x4 at = world * Matrix4x4::Translate(Vector3(0.0f, 0.06f, -0.75f));
        items.push_back(Piece(PrimitiveType::Box, at * TS(Vector3::zero, Vector3(0.56f, 0.03f, 0.3f)), Color(0.30f, 0.72f, 0.36f), object));
    }
    if (name.rfind("Ambulance", 0) == 0) {
        Seen& s = seen_[&object];
        const Vector3 position = world.GetPosition();
        // The limit is per frame, about 0.24 units a second at 60 frames. The lights below read
        // this flag from the car's record; if they are visited before the car, they see the
        // previous frame's answer.
        s.moving = s.frame == frame_ - 1 && Vector3::Distance(position, s.position) > 0.004f;
        s.frame = frame_;
        s.position = position;
        // Half axes of 1.5 and 3.4 in the ambulance's own units make a patch 3 by 6.8 that turns
        // with it.
        out.shadows.push_back({position + Vector3(0, 0.02f, 0), 0.3f, world.MultiplyVector(Vector3(1.5f, 0, 0)),
                               world.MultiplyVector(Vector3(0, 0, 3.4f))});
    }

    // Fixed after the icon and banknote are added, so the loop visits those too, but not the
    // pieces it adds itself.
    const size_t end = items.size();
    for (size_t i = first; i < end; ++i) {
        const MeshItem item = items[i];  // a copy: `items` grows below
        if (item.character >= 0 || item.dropped || item.shape >= 0) continue;
        const Matrix4x4 m = item.model;
        const Vector3 up = m.MultiplyVector(Vector3::up);
        // Vertical extent of a primitive one unit tall about its centre: an upright box scaled to
        // height 2 and centred at y = 1 has its bottom at 0.
        const float height = std::fabs(up.y);
        const float bottom = m.GetPosition().y - height * 0.5f;
        const Vector3 across = m.MultiplyVector(Vector3::right), along = m.MultiplyVector(Vector3::forward);

        if (Has(name, "Plant") && item.primitive == PrimitiveType::Cylinder) {
            // Sets the flag in the list only. The copy stays undropped, so the original shape
            // still casts the contact shadow below for the pieces that replace it.
            items[i].dropped = true;
            const Color leaf = item.color;
            // The pot fills -0.5 to -0.14 of the cylinder's height, so it stands where the
            // cylinder stood.
            items.push_back(Piece(PrimitiveType::Cylinder, m * TS(Vector3(0, -0.32f, 0), Vector3(0.78f, 0.36f, 0.78f)), Color(0.82f, 0.47f, 0.30f), object));
            items.push_back(Piece(PrimitiveType::Sphere, m * TS(Vector3(0, 0.08f, 0), Vector3(1.2f, 0.55f, 1.2f)), leaf, object));
            items.push_back(Piece(PrimitiveType::Sphere, m * TS(Vector3(0.15f, 0.3f, 0.05f), Vector3(0.8f, 0.45f, 0.8f)), Shade(leaf, 1.25f), object));
        } else if (Has(name, "Door") && item.primitive == PrimitiveType::Box) {
            // Posts at both ends of the long side and a lintel.
            const bool alongZ = along.magnitude() > across.magnitude();
            const Color frame(0.94f, 0.94f, 0.96f);
            for (float end : {-0.5f, 0.5f}) {
                const Vector3 at = alongZ ? Vector3(0, 0, end) : Vector3(end, 0, 0);
                // The posts are 1.8 times the door's thickness, so they stick out on both faces
                // instead of lying flush with them.
                const Vector3 size = alongZ ? Vector3(1.8f, 1.0f, 0.05f) : Vector3(0.05f, 1.0f, 1.8f);
                items.push_back(Piece(PrimitiveType::Box, m * TS(at, size), frame, object));
            }
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, 0.5f, 0), Vector3(1.8f, 0.05f, 1.8f)), frame, object));
        } else if (Has(name, "Bench") && item.primitive == PrimitiveType::Box) {
            // The back spans 0.5 to 1.6 in the seat's units, starting at its top face, and -0.5 to
            // -0.3 in depth, flush with its rear edge.
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, 1.05f, -0.4f), Vector3(1.0f, 1.1f, 0.2f)), Shade(item.color, 0.85f), object));
        } else if (Has(name, "Monitor") && item.primitive == PrimitiveType::Box) {
            // A patient monitor on a wheeled stand: base, pole, a white housing and its screen with a
            // green trace toward the room's front, a blip running along it.
            items[i].dropped = true;
            const Color metal(0.55f, 0.58f, 0.62f), housing(0.93f, 0.94f, 0.96f), screen(0.10f, 0.20f, 0.24f), trace(0.35f, 0.95f, 0.55f);
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, -0.47f, 0), Vector3(0.9f, 0.05f, 0.9f)), Shade(metal, 0.8f), object));
            for (float x : {-0.4f, 0.4f})
                for (float z : {-0.4f, 0.4f})
                    items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(x, -0.49f, z), Vector3(0.12f, 0.03f, 0.18f)), Color(0.2f, 0.2f, 0.22f), object));
            items.push_back(Piece(PrimitiveType::Cylinder, m * TS(Vector3(0, -0.12f, 0), Vector3(0.1f, 0.7f, 0.16f)), metal, object));
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, 0.3f, 0), Vector3(1.0f, 0.4f, 0.7f)), housing, object));
            // Each layer lies a little further toward -z than the one under it, or it would be
            // hidden: the housing ends at -0.35, the screen at -0.375, the trace at -0.385 and the
            // blip at -0.39.
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, 0.31f, -0.36f), Vector3(0.84f, 0.3f, 0.03f)), screen, object));
            // The trace: flat, a spike, flat.
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(-0.24f, 0.29f, -0.38f), Vector3(0.32f, 0.015f, 0.01f)), trace, object));
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0.0f, 0.33f, -0.38f), Vector3(0.04f, 0.12f, 0.01f)), trace, object));
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0.24f, 0.29f, -0.38f), Vector3(0.32f, 0.015f, 0.01f)), trace, object));
            // Crosses from -0.38 to 0.38 in about 1.67 seconds, then starts over; at t = 0.5 it is
            // at 0.3 * 0.76 - 0.38 = -0.152.
            const float blip = std::fmod(t * 0.6f, 1.0f) * 0.76f - 0.38f;
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(blip, 0.29f, -0.385f), Vector3(0.05f, 0.035f, 0.01f)), Color(0.85f, 1.0f, 0.85f), object));
            // A light on top, and the handle the nurses push it by.
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0.38f, 0.52f, 0), Vector3(0.1f, 0.04f, 0.12f)), Color(0.95f, 0.35f, 0.35f), object));
            items.push_back(Piece(PrimitiveType::Box, m * TS(Vector3(0, 0.54f, 0.1f), Vector3(0.6f, 0.03f, 0.1f)), metal, object));
        } else if (name == "Computer") {
            // Placed by the object's matrix, not the item's model, unlike the pieces above.
            items.push_back(Piece(PrimitiveType::Box, world * TS(Vector3(0, -0.23f, 0.32f), Vector3(0.5f, 0.03f, 0.18f)), Color(0.22f, 0.22f, 0.25f), object));
            items.push_back(Piece(PrimitiveType::Box, world * TS(Vector3(0, 0, 0.045f), Vector3(0.52f, 0.36f, 0.01f)), Color(0.45f, 0.78f, 0.98f), object));
            items.push_back(Piece(PrimitiveType::Box, world * TS(Vector3(0, -0.21f, 0), Vector3(0.08f, 0.1f, 0.06f)), Color(0.22f, 0.22f, 0.25f), object));
        }
        // Only walls running across the view are cut. With the focus at z = 10, one at 8 is cut
        // and one at 9 is not. Keeping 0.4 of the height about -0.3 leaves the part from -0.5 to
        // -0.1, so the foot does not move.
        if (parent == "Walls" && item.primitive == PrimitiveType::Box && across.magnitude() > 3.0f * along.magnitude() &&
            m.GetPosition().z < focus_.z - 1.5f && !Has(name, "Door")) {
            // Between the camera and the player: cut low, keeping its foot.
            items[i].model = m * TS(Vector3(0, -0.5f + 0.2f, 0), Vector3(1.0f, 0.4f, 1.0f));
            continue;
        }
        if ((name == "LightRed" || name == "LightBlue") && ParentName(object).rfind("Ambulance", 0) == 0) {
            const Transform* car = object.transform()->parent();
            // Looked up with find, so a car not yet recorded gets no empty entry and its lights
            // keep their plain colour.
            const auto it = seen_.find(car->gameObject());
            if (it != seen_.end() && it->second.moving) {
                // The two lights take turns of a third of a second: at t = 0.1 the value is 0.3
                // and red is lit, at 0.4 it is 1.2 and blue is.
                const bool lit = (std::fmod(t * 3.0f, 2.0f) < 1.0f) == (name == "LightRed");
                if (lit) {
                    items[i].color = Color::Lerp(item.color, Color::white, 0.35f);
                    const Color c = items[i].color;
                    out.particles.push_back({m.GetPosition() + Vector3(0, 0.25f, 0), 1.6f, Color(c.r, c.g, c.b, 0.55f), "Builtin/SoftDisc"});
                } else {
                    items[i].color = Shade(item.color, 0.45f);
                }
            }
        }
        // Contact shadow: furniture standing on the floor, not the walls or the floor itself.
        if (item.primitive != PrimitiveType::Plane && item.primitive != PrimitiveType::Quad && parent != "Walls" &&
            bottom < 0.15f && bottom > -0.1f && height > 0.25f) {
            // Half the size would be 0.5 of an axis; 0.62 plus a fixed 0.12 lets the shadow show
            // around the foot. A box 1 wide gets a half axis of 0.74, so 0.24 shows on each side.
            Vector3 a = across * 0.62f + across.normalized() * 0.12f, b = along * 0.62f + along.normalized() * 0.12f;
            a.y = b.y = 0.0f;
            // Leaves out large pieces, from about 4.6 units along a horizontal axis.
            if (std::max(a.magnitude(), b.magnitude()) < 3.0f) {
                Vector3 at = m.GetPosition();
                // Lifted slightly off the item's foot so that the patch does not share a plane
                // with the floor.
                at.y = bottom + 0.015f;
                out.shadows.push_back({at, 0.3f, a, b});
            }
        }
    }
}

void SceneDressing::Element(UiElement& e) {
    if (e.kind == UiElement::Kind::Image && e.object && e.object->name == "Back" && ParentName(*e.object) == "Gauge" &&
        e.texture == "Builtin/Circle") {
        // A gauge's dark disc would hide whoever it hangs over: a track under its ring, open in the middle.
        e.texture = "Builtin/WideRing";
        return;
    }
    if (e.kind != UiElement::Kind::Text || !e.object || e.object->name != "MoneyText") return;
    if (e.text != moneyText_) {
        // The first text to appear is no gain, so it is stored without a bump.
        if (started_ && !moneyText_.empty()) moneyBump_ = Time::time;
        moneyText_ = e.text;
    }
    const float t = Time::time - moneyBump_;
    if (t < 0.0f || t > 0.3f) return;
    // Half a sine wave: 1 at the start, 1.28 after 0.15 seconds and back to 1 at 0.3, so it begins
    // and ends without a jump.
    const float s = 1.0f + 0.28f * std::sin(kPi * t / 0.3f);
    const Vector3 c(e.rect.center().x, e.rect.center().y, 0.0f);
    // Moves the rectangle's centre to the origin, scales, and moves it back, so the label swells
    // in place and does not drift from its spot.
    e.toCanvasSpace = e.toCanvasSpace * Matrix4x4::Translate(c) * Matrix4x4::Scale(Vector3(s, s, 1.0f)) * Matrix4x4::Translate(-c);
}

void SceneDressing::Burst(const Vector3& at, int pieces) {
    static const Color kColours[] = {{0.98f, 0.30f, 0.35f}, {0.25f, 0.70f, 0.98f}, {1.0f, 0.82f, 0.20f}, {0.35f, 0.85f, 0.45f}, {0.80f, 0.45f, 0.95f}};
    for (int i = 0; i < pieces; ++i) {
        // Spread evenly around and upward, without a random source: the picture stays reproducible.
        const float a = 2.0f * kPi * static_cast<float>(i) * 0.618034f, lift = 0.5f + 0.5f * std::fmod(i * 0.37f, 1.0f);
        // lift runs from 0.5 up to 1, giving upward speeds of 5.5 to 7 and outward speeds of 2 to
        // 2.5; piece 0 leaves at (2, 5.5, 0).
        const Vector3 v(std::cos(a) * (1.5f + lift), 4.0f + 3.0f * lift, std::sin(a) * (1.5f + lift));
        confetti_.push_back({at, v, kColours[i % 5], 0.0f});
    }
}

void SceneDressing::EndFrame(DrawList& out) {
    // A long stall counts as at most 0.1 seconds, so pieces do not leap or vanish after it.
    const float dt = std::clamp(Time::deltaTime, 0.0f, 0.1f);
    for (Confetti& c : confetti_) {
        c.age += dt;
        c.velocity.y -= 9.0f * dt;
        c.velocity = c.velocity * std::max(0.0f, 1.0f - 1.8f * dt);
        c.position = c.position + c.velocity * dt;
        // A piece that reaches the floor stops there and lies until its age removes it.
        if (c.position.y < 0.03f) c.position.y = 0.03f, c.velocity = Vector3::zero;
    }
    std::erase_if(confetti_, [](const Confetti& c) { return c.age > kConfettiSeconds; });
    int n = 0;
    for (const Confetti& c : confetti_) {
        const float fade = std::clamp((kConfettiSeconds - c.age) / 0.4f, 0.0f, 1.0f);
        // The size swings between 0.35 and 1 of 0.16, and n shifts each piece by a radian so that
        // they do not flicker together.
        const float flip = 0.35f + 0.65f * std::fabs(std::sin(c.age * 11.0f + static_cast<float>(n++)));  // turning as it falls
        out.particles.push_back({c.position, 0.16f * flip, Color(c.color.r, c.color.g, c.color.b, fade), "Builtin/RoundedRect"});
    }
    // A new part of the hospital opened this frame (a new level): confetti over every zone it
    // brings, a moment later, when the camera's shot of the new part has come to it.
    if (newPart_) {
        // Stores positions, not objects, so a zone may be gone by the time its confetti is due.
        for (const auto& [object, s] : seen_)
            if (s.zone && s.firstFrame == frame_) pending_.push_back({s.position + Vector3(0, 1.0f, 0), Time::time + kNewPartDelay});
        newPart_ = false;
    }
    // erase already gives the next element, so the iterator is advanced only when an entry is
    // kept.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at > Time::time) {
            ++it;
            continue;
        }
        // These pieces join confetti_ after this frame's were drawn, so they first appear in the
        // next frame.
        Burst(it->position, 40);
        it = pending_.erase(it);
    }
    // Objects missing for two frames in a row are forgotten and count as new if they return. The
    // keys are not dereferenced here, so an entry may outlast its object.
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.frame < frame_ - 1; });
    // Must come after the frame's Place calls: set any earlier, unlockables present from the start
    // would pop and throw confetti.
    if (sawUnlockables_) started_ = true;
}

}  // namespace engine
