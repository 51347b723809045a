// The hospital's staff at work with nobody at the joystick: the emergency room from the first ambulance
// to a healed patient walking out, and the receptionist with a hired nurse running the walk-in flow.
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/Bed.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/PatientControl.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyStack.h"
#include "tests/e2e/HospitalRun.h"
#include "tests/e2e/Invariants.h"

namespace e2e {
namespace {

using game::PatientPhase;

class Staff : public HospitalRun {
protected:
    // A store in which these unlocks were bought and the progression reached `progression`.
    void StoreUnlocks(int progression, const std::vector<std::string>& names) {
        StorePrefs([&] {
            engine::PlayerPrefs::SetInt("Progression", progression);
            for (const std::string& name : names) engine::PlayerPrefs::SetInt("Unlocked_" + name, 1);
        });
    }

    // The phases each pooled patient went through, in order, without repeats.
    struct Roads {
        std::map<const void*, std::vector<PatientPhase>> phases;
        std::map<const void*, std::string> illness;
        void Observe() {
            const game::PoolManager* pools = game::PoolManager::Instance();
            if (!pools) return;
            for (const game::Pool& pool : pools->pools())
                for (const auto& object : pool.Objects)
                    if (const auto* patient = object ? object->GetComponent<game::PatientControl>() : nullptr) {
                        auto& road = phases[patient];
                        if (road.empty() || road.back() != patient->Phase()) road.push_back(patient->Phase());
                        if (!patient->PatientIllness().empty()) illness[patient] = patient->PatientIllness();
                    }
        }
        // Patients of `illness` kind (walk-in "Basic" or an emergency) whose road contains `steps` in order.
        int Count(bool emergency, const std::vector<PatientPhase>& steps) const {
            int count = 0;
            for (const auto& [patient, road] : phases) {
                auto it = illness.find(patient);
                if (it == illness.end() || (it->second != "Basic") != emergency) continue;
                size_t next = 0;
                for (PatientPhase phase : road)
                    if (next < steps.size() && phase == steps[next]) ++next;
                if (next == steps.size()) ++count;
            }
            return count;
        }
    };
};

// The emergency nurse opens the emergency room; the first ambulance comes with its camera shot, the nurse
// fetches the patient onto the only bed, the hired nurse treats it, and it walks out healed and back to its
// pool. Nobody touches the joystick, and the first-ambulance shot gives the control back.
TEST_F(Staff, EmergencyCaseFromAmbulanceToHealedPatientWithTheHiredNurseAlone) {
    StoreUnlocks(100, {"ERNurse1", "BedE1", "NurseC"});
    Invariants invariants;
    Roads roads;
    std::set<game::AmbulancePhase> ambulance;
    float lockedFor = 0.0f, longestLock = 0.0f;
    engine::LogCapture log;
    nlohmann::json snapshot = Run({.frames = Frames(120.0f, RunPlan{}), .bot = false}, [&](int frame) {
        invariants.Check(frame);
        roads.Observe();
        if (const game::ERManager* er = game::ERManager::Instance(); er && er->Ambulance())
            ambulance.insert(er->Ambulance()->Phase());
        const game::PlayerManager* player = game::PlayerManager::Instance();
        lockedFor = player && !player->CanControl() ? lockedFor + engine::Time::deltaTime : 0.0f;
        longestLock = std::max(longestLock, lockedFor);
    });
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");
    EXPECT_EQ(snapshot["er"]["open"], true);
    EXPECT_TRUE(snapshot["prefs"].contains("FirstAmbulance"));
    EXPECT_TRUE(snapshot["prefs"].contains("FirstERPatientSpawned"));
    EXPECT_TRUE(ambulance.count(game::AmbulancePhase::Arriving));
    EXPECT_TRUE(ambulance.count(game::AmbulancePhase::Waiting));
    const int cured = roads.Count(true, {PatientPhase::OnMobileBed, PatientPhase::RollingOntoBed, PatientPhase::InBed,
                                         PatientPhase::Treated, PatientPhase::Leaving, PatientPhase::Pooled});
    EXPECT_GE(cured, 1) << "no emergency patient went from the ambulance to the exit";
    EXPECT_EQ(snapshot["player"]["canControl"], true);
    EXPECT_LT(longestLock, 30.0f) << "the first-ambulance sequence held the doctor too long";
    const nlohmann::json* stack = Named(snapshot["stacks"], "BedE1Stack");
    ASSERT_NE(stack, nullptr);
    EXPECT_GT((*stack)["count"].get<int>(), 0) << "the treated patient's payment lies on the bed's stack";
}

// With a receptionist and a hired nurse the walk-in flow runs alone: patients queue, are admitted to the
// bed, treated by the nurse, pay on the bed's and the desk's stacks, and leave.
TEST_F(Staff, ReceptionistAndHiredNurseRunTheWalkInFlowAlone) {
    StoreUnlocks(50, {"Reception", "Receptionist", "BedA1", "NurseA"});
    Invariants invariants;
    Roads roads;
    engine::LogCapture log;
    nlohmann::json snapshot = Run({.frames = Frames(150.0f, RunPlan{}), .bot = false}, [&](int frame) {
        invariants.Check(frame);
        roads.Observe();
    });
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");
    EXPECT_EQ(snapshot["reception"]["receptionist"], true);
    const int cured = roads.Count(false, {PatientPhase::Queueing, PatientPhase::WalkingToBed, PatientPhase::InBed,
                                          PatientPhase::Treated, PatientPhase::Leaving, PatientPhase::Pooled});
    EXPECT_GE(cured, 5);
    const nlohmann::json* bedStack = Named(snapshot["stacks"], "BedA1Stack");
    const nlohmann::json* deskStack = Named(snapshot["stacks"], "ReceptionStack");
    ASSERT_NE(bedStack, nullptr);
    ASSERT_NE(deskStack, nullptr);
    EXPECT_GE((*bedStack)["count"].get<int>(), 5 * 6) << "5 treatments at 30 a patient";
    EXPECT_GE((*deskStack)["count"].get<int>(), 5 * 2) << "5 check-ins at 10";
    EXPECT_EQ(snapshot["player"]["money"], 0) << "nobody collected";
}

// Staff walk round the beds: in the finished hospital left alone, no hired or emergency nurse ever sets
// foot on a bed frame (where she would be stuck against the lying patient).
TEST_F(Staff, NursesNeverStepOnABedFrame) {
    StoreFinishedHospital();
    std::vector<engine::Ref<game::Bed>> beds;
    std::string trodden;
    Run({.frames = Frames(300.0f, RunPlan{}), .bot = false}, [&](int) {
        if (beds.empty())
            for (game::Bed* bed : engine::World::Get().FindObjectsOfType<game::Bed>()) beds.emplace_back(bed);
        if (!trodden.empty()) return;
        for (const game::NurseWalker* nurse : engine::World::Get().FindObjectsOfType<game::NurseWalker>())
            for (const auto& bed : beds) {
                // The frame is 1.2 m by 2.2 m around the bed's origin.
                const engine::Vector3 local = bed->transform()->InverseTransformPoint(nurse->transform()->position());
                if (std::abs(local.x) < 0.6f && std::abs(local.z) < 1.1f)
                    trodden = nurse->gameObject()->name + " on the frame of " + bed->gameObject()->name + " at " +
                              std::to_string(engine::Time::time) + " s";
            }
    });
    EXPECT_EQ(trodden, "");
}

}  // namespace
}  // namespace e2e
