/*
 * Turns a collider's presence flag into calls on the subclass hooks, once per Update. A missing
 * collider or visible object is tolerated in each step, so a half-configured zone simply stays
 * idle or unchanged. The enable and disable methods, also reachable by name through the method
 * table, switch the object in _zoneObject.
 */
#include "game/zones/Zone.h"

#include "engine/core/Log.h"
#include "game/zones/ZoneCollider.h"

namespace game {

void Zone::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_zoneObject", _zoneObject);
    v("_zoneCollider", _zoneCollider);
}

void Zone::Methods(engine::MethodTable& m) {
    m.Add("EnableZone", &Zone::EnableZone);
    m.Add("DisableZone", &Zone::DisableZone);
}

void Zone::Awake() {
    if (!_zoneCollider)
        engine::Debug::LogError(std::string(TypeName()) + " on '" + gameObject()->name +
                                "': no _zoneCollider is set; the zone never notices the player");
}

void Zone::Update() {
    // Copied before the condition is checked, because the default CheckZoneCondition reads this
    // copy and would otherwise act on the last frame's value.
    _isPlayerHere = _zoneCollider ? _zoneCollider->IsPlayerHere() : false;
    if (CheckZoneCondition()) {
        ProcessZone();
    } else {
        PlayerLeavesZone();
    }
}

void Zone::EnableZone() {
    if (engine::GameObject* zoneObject = _zoneObject.get()) zoneObject->SetActive(true);
}

void Zone::DisableZone() {
    if (engine::GameObject* zoneObject = _zoneObject.get()) zoneObject->SetActive(false);
    // Cleared here whatever trigger hooks hiding the object delivers.
    if (ZoneCollider* collider = _zoneCollider.get()) collider->PlayerNotHere();
}

bool Zone::IsPlayerInside() const {
    const ZoneCollider* collider = _zoneCollider.get();
    // Asks the collider directly: right after DisableZone this is already false, while
    // _isPlayerHere keeps its old value until the next Update.
    return collider ? collider->IsPlayerHere() : _isPlayerHere;
}

}  // namespace game
