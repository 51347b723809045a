/*
 * Plays one toast as a coroutine. Show sets the text, ends a sequence that is still running and
 * starts ShowSequence, which moves and fades the item through Place frame by frame and ends in
 * Finish. The running routine and the pending callback are the state they share; a callback is
 * moved out of its field before it is called, so it cannot be called a second time. Component
 * references may be empty, and the step that needs one is then skipped.
 */
#include "shell/overlay/SimpleToastMessageItemView.h"

#include <utility>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "shell/overlay/GuardedCall.h"

namespace shell {

void SimpleToastMessageItemView::Fields(engine::FieldVisitor& v) {
    v("_imageBg", _imageBg);
    v("_tmpMessage", _tmpMessage);
    v("_canvasGroup", _canvasGroup);
    v("_curve", _curve);
    v("_rtfSelf", _rtfSelf);
}

void SimpleToastMessageItemView::Init(const engine::Sprite* bgSprite, const engine::Color& bgColor,
                                      const std::string& fontAsset, const engine::Material* fontMaterial) {
    if (engine::Image* background = _imageBg.get()) {
        if (bgSprite) background->sprite = bgSprite;
        background->color = bgColor;
    }
    SetFont(fontAsset, fontMaterial);
}

void SimpleToastMessageItemView::SetFont(const std::string& fontAsset, const engine::Material* fontMaterial) {
    if (engine::Text* label = _tmpMessage.get()) {
        label->font = fontAsset;
        label->fontMaterial = fontMaterial;
    }
}

void SimpleToastMessageItemView::Show(const std::string& message, DoneCallback doneCallback) {
    if (engine::Text* label = _tmpMessage.get()) label->SetText(message);
    if (_showRoutine) {
        StopCoroutine(_showRoutine);
        _showRoutine = {};
        // The replaced toast is gone from the screen: its caller hears that it is over.
        GuardedCall(std::exchange(_doneCallback, {}), "SimpleToastMessageItemView.Show");
    }
    _doneCallback = std::move(doneCallback);
    _showRoutine = StartCoroutine(ShowSequence());
}

engine::Routine SimpleToastMessageItemView::ShowSequence() {
    // One flat routine, so that stopping it stops every step (a nested routine would run on).
    for (float elapsed = 0.0f; elapsed < RISE_IN_TIME;) {
        // Placed before the first wait, so the toast starts at START_POS at once. After 0.1 s t is
        // 0.4: the opacity is 0.4 and a linear curve gives a height of 20.
        Place(START_POS, HOLD_POS, 0.0f, 1.0f, elapsed / RISE_IN_TIME);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // Inside the loop t stays below 1, so this call is what lands the toast exactly on HOLD_POS at
    // full opacity.
    Place(START_POS, HOLD_POS, 0.0f, 1.0f, 1.0f);
    co_await engine::WaitForSeconds(HOLD_TIME);
    for (float elapsed = 0.0f; elapsed < RISE_OUT_TIME;) {
        Place(HOLD_POS, END_POS, 1.0f, 0.0f, elapsed / RISE_OUT_TIME);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    Place(HOLD_POS, END_POS, 1.0f, 0.0f, 1.0f);
    Finish();
}

void SimpleToastMessageItemView::Place(engine::Vector2 from, engine::Vector2 to, float alphaFrom, float alphaTo, float t) {
    // The curve shapes the motion only; the fade follows the time itself.
    const float eased = t >= 1.0f ? 1.0f : engine::Mathf::Clamp01(_curve.Evaluate(t));
    if (engine::RectTransform* self = _rtfSelf.get()) self->SetAnchoredPosition(engine::Vector2::Lerp(from, to, eased));
    if (engine::CanvasGroup* group = _canvasGroup.get()) group->SetAlpha(alphaFrom + (alphaTo - alphaFrom) * t);
}

void SimpleToastMessageItemView::Finish() {
    // Cleared before the callback runs: a callback that calls Show would otherwise find this
    // ending sequence and stop it.
    _showRoutine = {};
    GuardedCall(std::exchange(_doneCallback, {}), "SimpleToastMessageItemView.Show");
}

}  // namespace shell
