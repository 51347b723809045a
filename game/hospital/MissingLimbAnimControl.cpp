/*
 * Ends a limb's regrowth by swapping two objects, through a method registered by name.
 */
#include "game/hospital/MissingLimbAnimControl.h"

namespace game {

void MissingLimbAnimControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_realMissingLimb", _realMissingLimb);
}

void MissingLimbAnimControl::Methods(engine::MethodTable& m) {
    m.Add("EndLimbScale", &MissingLimbAnimControl::EndLimbScale);
}

void MissingLimbAnimControl::EndLimbScale() {
    // Without a real limb set, the growing one is still hidden.
    if (engine::GameObject* limb = _realMissingLimb.get()) limb->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace game
