/*
 * Turns the plain shapes gathered for one character into a posed low-poly person, recognising
 * body, head, hair and legs by primitive type, size and position, not by name. AddFigure measures
 * the shapes in the character's own space, derives a scale and the limbs to draw, and packs the
 * colours into one palette texture name. Both early returns come before the first write, so a
 * false result leaves the list untouched. Only then are the replaced shapes marked dropped and the
 * new parts appended.
 */
#include "engine/render/Figure.h"

#include <cmath>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/look/MeshRenderer.h"
#include "engine/render/FigureShapes.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

struct Part {
    // An index stays good when the list of items grows, where a pointer to the item would not.
    size_t index = 0;
    Vector3 centre;  // in the character's space
    Vector3 size;
};

// Without an object, renderer or material the name is empty, which matches no clothing word and
// leaves the default colours.
std::string MaterialName(const MeshItem& item) {
    if (!item.object) return {};
    const auto* renderer = item.object->GetComponent<MeshRenderer>();
    const Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    return material ? material->name : std::string();
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1.0f); }

// Stretches the unit box a figure mesh is stored in back to its place in metres, so it has to act
// on the mesh before any joint or figure transform.
Matrix4x4 Fit(FigureShape shape) {
    const ShapeBox box = FigureShapeBox(shape);
    return Matrix4x4::Translate(box.centre) * Matrix4x4::Scale(box.size);
}

}  // namespace

