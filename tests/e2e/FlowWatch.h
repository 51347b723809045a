#pragma once
// Watches the flows of a running hospital from outside the game: patients healed, walk-in patients
// admitted from the line, emergency patients fetched from the ambulance, how long each bed stays
// occupied, how many healed patients are on their way out and how many patients the pools hold. At every
// full minute of game time each flow must have moved within its window and the counts be within their
// bounds; the first stalled flow is kept with the time and a picture of the staff, for the failure message.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/Bed.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/NurseControl.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"

namespace e2e {

struct FlowLimits {
    float healGap = 60.0f;       // some patient gets up healed at least this often
    float admitGap = 60.0f;      // the reception admits from the line at least this often
    float pickUpGap = 180.0f;    // an emergency patient is fetched from the ambulance at least this often
    float bedOccupied = 180.0f;  // no bed holds the same lying patient longer
    int walkingOut = 12;         // no more healed patients on their way out at once
    // The pools grow only to the most patients out at once, which the line, the beds and the walk out
    // bound: no more patients in them.
    int patientObjects = 40;
};

class FlowWatch {
public:
    explicit FlowWatch(FlowLimits limits = {}) : limits_(limits) {}

    void Observe() {
        const float now = engine::Time::time;
        if (!started_) {
            started_ = true;
            lastHeal_ = lastAdmit_ = lastPickUp_ = nextCheck_ = now;
            nextCheck_ += 60.0f;
        }
        ObservePatients(now);
        ObserveBeds(now);
        if (now >= nextCheck_) {
            nextCheck_ += 60.0f;
            CheckMinute(now);
        }
    }

    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int healed() const { return healed_; }
    int admitted() const { return admitted_; }
    int pickedUp() const { return pickedUp_; }
    // The longest stretches seen without each event, and the longest occupation of a bed.
    float longestHealGap() const { return maxHealGap_; }
    float longestAdmitGap() const { return maxAdmitGap_; }
    float longestPickUpGap() const { return maxPickUpGap_; }
    float longestOccupation() const { return maxOccupied_; }

    std::string Summary() const {
        char text[320];
        std::snprintf(text, sizeof text,
                      "healed %d, admitted %d, fetched %d; longest gaps: heal %.0f s, admit %.0f s, fetch %.0f s; "
                      "longest bed occupation %.0f s; at most %d walking out, %d at the end; %d patients in the pools",
                      healed_, admitted_, pickedUp_, maxHealGap_, maxAdmitGap_, maxPickUpGap_, maxOccupied_,
                      maxWalkingOut_, walkingOut_, patientObjects_);
        return text;
    }

private:
    void ObservePatients(float now) {
        using P = game::PatientPhase;
        const game::PoolManager* pools = game::PoolManager::Instance();
        if (!pools) return;
        walkingOut_ = patientObjects_ = 0;
        for (const game::Pool& pool : pools->pools()) {
            if (pool.PoolID.rfind("Patient_", 0) != 0) continue;
            for (const auto& object : pool.Objects) {
                const auto* patient = object ? object->GetComponent<game::PatientControl>() : nullptr;
                if (!patient) continue;
                const P phase = patient->Phase();
                ++patientObjects_;
                if (phase == P::Leaving) ++walkingOut_;
                // A patient first seen (a pool that has just grown) comes out of its pool.
                auto [it, first] = phases_.emplace(patient, P::Pooled);
                const P last = it->second;
                it->second = phase;
                if (last == phase) continue;
                if (phase == P::Treated) Mark(healed_, lastHeal_, maxHealGap_, now);
                if (phase == P::WalkingToBed && (last == P::Queueing || last == P::WalkingToSlot))
                    Mark(admitted_, lastAdmit_, maxAdmitGap_, now);
                if (phase == P::OnMobileBed) Mark(pickedUp_, lastPickUp_, maxPickUpGap_, now);
            }
        }
        maxWalkingOut_ = std::max(maxWalkingOut_, walkingOut_);
    }

    static void Mark(int& count, float& last, float& longest, float now) {
        ++count;
        longest = std::max(longest, now - last);
        last = now;
    }

    void ObserveBeds(float now) {
        const game::PatientManager* manager = game::PatientManager::Instance();
        if (!manager) return;
        std::map<const game::Bed*, float> still;
        for (const game::Bed* bed : manager->OccupiedBeds()) {
            auto it = occupiedSince_.find(bed);
            const float since = it == occupiedSince_.end() ? now : it->second;
            still[bed] = since;
            maxOccupied_ = std::max(maxOccupied_, now - since);
        }
        occupiedSince_ = std::move(still);
    }

