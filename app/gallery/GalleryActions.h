#pragma once
// The gallery screen's buttons: what each one asks of the app shell's services (coins, toasts, the
// loading overlay in its two styles), for the scene file to bind them to.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "shell/hud/CounterCurrencyHUD.h"
#include "shell/hud/CurrencyCounter.h"

namespace app {

class GalleryActions final : public engine::Component {
    ENGINE_TYPE(GalleryActions)
public:
    engine::Ref<shell::CounterCurrencyHUD> _hud;     // the coin display the icons fly into
    engine::Ref<shell::CurrencyCounter> _counter;    // the balance it shows
    engine::Ref<engine::Transform> _coinButton;      // where the icons burst out
    float _overlaySeconds = 1.5f;                    // how long a shown overlay stays before it hides

    // Raises the counter by `amount`, the icons bursting out of the coin button.
    void AddCoins(int amount);
    void ShowToast(std::string message);
    // The full-screen cover, hidden again after `_overlaySeconds`.
    void ShowFullScreen();
    // The spinning indicator, hidden again after `_overlaySeconds`.
    void ShowPartsOfScreen();

    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

private:
    float fullLeft_ = 0.0f;   // seconds until the cover hides; 0 when none is waiting
    float partsLeft_ = 0.0f;  // the same for the indicator
};

}  // namespace app
