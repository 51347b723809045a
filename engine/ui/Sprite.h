#pragma once
// A picture for interface images: a texture and its size in pixels. Loaded as a JSON asset,
//   {"type": "Sprite", "fields": {"texture": "UI/Coin", "size": [128, 128]}}
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Vector2.h"

namespace engine {

class Sprite final : public ScriptableObject {
    ENGINE_TYPE(Sprite)
public:
    std::string texture;   // resource path of the image under the assets folder
    Vector2 size{100.0f, 100.0f};  // native size in pixels

    void Fields(FieldVisitor& v) override;
    // The size must be positive and the texture path must stay inside the assets folder.
    std::string Validate() const override;
};

}  // namespace engine
