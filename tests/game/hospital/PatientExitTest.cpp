// Healed patients walking out together: patients that reach the exit at the same moment from around it
// keep each other at arm's length, yet every one of them gets out and goes back to its pool.
#include <cmath>
#include <ostream>
#include <string>

#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

struct ExitCase {
    int patients;    // set off at once, evenly around the exit
    float distance;  // from the exit, metres
};

std::string CaseName(const ExitCase& c) {
    return std::to_string(c.patients) + "Patients_" + std::to_string(static_cast<int>(c.distance * 10.0f)) + "dm";
}

void PrintTo(const ExitCase& c, std::ostream* out) { *out << CaseName(c); }

class PatientExitTest : public HospitalTest, public ::testing::WithParamInterface<ExitCase> {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools(4);
        MakePatientManager(3);
    }

    // A healed patient at `at`, walking out as one does after getting up.
    PatientControl* LeavingPatient(const Vector3& at) {
        GameObject* object = pools->GetObject(PoolID::Patient_Stomachache);
        auto* patient = object->GetComponent<PatientControl>();
        patient->InitPatient("Basic");
        patient->PlaceAt(at);
        patient->SetTarget(patients->DoorOut());
        return patient;
    }
};

TEST_P(PatientExitTest, EveryoneSentToTheExitAtOnceGoesBackToThePool) {
    const ExitCase c = GetParam();
    const Vector3 exit = doorOut->transform()->position();
    for (int i = 0; i < c.patients; ++i) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(c.patients);
        LeavingPatient(exit + Vector3(std::cos(angle), 0.0f, std::sin(angle)) * c.distance);
    }
    ASSERT_EQ(ActivePatients().size(), static_cast<size_t>(c.patients));

    const bool allOut = RunUntil([this] { return ActivePatients().empty(); }, 20.0f);
    std::string left;
    for (const PatientControl* patient : ActivePatients())
        left += " " + patient->gameObject()->name + " " +
                std::to_string(Vector3::Distance(patient->transform()->position(), exit)) + " m from the exit;";
    EXPECT_TRUE(allOut) << "still walking out:" << left;
}

INSTANTIATE_TEST_SUITE_P(AtOnce, PatientExitTest,
                         ::testing::Values(ExitCase{3, 2.0f}, ExitCase{4, 3.0f}, ExitCase{6, 3.0f}, ExitCase{8, 4.0f}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace game::test
