/*
 * Passes messages, fonts and looks on to the one toast item and moves the alignment rectangle by
 * the configured offset. Without an item, Init and SetFont skip that part, while Show calls the
 * callback at once.
 */
#include "shell/overlay/SimpleToastMessageView.h"

#include <utility>

#include "engine/scene/GameObject.h"

#include "shell/overlay/GuardedCall.h"

namespace shell {

void SimpleToastMessageView::Fields(engine::FieldVisitor& v) {
    v("_rtfAlign", _rtfAlign);
    v("_itemView", _itemView);
}

void SimpleToastMessageView::Init(engine::Vector2 posOffset, const engine::Sprite* bgSprite, const engine::Color& bgColor,
                                  const std::string& fontAsset, const engine::Material* fontMaterial) {
    if (engine::RectTransform* align = _rtfAlign.get()) {
        // The offset is added to the remembered position, not to the current one: with a template
        // height of 100 and an offset of 20, a first and a second Init both give 120.
        if (!_orgAlignPos) _orgAlignPos = align->anchoredPosition();
        align->SetAnchoredPosition(*_orgAlignPos + posOffset);
    }
    if (SimpleToastMessageItemView* itemView = _itemView.get()) itemView->Init(bgSprite, bgColor, fontAsset, fontMaterial);
}

void SimpleToastMessageView::Show(const std::string& message, SimpleToastMessageItemView::DoneCallback doneCallback) {
    if (SimpleToastMessageItemView* itemView = _itemView.get()) return itemView->Show(message, std::move(doneCallback));
    // A template without an item cannot show anything; the caller is not left waiting.
    GuardedCall(doneCallback, "SimpleToastMessageView.Show");
}

void SimpleToastMessageView::SetFont(const std::string& fontAsset, const engine::Material* fontMaterial) {
    if (SimpleToastMessageItemView* itemView = _itemView.get()) itemView->SetFont(fontAsset, fontMaterial);
}

}  // namespace shell
