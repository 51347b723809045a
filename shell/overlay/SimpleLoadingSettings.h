#pragma once
// The loading overlay's looks and timings: a settings asset at "Marrowind/SimpleLoadingSettings".
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/ui/Sprite.h"

namespace shell {

// How the parts-of-screen icon moves while shown.
enum class EPartsOfScreenIconDirectingStyle { Rotation = 0, HeartBeat = 1 };

class SimpleLoadingSettings final : public engine::ScriptableObject {
    ENGINE_TYPE(SimpleLoadingSettings)
public:
    // The cover over the whole screen, which fades in and out.
    struct FullOfScreen {
        engine::Color DimdColor{0.0f, 0.0f, 0.0f, 1.0f};
        engine::Ref<engine::Sprite> Thumbnail;  // none: the picture is hidden
        float Duration_show = 0.25f;            // seconds
        float Duration_hide = 0.25f;            // seconds
        void Fields(engine::FieldVisitor& v);
    };
    // The indicator over part of the screen: a dimmed layer with a moving icon, shown without a fade.
    struct PartsOfScreen {
        engine::Color DimdColor{0.0f, 0.0f, 0.0f, 0.0f};
        engine::Ref<engine::Sprite> LoadingIcon;  // none: the template's own icon
        EPartsOfScreenIconDirectingStyle DirectingStyle = EPartsOfScreenIconDirectingStyle::Rotation;
        float DirectingSpeed = 1.0f;  // turns per second
        void Fields(engine::FieldVisitor& v);
    };

    const FullOfScreen& FullOfScreenInfo() const { return _fullOfScreen; }
    const PartsOfScreen& PartsOfScreenInfo() const { return _partsOfScreen; }

    void Fields(engine::FieldVisitor& v) override;
    // Durations are finite and not negative, the speed finite, the style one of the two.
    std::string Validate() const override;

private:
    FullOfScreen _fullOfScreen;
    PartsOfScreen _partsOfScreen;
};

}  // namespace shell
