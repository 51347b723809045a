#include "shell/ui/FastButton.h"

#include "engine/core/Time.h"

namespace shell {

void FastButton::OnPointerDown(engine::PointerEventData& data) {
    engine::Button::OnPointerDown(data);
    const double now = engine::Time::realtimeSinceStartupAsDouble;
    if (now - sec < kMinimumInterval || !IsInteractable()) return;
    sec = now;
    Press();
}

}  // namespace shell
