/*
 * Connects the gallery's buttons to the coin counter, toasts and loading overlays. The show
 * methods display an overlay at once and start its countdown, which Update runs down each frame
 * until it hides the overlay again. The two overlays have separate countdowns, so they can
 * overlap.
 */
#include "app/gallery/GalleryActions.h"

#include "engine/core/Time.h"
#include "engine/scene/FieldRanges.h"
#include "shell/overlay/SimpleLoading.h"
#include "shell/overlay/SimpleToastMessage.h"

namespace app {

namespace {
const engine::FieldRange kSecondsRange{0.0, 60.0, "an overlay stays 0 to 60 seconds"};

// Counts a wait down by the frame's time; true once, on the frame it runs out.
bool RunsOut(float& left) {
    // Zero means idle, so an expired timer reports true only once. With 1.5 left and frames of
    // 0.5, the third call returns true.
    if (left <= 0.0f) return false;
    left -= engine::Time::deltaTime;
    if (left > 0.0f) return false;
    left = 0.0f;
    return true;
}
}  // namespace

void GalleryActions::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_hud", _hud);
    v("_counter", _counter);
    v("_coinButton", _coinButton);
    v("_overlaySeconds", _overlaySeconds, kSecondsRange);
}

void GalleryActions::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("AddCoins", &GalleryActions::AddCoins);
    m.Add("ShowToast", &GalleryActions::ShowToast);
    m.Add("ShowFullScreen", &GalleryActions::ShowFullScreen);
    m.Add("ShowPartsOfScreen", &GalleryActions::ShowPartsOfScreen);
}

void GalleryActions::AddCoins(int amount) {
    if (_hud && _coinButton) _hud->SetSpreadPoint_FromUI(_coinButton->position());
    if (_counter) _counter->Add(amount);
}

void GalleryActions::ShowToast(std::string message) { shell::SimpleToastMessage::Show(message); }

void GalleryActions::ShowFullScreen() {
    shell::SimpleLoading::ShowFullOfScreen();
    // A zero duration becomes a tiny positive one, because 0 would read as idle and Update would
    // never hide the cover. Pressing again restarts the countdown.
    fullLeft_ = _overlaySeconds > 0.0f ? _overlaySeconds : 1e-6f;
}

void GalleryActions::ShowPartsOfScreen() {
    shell::SimpleLoading::ShowPartsOfScreen();
    partsLeft_ = _overlaySeconds > 0.0f ? _overlaySeconds : 1e-6f;
}

void GalleryActions::Update() {
    if (RunsOut(fullLeft_)) shell::SimpleLoading::HideFullOfScreen();
    if (RunsOut(partsLeft_)) shell::SimpleLoading::HidePartsOfScreen();
}

}  // namespace app
