#pragma once
// What must hold between any two frames of the hospital, checked from outside the game:
//   - beds: a bed is in at most one register, and it is in the occupied one exactly when a patient lies
//     in it; a free bed has no patient bound to it;
//   - patients: a patient out of its pool is in one phase of its road; the patients in line are the
//     manager's line; a patient lying in bed is its bed's patient, and no bed has two patients bound;
//   - money: the player's money only grows by whole banknotes and only shrinks into unlock zones;
//   - banknotes: every banknote out of the pool lies on a stack's shown layers or is in the air (a money
//     stack's flights, or an unlock zone's show flights while the player pays there); what a stack
//     holds above its shown layers is a count, with no banknote out for it.
// The first broken rule of a run is kept, with the frame.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/UnlockZone.h"

namespace e2e {

class Invariants {
public:
    // A show banknote of an unlock zone is in the air this long after the player last paid.
    static constexpr float SHOW_FLIGHT_WINDOW = 0.35f;

    void Check(int frame) {
        if (!failure_.empty()) return;
        if (!gathered_) Gather();
        frame_ = frame;
        ++checks_;
        CheckBeds();
        CheckPatients();
        CheckMoney();
        CheckBanknotes();
    }

    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int checks() const { return checks_; }

private:
    // The scene's beds, zones and stacks stay for the whole run (the unlocked ones are only hidden).
    void Gather() {
        const engine::World& world = engine::World::Get();
        for (game::Bed* bed : world.FindObjectsOfType<game::Bed>(true)) beds_.emplace_back(bed);
        for (game::UnlockZone* zone : world.FindObjectsOfType<game::UnlockZone>(true)) zones_.emplace_back(zone);
        for (game::MoneyStack* stack : world.FindObjectsOfType<game::MoneyStack>(true)) stacks_.emplace_back(stack);
        gathered_ = true;
    }

    void Fail(const std::string& what) {
        if (failure_.empty()) failure_ = "frame " + std::to_string(frame_) + ": " + what;
    }

    static bool BoundToBed(game::PatientPhase phase) {
        using P = game::PatientPhase;
        return phase == P::WalkingToBed || phase == P::GettingIntoBed || phase == P::OnMobileBed ||
               phase == P::RollingOntoBed || phase == P::InBed || phase == P::Treated;
    }

    template <class F>
    static void ForEachPooledPatient(F&& f) {
        const game::PoolManager* pools = game::PoolManager::Instance();
        if (!pools) return;
        for (const game::Pool& pool : pools->pools()) {
            if (pool.PoolID.rfind("Patient_", 0) != 0) continue;  // banknotes and ambulances
            for (const auto& object : pool.Objects)
                if (const engine::GameObject* body = object.get())
                    if (const auto* patient = body->GetComponent<game::PatientControl>()) f(*patient);
        }
    }

    void CheckBeds() {
        const game::PatientManager* manager = game::PatientManager::Instance();
        if (!manager) return;
        std::map<const game::Bed*, int> bound;
        ForEachPooledPatient([&](const game::PatientControl& patient) {
            if (patient.gameObject()->activeInHierarchy() && BoundToBed(patient.Phase()) && patient.GetBed())
                ++bound[patient.GetBed()];
        });
        for (const auto& ref : beds_) {
            const game::Bed* bed = ref.get();
            if (!bed || !bed->gameObject()->activeInHierarchy()) continue;
            const std::string name = bed->gameObject()->name;
            const bool free = manager->IsFree(bed), occupied = manager->IsOccupied(bed);
            if (free && occupied) Fail(name + " is in both bed registers");
            if (occupied != (bed->CurrentPatient() != nullptr))
                Fail(name + (occupied ? " is occupied without a patient" : " has a patient but is not occupied"));
            if (free && bound[bed] > 0) Fail(name + " is free while a patient is bound to it");
            if (bound[bed] > 1) Fail(name + " has " + std::to_string(bound[bed]) + " patients bound to it");
        }
    }

