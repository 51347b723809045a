/*
 * Runs two loading layers through flags that change at the call and coroutines that catch up over
 * later frames. A full-screen request sets its flag, raises _fullRequests, cancels the running
 * fade, which answers that fade's callback, and starts a new one from the current opacity. A
 * callback may call back into the view, so the state is settled before it runs and the counter is
 * compared afterwards. The parts-of-screen layer switches without a fade and gives way to the
 * cover.
 */
#include "shell/overlay/SimpleLoadingView.h"

#include <cmath>
#include <utility>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "shell/overlay/GuardedCall.h"

namespace shell {

namespace {

void SetLayerActive(const SimpleLoadingView::ScreenInfo& layer, bool active) {
    if (engine::GameObject* self = layer.Self.get()) self->SetActive(active);
}

float LayerAlpha(const SimpleLoadingView::ScreenInfo& layer) {
    const engine::CanvasGroup* group = layer.CanvasGroup.get();
    return group ? group->alpha() : 0.0f;
}

void SetLayerAlpha(const SimpleLoadingView::ScreenInfo& layer, float alpha) {
    if (engine::CanvasGroup* group = layer.CanvasGroup.get()) group->SetAlpha(alpha);
}

void SetDimColor(const SimpleLoadingView::ScreenInfo& layer, const engine::Color& color) {
    if (engine::Image* dim = layer.Dimd.get()) dim->color = color;
}

}  // namespace

void SimpleLoadingView::ScreenInfo::Fields(engine::FieldVisitor& v) {
    v("Self", Self);
    v("CanvasGroup", CanvasGroup);
    v("Dimd", Dimd);
    v("Thumbnail", Thumbnail);
}

void SimpleLoadingView::Fields(engine::FieldVisitor& v) {
    v("_fullOfScreen", _fullOfScreen);
    v("_partsOfScreen", _partsOfScreen);
}

void SimpleLoadingView::Init(const SimpleLoadingSettings* settings) {
    _settings = settings;
    // A fade starts from the current opacity, so the first fade-in needs zero here, whatever the
    // template holds.
    SetLayerAlpha(_fullOfScreen, 0.0f);
    engine::Image* thumbnail = _fullOfScreen.Thumbnail.get();
    const engine::Sprite* picture = settings ? settings->FullOfScreenInfo().Thumbnail.get() : nullptr;
    if (thumbnail) {
        thumbnail->sprite = picture;
        thumbnail->gameObject()->SetActive(picture != nullptr);
    }
    if (settings) SetDimColor(_fullOfScreen, settings->FullOfScreenInfo().DimdColor);
    SetLayerActive(_fullOfScreen, false);

    if (settings) {
        SetDimColor(_partsOfScreen, settings->PartsOfScreenInfo().DimdColor);
        const engine::Sprite* icon = settings->PartsOfScreenInfo().LoadingIcon.get();
        if (engine::Image* image = _partsOfScreen.Thumbnail.get(); image && icon) image->sprite = icon;
    }
    SetLayerActive(_partsOfScreen, false);
}

// Read anew for each fade, so settings unloaded in the meantime fall back to the default length.
float SimpleLoadingView::ShowDuration() const {
    const SimpleLoadingSettings* settings = _settings.get();
    return settings ? settings->FullOfScreenInfo().Duration_show : DEFAULT_DURATION;
}

float SimpleLoadingView::HideDuration() const {
    const SimpleLoadingSettings* settings = _settings.get();
    return settings ? settings->FullOfScreenInfo().Duration_hide : DEFAULT_DURATION;
}

void SimpleLoadingView::ShowFullOfScreen(DoneCallback doneCallback) {
    // Has to come before the flag below is set: HidePartsOfScreen does nothing while the cover
    // counts as visible.
    if (_isVisiblePartsOfScreen) HidePartsOfScreen();
    if (_isVisibleFullOfScreen) {
        GuardedCall(doneCallback, "SimpleLoadingView.ShowFullOfScreen");
        return;
    }
    _isVisibleFullOfScreen = true;
    // Taken before CancelFade, whose callback may make a request of its own. If this one is number
    // 5 and the callback calls HideFullOfScreen, the counter goes to 6, the comparison fails, and
    // the fade-out started there is left alone.
    const unsigned request = ++_fullRequests;
    CancelFade();
    if (request != _fullRequests) {
        // The answered callback asked for the overlay again; its request stands, and this one is done.
        GuardedCall(doneCallback, "SimpleLoadingView.ShowFullOfScreen");
        return;
    }
    SetLayerActive(_fullOfScreen, true);
    StartFade(true, std::move(doneCallback));
}

void SimpleLoadingView::HideFullOfScreen(DoneCallback doneCallback) {
    if (!_isVisibleFullOfScreen) {
        GuardedCall(doneCallback, "SimpleLoadingView.HideFullOfScreen");
        return;
    }
    // Drops at once, while the layer stays active until Fade has brought it to zero; during the
    // fade-out the cover already counts as hidden.
    _isVisibleFullOfScreen = false;
    const unsigned request = ++_fullRequests;
    CancelFade();
    if (request != _fullRequests) {
        GuardedCall(doneCallback, "SimpleLoadingView.HideFullOfScreen");
        return;
    }
    StartFade(false, std::move(doneCallback));
}

// The handle and the stored callback are both emptied before the callback runs, so a request made
// inside it finds no fade to cancel and cannot answer the same callback twice. The opacity stays
// where the stopped fade left it.
void SimpleLoadingView::CancelFade() {
    if (!_fadeRoutine) return;
    StopCoroutine(_fadeRoutine);
    _fadeRoutine = {};
    GuardedCall(std::exchange(_doneCallback_fullOfScreen, {}), "SimpleLoadingView.FullOfScreen");
}

void SimpleLoadingView::StartFade(bool show, DoneCallback doneCallback) {
    // Stored before the coroutine starts, since a fade of zero length takes the callback from here
    // before StartCoroutine returns.
    _doneCallback_fullOfScreen = std::move(doneCallback);
    const unsigned request = _fullRequests;
    engine::RoutineHandle handle = StartCoroutine(Fade(show, show ? ShowDuration() : HideDuration()));
    // A fade of no length has already ended (and may have started another) inside the call.
    if (request == _fullRequests && handle.IsRunning()) _fadeRoutine = handle;
}

engine::Routine SimpleLoadingView::Fade(bool show, float duration) {
    if (show) SetLayerActive(_fullOfScreen, true);
    // Starting from the present opacity keeps a reversed fade from jumping, yet it still takes the
    // full duration: hiding from 0.4 over 0.25 s stands at 0.2 after 0.125 s.
    const float start = LayerAlpha(_fullOfScreen);
    const float target = show ? 1.0f : 0.0f;
    for (float elapsed = 0.0f; elapsed < duration;) {
        SetLayerAlpha(_fullOfScreen, start + (target - start) * elapsed / duration);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The loop's last step falls short of the target, so the exact value is set here. A zero
    // duration skips the loop, and its division, altogether.
    SetLayerAlpha(_fullOfScreen, target);
    // Cleared before the callback, so that a request made by it does not try to stop the very
    // routine it is called from.
    _fadeRoutine = {};
    if (!show) SetLayerActive(_fullOfScreen, false);
    GuardedCall(std::exchange(_doneCallback_fullOfScreen, {}), "SimpleLoadingView.FullOfScreen");
}

void SimpleLoadingView::ShowPartsOfScreen() {
    // A call made while the cover is visible is dropped, not remembered: the indicator does not
    // appear by itself once the cover goes.
    if (_isVisibleFullOfScreen || _isVisiblePartsOfScreen) return;
    _isVisiblePartsOfScreen = true;
    SetLayerActive(_partsOfScreen, true);
    _rotZ_partsOfScreenIcon = 0.0f;
    if (engine::Image* icon = _partsOfScreen.Thumbnail.get()) {
        // An earlier showing may have stopped at any angle, so each one starts from the upright
        // pose.
        icon->transform()->SetLocalScale(engine::Vector3::one);
        icon->transform()->SetLocalRotation(engine::Quaternion::identity);
    }
    const SimpleLoadingSettings* settings = _settings.get();
    const bool turns = settings && settings->PartsOfScreenInfo().DirectingStyle == EPartsOfScreenIconDirectingStyle::Rotation;
    _iconRoutine = StartCoroutine(turns ? TurnIcon(settings->PartsOfScreenInfo().DirectingSpeed) : StillIcon());
}

void SimpleLoadingView::HidePartsOfScreen() {
    if (_isVisibleFullOfScreen || !_isVisiblePartsOfScreen) return;
    _isVisiblePartsOfScreen = false;
    if (_iconRoutine) StopCoroutine(_iconRoutine);
    _iconRoutine = {};
    SetLayerActive(_partsOfScreen, false);
}

// Has no end of its own; HidePartsOfScreen stops it through _iconRoutine.
engine::Routine SimpleLoadingView::TurnIcon(float turnsPerSecond) {
    while (true) {
        co_await engine::NextFrame();
        // Kept within one turn, so that a long wait does not wear away the angle's precision.
        _rotZ_partsOfScreenIcon = std::fmod(_rotZ_partsOfScreenIcon - 360.0f * turnsPerSecond * engine::Time::deltaTime, 360.0f);
        // The remainder keeps the sign of the angle: at -350 degrees, one turn per second and a
        // 0.05 s frame give -368, which becomes -8. Only a negative speed can give a positive
        // angle, such as 18, stored as -342, the same direction.
        if (_rotZ_partsOfScreenIcon > 0.0f) _rotZ_partsOfScreenIcon -= 360.0f;
        if (engine::Image* icon = _partsOfScreen.Thumbnail.get())
            icon->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, _rotZ_partsOfScreenIcon));
    }
}

// Ends after one frame and leaves the icon in the pose ShowPartsOfScreen gave it.
engine::Routine SimpleLoadingView::StillIcon() { co_await engine::NextFrame(); }

}  // namespace shell
