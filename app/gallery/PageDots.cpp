/*
 * Keeps a row of dots and an optional label in step with a snap scroll view, by listening for
 * index changes from Start until OnDestroy.
 */
#include "app/gallery/PageDots.h"

#include <string>

#include "engine/scene/GameObject.h"

namespace app {

void PageDots::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_view", _view);
    v("_dots", _dots);
    v("_label", _label);
    v("_onColor", _onColor);
    v("_offColor", _offColor);
}

void PageDots::Start() {
    shell::SnapScrollView* view = _view.get();
    if (!view) return;
    listener_ = view->OnChangeItemIndexEvent.Add([this](int index) { Show(index); });
    // The listener only hears later changes, so the current item is drawn here once.
    Show(view->ItemIndex());
}

void PageDots::OnDestroy() {
    if (shell::SnapScrollView* view = _view.get(); view && listener_ != 0) view->OnChangeItemIndexEvent.Remove(listener_);
    listener_ = 0;
}

// An index outside the dots leaves them all in the off colour. Index 1 with four items gives "2 /
// 4".
void PageDots::Show(int index) {
    for (size_t i = 0; i < _dots.size(); ++i)
        if (engine::Image* dot = _dots[i].get()) dot->color = static_cast<int>(i) == index ? _onColor : _offColor;
    // The view knows its count once it has laid its items out; until then the dots stand for them.
    const shell::SnapScrollView* view = _view.get();
    const int count = view && view->TotalItemCount() > 0 ? view->TotalItemCount() : static_cast<int>(_dots.size());
    if (engine::Text* label = _label.get()) label->SetText(std::to_string(index + 1) + " / " + std::to_string(count));
}

}  // namespace app
