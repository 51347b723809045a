#pragma once
// A marked place on the floor where standing makes something happen. Every frame the zone copies its
// collider's flag, then processes itself when its condition holds, or is told the player is not active.
#include "engine/scene/GameObject.h"
#include "game/zones/ZoneCollider.h"

namespace game {


class Zone : public engine::Component {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    // Reports a zone without a collider; subclasses that override it call it first.
    void Awake() override;

    // Shows the zone's visible part.
    virtual void EnableZone();
    // Hides it and clears the collider's flag.
    virtual void DisableZone();

    // The player inside, as the collider reports it now.
    bool IsPlayerInside() const;
    engine::GameObject* zoneObject() const { return _zoneObject.get(); }
    ZoneCollider* zoneCollider() const { return _zoneCollider.get(); }

protected:
    // Subclasses that override the per-frame step call this one first.
    void Update() override;
    virtual bool CheckZoneCondition() { return _isPlayerHere; }
    virtual void ProcessZone() = 0;
    virtual void PlayerLeavesZone() {}

    engine::Ref<engine::GameObject> _zoneObject;
    engine::Ref<ZoneCollider> _zoneCollider;
    bool _isPlayerHere = false;
};

}  // namespace game