bool AddFigure(std::vector<MeshItem>& items, size_t first, int character, const Matrix4x4& world, const LimbAngles& limbs) {
    const Matrix4x4 toLocal = world.inverse();
    std::vector<Part> parts;
    const Part* body = nullptr;
    for (size_t i = first; i < items.size(); ++i) {
        const MeshItem& item = items[i];
        // Shapes already replaced and figure parts already added are passed over.
        if (item.character != character || item.dropped || item.shape >= 0) continue;
        const Matrix4x4 m = toLocal * item.model;
        // Lengths of the transformed axes give the part's own dimensions even when it is tilted.
        Vector3 size(m.MultiplyVector(Vector3::right).magnitude(), m.MultiplyVector(Vector3::up).magnitude(),
                     m.MultiplyVector(Vector3::forward).magnitude());
        if (item.primitive == PrimitiveType::Capsule) size.y *= item.capsuleRatio;
        parts.push_back({i, m.GetPosition(), size});
    }
    // The first capsule that fits wins. Pointers into `parts` hold from here on because nothing is
    // added to it any more.
    for (const Part& p : parts)
        if (items[p.index].primitive == PrimitiveType::Capsule && p.size.y >= 0.8f && p.size.y > p.size.x) {
            body = &p;
            break;
        }
    if (!body) return false;
    const float bodyTop = body->centre.y + body->size.y * 0.5f, bodyBottom = body->centre.y - body->size.y * 0.5f;
    // With a body centred at 0.9 and 1.0 tall, the top is 1.4, so a centre above 1.3 counts.
    auto above = [&](const Part& p) {
        return std::fabs(p.centre.x - body->centre.x) < 0.15f && std::fabs(p.centre.z - body->centre.z) < 0.15f &&
               p.centre.y > bodyTop - 0.1f;
    };
    const Part* head = nullptr;
    const Part* hair = nullptr;
    const Part* legs = nullptr;
    for (const Part& p : parts) {
        const PrimitiveType type = items[p.index].primitive;
        if (type == PrimitiveType::Sphere && above(p) && p.size.x < 0.7f) {
            // Round or flat decides: at 0.4 wide, a sphere 0.35 tall can be the head, one 0.25
            // tall the hair. The lowest round one and the highest flat one are kept.
            if (p.size.y >= 0.8f * p.size.x) {
                if (!head || p.centre.y < head->centre.y) head = &p;
            } else if (!hair || p.centre.y > hair->centre.y) {
                hair = &p;
            }
        }
        if (type == PrimitiveType::Cylinder && std::fabs(p.centre.x - body->centre.x) < 0.1f &&
            p.centre.y + p.size.y * 0.5f < bodyBottom + 0.45f && p.centre.y < bodyBottom + 0.2f)
            legs = &p;
    }
    if (!head) return false;
    // A flat sphere below the head's centre is not hair: it stays drawn as it is, and the hair
    // takes the default brown.
    if (hair && hair->centre.y < head->centre.y) hair = nullptr;

    const float headTop = head->centre.y + head->size.y * 0.5f;
    // Height is measured from the character's origin, taken as the floor: a head top at 1.90 gives
    // 1.90 / 1.73, about 1.10.
    const Vector3 scale(body->size.x / FigureJoints::kWidth, headTop / FigureJoints::kHeadTop, body->size.z / FigureJoints::kDepth);
    // A box where a limb would hang stands for that limb (a stump, or the limb grown back).
    bool rightArm = true, leftArm = true, rightLeg = true, leftLeg = true;
    for (const Part& p : parts) {
        if (items[p.index].primitive != PrimitiveType::Box || std::fabs(p.centre.x - body->centre.x) < 0.1f) continue;
        const bool right = p.centre.x > body->centre.x;
        // The hip height follows the figure's scale: at 1.10 the border between arm and leg lies
        // near 0.86.
        if (p.centre.y > FigureJoints::kHip * scale.y) (right ? rightArm : leftArm) = false;
        else (right ? rightLeg : leftLeg) = false;
    }

    // The clothes, by the material's name.
    const MeshItem& bodyItem = items[body->index];
    const std::string cloth = MaterialName(bodyItem);
    const GameObject* bodyObject = bodyItem.object;  // `items` grows below
    const Color top = bodyItem.color;
    const Color skin = items[head->index].color;
    Color cells[kPaletteCells];
    auto cell = [&](PaletteCell c) -> Color& { return cells[static_cast<int>(c)]; };
    cell(PaletteCell::Top) = top;
    cell(PaletteCell::Sleeve) = top;
    cell(PaletteCell::Skin) = skin;
    cell(PaletteCell::Hair) = hair ? items[hair->index].color : Color(0.30f, 0.20f, 0.12f);
    cell(PaletteCell::Dark) = Color(0.10f, 0.09f, 0.10f);
    cell(PaletteCell::Shoes) = Color(0.22f, 0.20f, 0.22f);
    cell(PaletteCell::Accent) = Color(0.92f, 0.94f, 0.97f);
    cell(PaletteCell::Legs) = legs ? items[legs->index].color : Color(0.26f, 0.28f, 0.38f);
    bool longTorso = false, spikes = false;
    // The first matching word wins, and case matters. "Electro" counts only together with "Gown".
    if (Has(cloth, "Coat")) {
        longTorso = true;
        cell(PaletteCell::Accent) = Color(0.55f, 0.75f, 0.95f);  // the shirt under the coat
    } else if (Has(cloth, "Gown")) {
        longTorso = true;
        cell(PaletteCell::Legs) = skin;
        cell(PaletteCell::Accent) = Shade(top, 0.8f);
        cell(PaletteCell::Shoes) = Color(0.85f, 0.86f, 0.90f);
        spikes = Has(cloth, "Electro");
    } else if (Has(cloth, "Skeleton")) {
        // Overwrites skin and hair too, so the cells that differ must be set after this loop.
        for (Color& c : cells) c = top;
        cell(PaletteCell::Dark) = Color(0.10f, 0.09f, 0.10f);
        cell(PaletteCell::Legs) = Shade(top, 0.9f);
        spikes = true;
    } else if (Has(cloth, "Nurse") || Has(cloth, "Scrubs")) {
        cell(PaletteCell::Legs) = Shade(top, 0.85f);
        cell(PaletteCell::Shoes) = Color(0.95f, 0.95f, 0.97f);
    }
    const std::string palette = PaletteTexture(cells);

    for (const Part* p : {body, head, hair, legs})
        if (p) items[p->index].dropped = true;

    // Centres the figure on the body sideways and in depth but keeps its feet at height 0.
    const Matrix4x4 base = world * Matrix4x4::Translate(Vector3(body->centre.x, 0.0f, body->centre.z)) * Matrix4x4::Scale(scale);
    // Appending may move the list's storage, so `bodyItem` must not be read after the first call.
    auto add = [&](FigureShape shape, const Matrix4x4& placement) {
        MeshItem item;
        item.primitive = PrimitiveType::Box;
        item.shape = static_cast<int>(shape);
        item.model = base * placement * Fit(shape);
        item.color = Color::white;
        item.texture = palette;
        item.object = bodyObject;
        item.character = character;
        items.push_back(std::move(item));
    };
    // Rotates first and then moves to the joint, so a limb, built hanging from its origin, swings
    // about its upper end.
    auto joint = [](float x, float y, const Vector3& angles) {
        return Matrix4x4::Translate(Vector3(x, y, 0.0f)) * Matrix4x4::Rotate(Quaternion::Euler(angles));
    };
    add(longTorso ? FigureShape::LongTorso : FigureShape::Torso, Matrix4x4::identity);
    if (rightArm) add(FigureShape::Arm, joint(FigureJoints::kShoulderX, FigureJoints::kShoulderY, limbs.rightArm));
    if (leftArm) add(FigureShape::Arm, joint(-FigureJoints::kShoulderX, FigureJoints::kShoulderY, limbs.leftArm));
    if (rightLeg) add(FigureShape::Leg, joint(FigureJoints::kHipX, FigureJoints::kHip, limbs.rightLeg));
    if (leftLeg) add(FigureShape::Leg, joint(-FigureJoints::kHipX, FigureJoints::kHip, limbs.leftLeg));
    if (spikes) add(FigureShape::Spikes, Matrix4x4::identity);
    return true;
}

}  // namespace engine
