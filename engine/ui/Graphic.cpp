/*
 * Builds the meshes of interface elements and rebuilds them only when their inputs have changed.
 * UpdateMesh hashes the rectangle, the fields and the effects' fields into one signature; when
 * that differs from the last build's, or the dirty flag is set, it runs OnPopulateMesh and then
 * ApplyMeshEffects. Image puts in its own geometry and extra hash inputs by overriding the virtual
 * hooks. The hash and the effect pass both take their effects from Effects(), which keeps its list
 * until the object's components change.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FieldHash.h"
#include "engine/ui/FillGeometry.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

const VertexHelper* Graphic::UpdateMesh() {
    RectTransform* rectangle = rectTransform();
    if (!rectangle) return nullptr;
    const Rect rect = rectangle->rect();
    // The signature is computed on every call, so a field set directly shows as a difference
    // without anyone calling SetVerticesDirty. The dirty flag starts true, which forces the first
    // build whatever the hash is.
    const std::uint64_t signature = MeshSignature(rect);
    if (verticesDirty_ || signature != meshSignature_) {
        mesh_.Clear();
        OnPopulateMesh(mesh_, rect);
        ApplyMeshEffects(mesh_);
        verticesDirty_ = false;
        meshSignature_ = signature;
        ++meshBuilds_;
    }
    return &mesh_;
}

void Graphic::ApplyMeshEffects(VertexHelper& mesh) {
    for (BaseMeshEffect* effect : Effects())
        if (effect->IsAlive() && effect->enabled()) effect->ModifyMesh(mesh);
}

const std::vector<BaseMeshEffect*>& Graphic::Effects() {
    const GameObject* object = gameObject();
    if (!object) {
        effects_.clear();
        return effects_;
    }
    const auto& components = object->components();
    // The same components as last time (a freed one's place taken by another is told by its type).
    bool same = components.size() == seenComponents_.size();
    // Order counts as well as membership, because effects run in component order: two swapped
    // components fail this comparison and the list is made again.
    for (size_t i = 0; same && i < components.size(); ++i)
        same = seenComponents_[i].first == components[i].get() && seenComponents_[i].second == components[i]->TypeName();
    if (same) return effects_;
    seenComponents_.clear();
    effects_.clear();
    for (const auto& owned : components) {
        seenComponents_.emplace_back(owned.get(), owned->TypeName());
        if (auto* effect = dynamic_cast<BaseMeshEffect*>(owned.get())) effects_.push_back(effect);
    }
    return effects_;
}

std::uint64_t Graphic::MeshSignature(const Rect& rect) {
    FieldHash hash;
    for (float value : {rect.x, rect.y, rect.width, rect.height}) hash.MixFloat(value);
    HashMeshInputs(hash);
    for (BaseMeshEffect* effect : Effects()) {
        if (!effect->IsAlive()) continue;
        const bool on = effect->enabled();
        // The on/off bit is mixed in for disabled effects too, so switching one changes the
        // signature. Its fields are left out while it is off, as they do not reach the mesh.
        hash.Mix(on ? 1ull : 0ull);
        if (on) effect->Fields(hash);
    }
    return hash.value();
}

void Graphic::HashMeshInputs(FieldHash& hash) { Fields(hash); }

void Graphic::OnPopulateMesh(VertexHelper& mesh, const Rect& rect) {
    const Vector2 corners[4] = {rect.min(), Vector2(rect.xMax(), rect.yMin()), rect.max(), Vector2(rect.xMin(), rect.yMax())};
    mesh.AddQuad(corners, Vector2(0, 0), Vector2(1, 1), Color32(color));
}

// NaN is caught before the clamp, since comparisons with it are false and range checks can let it
// through.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
    const Sprite* picture = sprite.get();
    RectTransform* rect = rectTransform();
    if (!picture || !rect) return;
    // The rectangle keeps its anchors; its size comes out as the picture's.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, picture->size.x);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, picture->size.y);
}

Rect Image::DrawnRect(const Rect& rect) const {
    const Sprite* picture = sprite.get();
    if (!preserveAspect || !picture) return rect;
    const Vector2 size = picture->size;
    // Negated comparisons turn away NaN as well as zero and negative sizes, before the divisions
    // below.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f)) return rect;
    // The smaller ratio keeps both sides inside: a 50 by 50 sprite in a 200 by 100 rectangle gets
    // min(4, 2) = 2, so it is drawn 100 by 100 with 50 free on the left and right.
    const float scale = std::min(rect.width / size.x, rect.height / size.y);
    const Vector2 fitted = size * scale;
    return Rect(rect.center() - fitted * 0.5f, fitted);
}

void Image::HashMeshInputs(FieldHash& hash) {
    Graphic::HashMeshInputs(hash);
    if (Sprite* picture = sprite.get()) picture->Fields(hash);
}

void Image::OnPopulateMesh(VertexHelper& mesh, const Rect& rect) {
    const Rect drawn = DrawnRect(rect);
    if (type != Type::Filled) {
        Graphic::OnPopulateMesh(mesh, drawn);
        return;
    }
    const Color32 tint(color);
    for (const FillVertex& v : BuildFill(drawn, Rect(0, 0, 1, 1), fillMethod, fillOrigin, fillClockwise, fillAmount_))
        mesh.AddVert(Vector3(v.position.x, v.position.y, 0.0f), tint, v.uv);
    // Triangles share no vertices here, so the indices simply count up: six vertices give (0, 1,
    // 2) and (3, 4, 5). Starting at 0 relies on the mesh having been cleared before this call.
    for (int i = 0; i + 2 < mesh.currentVertCount(); i += 3) mesh.AddTriangle(i, i + 1, i + 2);
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("fillAmount", fillAmount_);
    // This also runs when the fields are visited for hashing, where it changes nothing because the
    // stored value is already limited.
    SetFillAmount(fillAmount_);  // a file's value is limited like any other
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("font", font);
    v("fontMaterial", fontMaterial);
}

void Text::Methods(MethodTable& m) { m.Add("SetText", &Text::SetText); }

}  // namespace engine
