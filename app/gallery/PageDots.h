#pragma once
// Which item of a snap scroll view is centred: one dot per item, the centred one in `_onColor` and the
// others in `_offColor`, and optionally a label reading "<item> / <count>" (counting from 1). Follows the
// view's item index as it changes.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "shell/ui/SnapScrollView.h"

namespace app {

class PageDots final : public engine::Component {
    ENGINE_TYPE(PageDots)
public:
    engine::Ref<shell::SnapScrollView> _view;
    std::vector<engine::Ref<engine::Image>> _dots;
    engine::Ref<engine::Text> _label;  // optional
    engine::Color _onColor = engine::Color::white;
    engine::Color _offColor = engine::Color(1.0f, 1.0f, 1.0f, 0.35f);

    // Marks item `index` as the centred one.
    void Show(int index);

    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    int listener_ = 0;  // the token of the view's listener; 0 while none is added
};

}  // namespace app
