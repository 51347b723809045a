/*
 * Runs a click as two stages behind one check: the scene's calls, then a copy of the listeners
 * added by code. Each listener runs in a World::Guard of its own.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("onClick", onClick);
}

void Button::Methods(MethodTable& m) { m.Add("Press", &Button::Press); }

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

int Button::AddClickListener(std::function<void()> listener) {
    // Counts up without being reset, so a token already removed does not match a later listener.
    const int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void Button::RemoveClickListener(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void Button::Press() {
    // Tested once per click: a listener that clears interactable does not hold back the ones after
    // it.
    if (!IsInteractable()) return;
    // A listener may destroy the button or change the listeners; the ones present now are called.
    const Ref<Button> self(this);
    World::Guard(*this, "onClick", [this] { onClick.Invoke(); });
    if (!self) return;
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) World::Guard(*this, "onClick", listener);
}

}  // namespace engine
