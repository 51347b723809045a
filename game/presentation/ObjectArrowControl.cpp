/*
 * Switches one marker object on and off, by direct call or by name through the method table.
 */
#include "game/presentation/ObjectArrowControl.h"

namespace game {

void ObjectArrowControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_arrow", _arrow);
}

void ObjectArrowControl::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("TurnOnArrow", &ObjectArrowControl::TurnOnArrow);
    m.Add("TurnOffArrow", &ObjectArrowControl::TurnOffArrow);
}

// Reads the marker's own flag, so it stays true while a hidden parent keeps the marker from
// showing; a missing marker counts as off.
bool ObjectArrowControl::IsArrowOn() const { return _arrow && _arrow->activeSelf(); }

void ObjectArrowControl::TurnOnArrow() {
    if (_arrow && !_arrow->activeSelf()) _arrow->SetActive(true);
}

void ObjectArrowControl::TurnOffArrow() {
    if (_arrow && _arrow->activeSelf()) _arrow->SetActive(false);
}

}  // namespace game
