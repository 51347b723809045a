#include "game/hospital/BedZone.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/ZoneCanvasScale.h"

namespace game {

void BedZone::Fields(engine::FieldVisitor& v) {
    GaugeZone::Fields(v);
    v("_zoneCanvas", _zoneCanvas);
    v("_bed", _bed);
}

Bed* BedZone::bed() const { return _bed.get(); }

void BedZone::Awake() {
    GaugeZone::Awake();
    if (!_bed)
        engine::Debug::LogError("BedZone on '" + gameObject()->name + "': no _bed is set; the zone treats nobody");
}

void BedZone::Update() {
    GaugeZone::Update();

    engine::Canvas* gaugeCanvas = _gaugeCanvas.get();
    const bool hasPatient = _bed && _bed->CurrentPatient() != nullptr;
    // The canvas is switched only when its state differs from what is wanted, not on every frame.
    if (gaugeCanvas && !hasPatient && gaugeCanvas->enabled()) gaugeCanvas->SetEnabled(false);
    if (gaugeCanvas && hasPatient && !gaugeCanvas->enabled()) gaugeCanvas->SetEnabled(true);

    PulseZoneCanvas(*this, _zoneCanvas.get(), _isPlayerHere, _canvasScaled);
}

bool BedZone::CheckZoneCondition() {
    // A nurse at the bed counts as presence in the zone, so treatment can go on without the
    // player.
    return GaugeZone::CheckZoneCondition() || (_bed && _bed->IsNurseAIHere());
}

// Partial progress is lost rather than kept for the next visit.
void BedZone::PlayerLeavesZone() { ResetGauge(); }

bool BedZone::CanProcessGauge() { return _bed && _bed->CurrentPatient() != nullptr; }

// The order matters: payment reads the patient, so the bed is cleared only afterwards, and the
// event comes last so that handlers find the bed already empty and no longer occupied.
void BedZone::PerformGaugeAction() {
    ResetGauge();
    Bed* bed = _bed.get();
    PatientControl* patient = bed ? bed->CurrentPatient() : nullptr;
    // The gauge fills only while a patient lies here; one gone since then has nothing to be paid for.
    if (!patient) return;
    bed->PayMoney();
    patient->GetOutOfBed();
    bed->SetCurrentPatient(nullptr);
    if (PatientManager* manager = PatientManager::Instance()) manager->RemoveOccupiedBed(bed);
    RaiseOnGaugeFilled();
}

void BedZone::RemoveSubscription(const HandlerKey& key) {
    // Finds the earliest matching subscription, so a handler added twice loses its older entry
    // first.
    auto found = std::find_if(_onGaugeFilled.begin(), _onGaugeFilled.end(),
                              [&key](const Subscription& subscription) { return subscription.key == key; });
    if (found != _onGaugeFilled.end()) _onGaugeFilled.erase(found);
}

void BedZone::RaiseOnGaugeFilled() {
    // Handlers may unsubscribe themselves while the event runs: call the list as it was raised. The
    // copy is taken out of the kept storage while it runs, in case a handler raises the event again.
    std::vector<Subscription> subscribers = std::move(_raising);
    subscribers.assign(_onGaugeFilled.begin(), _onGaugeFilled.end());
    for (const Subscription& subscription : subscribers) {
        if (!subscription.owner) continue;
        engine::World::Guard(*this, "OnGaugeFilled", [&subscription] { subscription.call(subscription.key); });
    }
    subscribers.clear();
    _raising = std::move(subscribers);
}

}  // namespace game
