#pragma once
// A star rating: the first `value` images show the `on` picture and colour, the others `off`.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace kit {

class UIStar final : public engine::Component {
    ENGINE_TYPE(UIStar)
public:
    engine::Ref<engine::Sprite> on;
    engine::Ref<engine::Sprite> off;
    engine::Color onColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color offColor{0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<engine::Ref<engine::Image>> images;

    void SetStar(int value);

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("on", on);
        v("off", off);
        v("onColor", onColor);
        v("offColor", offColor);
        v("images", images);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("SetStar", &UIStar::SetStar);
    }
};

}  // namespace kit
