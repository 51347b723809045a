#pragma once
// A clickable element. A click (Press, or a pointer released over it) runs the scene's `onClick` calls
// and then the listeners code added, in that order, but only while the button is interactable: its own
// flag, its object active, the component enabled, and every canvas group above allowing interaction.
// The interface's event dispatcher (EventSystem) brings the pointer; subclasses hook its press and
// release (a button that fires on touch-down).
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Methods.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ENGINE_TYPE(Button)
public:
    bool interactable = true;
    EventList onClick;

    bool IsInteractable() const;
    int AddClickListener(std::function<void()> listener);
    void RemoveClickListener(int token);

    // A click, as the pointer gives it or code asks for it.
    void Press();
    // Pointer events; the default release over the button is a click.
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override { Press(); }

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

}  // namespace engine