    void CheckPatients() {
        const game::PatientManager* manager = game::PatientManager::Instance();
        if (!manager) return;
        std::set<const game::PatientControl*> line;
        for (const game::PatientControl* patient : manager->PatientsToQueue()) line.insert(patient);
        if (static_cast<int>(line.size()) != manager->QueueIndex())
            Fail("the line holds " + std::to_string(line.size()) + " patients, the queue index is " +
                 std::to_string(manager->QueueIndex()));
        ForEachPooledPatient([&](const game::PatientControl& patient) {
            using P = game::PatientPhase;
            const std::string name = patient.gameObject()->name;
            const P phase = patient.Phase();
            const bool out = patient.gameObject()->activeInHierarchy();
            if (out == (phase == P::Pooled)) Fail(name + (out ? " is out of its pool but pooled" : " is in its pool but on its road"));
            const bool inLine = phase == P::WalkingToSlot || phase == P::Queueing;
            if (out && inLine != (line.count(&patient) > 0))
                Fail(name + (inLine ? " walks to a slot but is not in the line" : " is in the line but not walking to a slot"));
            if (out && phase == P::InBed && (!patient.GetBed() || patient.GetBed()->CurrentPatient() != &patient))
                Fail(name + " lies in bed but is not its bed's patient");
        });
    }

    // Money paid into the zones so far, counted from the moment each zone was first seen awake.
    long PaidIntoZones() {
        long paid = 0;
        for (const auto& ref : zones_) {
            const game::UnlockZone* zone = ref.get();
            if (!zone || zone->nameKey().empty()) continue;
            auto [it, first] = zoneBaseline_.emplace(zone, zone->neededLeft());
            paid += it->second - zone->neededLeft();
            if (zone->IsPlayerInside()) lastPaying_ = engine::Time::time;
        }
        return paid;
    }

    void CheckMoney() {
        const game::PlayerManager* player = game::PlayerManager::Instance();
        const game::MoneyManager* money = game::MoneyManager::Instance();
        if (!player || !money) return;
        const long paid = PaidIntoZones();
        const long total = static_cast<long>(player->TotalMoney());
        if (hasMoney_) {
            const long change = total - lastMoney_;
            const long intoZones = paid - lastPaid_;
            const int perBill = money->MoneyPerBill();
            // A zone may count a little more than it took in the frame the money runs out (it drops to
            // its target anyway), never less.
            if (change < -intoZones)
                Fail("money fell by " + std::to_string(-change) + " while the zones took " + std::to_string(intoZones));
            else if (intoZones == 0 && perBill > 0 && change % perBill != 0)
                Fail("money grew by " + std::to_string(change) + ", not a whole number of banknotes");
        }
        hasMoney_ = true;
        lastMoney_ = total;
        lastPaid_ = paid;
    }

    void CheckBanknotes() {
        const game::PoolManager* pools = game::PoolManager::Instance();
        if (!pools) return;
        int out = 0;
        for (const game::Pool& pool : pools->pools())
            if (pool.PoolID == "Money")
                for (const auto& object : pool.Objects)
                    if (object && object->activeInHierarchy()) ++out;
        int accounted = 0;
        for (const auto& stack : stacks_)
            if (stack) accounted += stack->Count() - stack->Held() + stack->InFlight();
        const bool showFlights = engine::Time::time - lastPaying_ <= SHOW_FLIGHT_WINDOW;
        if (out < accounted || (!showFlights && out != accounted))
            Fail(std::to_string(out) + " banknotes are out of the pool, " + std::to_string(accounted) +
                 " lie on stacks or fly between a stack and the player");
    }

    bool gathered_ = false;
    std::vector<engine::Ref<game::Bed>> beds_;
    std::vector<engine::Ref<game::UnlockZone>> zones_;
    std::vector<engine::Ref<game::MoneyStack>> stacks_;
    std::string failure_;
    int frame_ = 0;
    int checks_ = 0;
    bool hasMoney_ = false;
    long lastMoney_ = 0;
    long lastPaid_ = 0;
    float lastPaying_ = -1000.0f;
    std::map<const game::UnlockZone*, int> zoneBaseline_;
};

}  // namespace e2e
