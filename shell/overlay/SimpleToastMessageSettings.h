#pragma once
// The toast's looks: a settings asset at "Marrowind/SimpleToastMessageSettings".
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/ui/Sprite.h"

namespace shell {

class SimpleToastMessageSettings final : public engine::ScriptableObject {
    ENGINE_TYPE(SimpleToastMessageSettings)
public:
    const engine::Sprite* BgSprite() const { return _bgSprite.get(); }
    const engine::Color& BgColor() const { return _bgColor; }
    engine::Vector2 PositionOffset() const { return _posOffset; }
    // Resource path of the message's font; empty for the default one.
    const std::string& FontAsset() const { return _fontAsset; }
    const engine::Material* FontMaterial() const { return _fontMaterial.get(); }

    void Fields(engine::FieldVisitor& v) override;
    // The offset must be a finite position.
    std::string Validate() const override;

private:
    engine::Ref<engine::Sprite> _bgSprite;
    engine::Color _bgColor{0.0f, 0.0f, 0.0f, 0.5f};
    engine::Vector2 _posOffset{0.0f, 0.0f};
    std::string _fontAsset;
    engine::Ref<engine::Material> _fontMaterial;
};

}  // namespace shell
