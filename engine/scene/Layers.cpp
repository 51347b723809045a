/*
 * Holds the process-wide layer names, tag list and collision matrix, and turns layer names into
 * indices and bit masks. The accessors return references to function-local statics, so a caller
 * that writes through them changes what later lookups see. LayerMask reads the same name table,
 * which means its answers follow whatever names are set at the time of the call.
 */
#include "engine/scene/Layers.h"

#include <algorithm>

namespace engine {

std::array<std::string, Layers::kCount>& Layers::names() {
    static std::array<std::string, kCount> names = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}

std::vector<std::string>& Layers::tags() {
    static std::vector<std::string> tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
                                            "GameController"};
    return tags;
}

std::array<uint32_t, Layers::kCount>& Layers::collisionMatrix() {
    static std::array<uint32_t, kCount> matrix = [] {
        std::array<uint32_t, kCount> m;
        m.fill(0xFFFFFFFFu);
        return m;
    }();
    return matrix;
}

// Both halves are written to keep the matrix symmetric, so Collide(a, b) equals Collide(b, a). For
// example, SetCollide(0, 4, false) clears bit 4 of entry 0 and bit 0 of entry 4. Both indices must
// be within 0 to 31, as neither is checked here.
void Layers::SetCollide(int a, int b, bool collide) {
    auto& m = collisionMatrix();
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool Layers::IsKnownTag(const std::string& tag) {
    auto& t = tags();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

void Layers::ResetToDefaults() {
    names() = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    tags() = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    collisionMatrix().fill(0xFFFFFFFFu);
}

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them, index 3 in the defaults.
    if (name.empty()) return -1;
    auto& n = Layers::names();
    for (int i = 0; i < Layers::kCount; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Layers::kCount) return "";
    return Layers::names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (auto& name : names) {
        int layer = NameToLayer(name);
        // Unknown names add no bit. With the default names, "Water" and "UI" give 1<<4 | 1<<5 =
        // 48.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
