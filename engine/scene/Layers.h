#pragma once
// Named layers, tags and which layers meet in physics; filled from the project settings.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static std::array<std::string, kCount>& names();
    static std::vector<std::string>& tags();
    // Bit j of entry i: layers i and j collide.
    static std::array<uint32_t, kCount>& collisionMatrix();
    static bool Collide(int a, int b) { return (collisionMatrix()[a] >> b) & 1u; }
    static void SetCollide(int a, int b, bool collide);
    static bool IsKnownTag(const std::string& tag);
    // The engine's built-in layers and tags.
    static void ResetToDefaults();
};

class LayerMask {
public:
    // -1 for a name no layer has.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
