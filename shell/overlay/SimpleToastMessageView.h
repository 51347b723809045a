#pragma once
// The toast's view, the component of the template "SimpleToastMessageView": an alignment rectangle
// that places the toast on the screen, and the one toast item inside it.
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "shell/overlay/SimpleToastMessageItemView.h"

namespace shell {

class SimpleToastMessageView final : public engine::Component {
    ENGINE_TYPE(SimpleToastMessageView)
public:
    // Places the alignment rectangle at its template position + `posOffset` (the template position is
    // taken the first time, so a second Init does not add the offset twice) and dresses the item.
    void Init(engine::Vector2 posOffset, const engine::Sprite* bgSprite, const engine::Color& bgColor,
              const std::string& fontAsset, const engine::Material* fontMaterial);
    void Show(const std::string& message, SimpleToastMessageItemView::DoneCallback doneCallback);
    void SetFont(const std::string& fontAsset, const engine::Material* fontMaterial);

    SimpleToastMessageItemView* item() const { return _itemView.get(); }

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Ref<engine::RectTransform> _rtfAlign;
    engine::Ref<SimpleToastMessageItemView> _itemView;
    std::optional<engine::Vector2> _orgAlignPos;
};

}  // namespace shell