    void CheckMinute(float now) {
        if (!failure_.empty()) return;
        maxHealGap_ = std::max(maxHealGap_, now - lastHeal_);
        maxAdmitGap_ = std::max(maxAdmitGap_, now - lastAdmit_);
        maxPickUpGap_ = std::max(maxPickUpGap_, now - lastPickUp_);
        std::string stalled;
        if (now - lastHeal_ > limits_.healGap) stalled += " nobody was healed for " + Seconds(now - lastHeal_) + ";";
        if (now - lastAdmit_ > limits_.admitGap) stalled += " nobody was admitted for " + Seconds(now - lastAdmit_) + ";";
        if (now - lastPickUp_ > limits_.pickUpGap)
            stalled += " no emergency patient was fetched for " + Seconds(now - lastPickUp_) + ";";
        if (walkingOut_ > limits_.walkingOut)
            stalled += " " + std::to_string(walkingOut_) + " healed patients are walking out;";
        if (patientObjects_ > limits_.patientObjects)
            stalled += " the patient pools have grown to " + std::to_string(patientObjects_) + ";";
        for (const auto& [bed, since] : occupiedSince_)
            if (now - since > limits_.bedOccupied)
                stalled += " " + bed->gameObject()->name + " has been occupied for " + Seconds(now - since) + ";";
        if (!stalled.empty()) failure_ = "at " + Seconds(now) + ":" + stalled + "\n" + Staff();
    }

    static std::string Seconds(float s) { return std::to_string(static_cast<int>(s)) + " s"; }

    static std::string Point(const engine::Vector3& p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x, p.z);
        return text;
    }

    static std::string Phase(const game::NurseWalker& nurse) {
        if (const auto* hired = dynamic_cast<const game::NurseAIControl*>(&nurse))
            return game::NurseAIPhaseName(hired->Phase());
        if (const auto* er = dynamic_cast<const game::NurseControl*>(&nurse)) return game::NursePhaseName(er->Phase());
        return "?";
    }
    static const game::Bed* BedOf(const game::NurseWalker& nurse) {
        if (const auto* hired = dynamic_cast<const game::NurseAIControl*>(&nurse)) return hired->GetBed();
        if (const auto* er = dynamic_cast<const game::NurseControl*>(&nurse)) return er->GetBed();
        return nullptr;
    }

    // Where the nurses are and what they are after.
    static std::string Staff() {
        std::string text;
        for (const game::NurseWalker* nurse : engine::World::Get().FindObjectsOfType<game::NurseWalker>()) {
            const engine::Transform* target = nurse->Target();
            const engine::Vector3 at = nurse->transform()->position();
            text += "  " + nurse->gameObject()->name + ": " + Phase(*nurse) + " at " + Point(at);
            if (target) {
                const engine::Vector3 to = target->position();
                text += ", target " + target->gameObject()->name + " at " + Point(to) + ", " +
                        std::to_string(engine::Vector3::Distance(at, to)) + " m away";
            }
            if (const game::Bed* bed = BedOf(*nurse)) text += ", bed " + bed->gameObject()->name;
            if (const engine::NavMeshAgent* agent = nurse->NavAgent())
                text += ", agent at " + Point(agent->nextPosition()) + " speed " +
                        std::to_string(agent->velocity().magnitude()) + (agent->isStopped() ? " stopped" : "");
            text += "\n";
        }
        const game::ERManager* er = game::ERManager::Instance();
        const game::PatientManager* patients = game::PatientManager::Instance();
        if (er && patients) {
            const game::AmbulanceControl* ambulance = er->Ambulance();
            text += std::string("  ambulance ") + (ambulance ? game::AmbulancePhaseName(ambulance->Phase()) : "none") +
                    (er->AmbulanceWaiting() ? ", waiting" : "") + "; free nurses " +
                    std::to_string(er->FreeNurses().size()) + ", free beds " +
                    std::to_string(patients->FreeBeds().size()) + "\n";
        }
        return text;
    }

    FlowLimits limits_;
    bool started_ = false;
    float nextCheck_ = 0.0f;
    float lastHeal_ = 0.0f, lastAdmit_ = 0.0f, lastPickUp_ = 0.0f;
    float maxHealGap_ = 0.0f, maxAdmitGap_ = 0.0f, maxPickUpGap_ = 0.0f, maxOccupied_ = 0.0f;
    int healed_ = 0, admitted_ = 0, pickedUp_ = 0;
    int walkingOut_ = 0, maxWalkingOut_ = 0, patientObjects_ = 0;
    std::map<const game::PatientControl*, game::PatientPhase> phases_;
    std::map<const game::Bed*, float> occupiedSince_;
    std::string failure_;
};

}  // namespace e2e
