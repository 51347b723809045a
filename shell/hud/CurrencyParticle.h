#pragma once
// One flying currency icon of a CurrencyEffector. The effector keeps a list of them and reuses them:
// a free icon is parked far off-screen and fully transparent rather than destroyed.
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace shell {

class CurrencyParticle final : public engine::Component {
    ENGINE_TYPE(CurrencyParticle)
public:
    // Where a free icon waits: far outside any screen.
    static constexpr float PARK_X = 100000.0f;

    // The writes go to the icon's parts; a missing part ignores them (and reads as a neutral value).
    engine::Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(engine::Vector2 value);
    engine::Vector2 SizeDelta() const;
    void SetSizeDelta(engine::Vector2 value);
    float LocalScale() const;
    void SetLocalScale(float value);
    engine::Sprite* IconSprite() const;
    void SetIconSprite(engine::Sprite* value);
    float Alpha() const;
    void SetAlpha(float value);
    bool IsUsed() const { return _isUsed; }

    // Parks the icon (anchored (100000, 0), scale 1, opacity 0) and marks it free.
    void Init();
    void Use() { _isUsed = true; }

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("_rectTransform", _rectTransform);
        v("_icon", _icon);
        v("_group", _group);
    }

    // Scene-set parts of the icon.
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::CanvasGroup> _group;

private:
    bool _isUsed = false;
};

}  // namespace shell
