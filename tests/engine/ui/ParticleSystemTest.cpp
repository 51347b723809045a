/*
 * Runs particle systems through the frame loop and through direct calls, then loads texture sheet
 * settings from scene JSON. Most checks are exact particle counts, which follow from the emission
 * rate, the lifetimes and a frame step of a tenth of a second, so ten frames at the fixture's rate
 * give ten particles. The fixture keeps its object inactive until Start, so settings are in place
 * before the system wakes. The sheet cases use a fixture of their own and build the objects from
 * text.
 */
#include "UiTestSupport.h"
#include "engine/ui/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include "engine/assets/SceneFile.h"
#include "tests/CaseNames.h"

namespace engine::test {

// A system emitting 10 particles a second that live 5 seconds, made inactive so each case sets it up
// before it plays.
class Particles : public UiTest {
protected:
    ParticleSystem* system = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        GameObject* object = GameObject::Create("Effect");
        object->SetActive(false);
        system = object->AddComponent<ParticleSystem>();
        system->emission.rateOverTime = 10.0f;
        system->main.startLifetime = 5.0f;
        system->main.duration = 5.0f;
    }
    // Activation wakes the system, which then plays by itself unless playOnAwake was cleared
    // before.
    void Start() { system->gameObject()->SetActive(true); }
};

// Twenty frames would give 20 particles, and none dies within 5 seconds, so only the maximum can
// hold the count at 15. Time runs on at the maximum.
TEST_F(Particles, EmitsAtItsRateUpToItsMaximum) {
    system->main.maxParticles = 15;
    Start();
    EXPECT_TRUE(system->isPlaying()) << "plays on awake";
    Frames(10);
    EXPECT_EQ(system->particleCount(), 10);
    Frames(10);
    EXPECT_EQ(system->particleCount(), 15);
    EXPECT_NEAR(system->time(), 2.0f, 0.001f);
}

// Emission stops after 1 second, but the system counts as playing until its particles are gone.
// The last ones live 0.5 seconds more, or five frames; the sixth leaves room for rounding.
TEST_F(Particles, NonLoopingRunEndsWhenTheLastParticleDies) {
    system->main.loop = false;
    system->main.duration = 1.0f;
    system->main.startLifetime = 0.5f;
    Start();
    Frames(10);
    EXPECT_FALSE(system->isEmitting()) << "the run is over";
    EXPECT_TRUE(system->isPlaying()) << "its particles still live";
    EXPECT_GT(system->particleCount(), 0);
    Frames(6);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_TRUE(system->isStopped());
    system->Play();
    EXPECT_TRUE(system->isPlaying()) << "plays again from the start";
    EXPECT_EQ(system->time(), 0.0f);
}

// With no steady rate and a lifetime of 10 seconds, the count is the sum of the bursts: 30 at 0, 5
// at 0.5 seconds and 30 as the next cycle begins, 65 in all.
TEST_F(Particles, BurstsGoOffOnTimeEveryCycle) {
    system->emission.rateOverTime = 0.0f;
    system->main.duration = 1.0f;
    system->main.startLifetime = 10.0f;
    system->emission.bursts = {{0.0f, 30}, {0.5f, 5}};
    Start();
    EXPECT_EQ(system->particleCount(), 30) << "the burst at 0 goes off on Play";
    Frames(5);
    EXPECT_EQ(system->particleCount(), 35);
    Frames(5);
    EXPECT_EQ(system->particleCount(), 65) << "the next cycle starts with its burst";
}

TEST_F(Particles, StopEndsEmissionAndClearEmpties) {
    Start();
    Frames(10);
    system->Stop();
    Frames(10);
    // The oldest particles are about 2 seconds old here, well short of their 5.
    EXPECT_EQ(system->particleCount(), 10) << "no new particles; the old ones live on";
    EXPECT_TRUE(system->isPlaying());
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());
    // Emit works on a stopped system and sets it playing, but does not start the steady emission
    // again.
    system->Emit(5);
    EXPECT_EQ(system->particleCount(), 5);
    EXPECT_TRUE(system->isPlaying()) << "emitted particles play out";
    // 5.1 seconds, just past the lifetime of 5, so the emitted particles are gone and the system
    // stops by itself.
    Frames(51);
    EXPECT_TRUE(system->isStopped());
}

// The five paused frames add neither particles nor lost time to catch up on: five before and five
// after make 10. A paused system does not count as playing.
TEST_F(Particles, PauseHoldsAndPlayResumes) {
    Start();
    Frames(5);
    system->Pause();
    Frames(5);
    EXPECT_EQ(system->particleCount(), 5);
    EXPECT_TRUE(system->isPaused());
    EXPECT_FALSE(system->isPlaying());
    system->Play();
    Frames(5);
    EXPECT_EQ(system->particleCount(), 10);
}

// Simulate restarts by default; false as its third argument carries on from the present state. So
// 2 seconds give 20 particles, half a second more makes 25, and the last call starts over with 3.
TEST_F(Particles, SimulateAdvancesAtOnceAndLeavesItPaused) {
    system->main.playOnAwake = false;
    Start();
    EXPECT_TRUE(system->isStopped());
    system->Simulate(2.0f);
    EXPECT_EQ(system->particleCount(), 20);
    EXPECT_TRUE(system->isPaused());
    Frames(10);
    EXPECT_EQ(system->particleCount(), 20) << "the frame loop leaves a paused system alone";
    system->Simulate(0.5f, true, false);
    EXPECT_EQ(system->particleCount(), 25) << "carried on without restarting";
    system->Simulate(0.3f);
    EXPECT_EQ(system->particleCount(), 3) << "restarted";
}

TEST_F(Particles, DeactivationClearsAndActivationPlaysAgain) {
    Start();
    Frames(10);
    system->gameObject()->SetActive(false);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_TRUE(system->isStopped());
    system->gameObject()->SetActive(true);
    EXPECT_TRUE(system->isPlaying());
}

TEST_F(Particles, PlayReachesTheSystemsBelow) {
    GameObject* child = GameObject::Create("Sparks");
    // The child goes under the inactive object before it gets its system, so playOnAwake can still
    // be cleared before that system wakes.
    child->transform()->SetParent(system->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    sparks->main.playOnAwake = false;
    system->main.playOnAwake = false;
    Start();
    // Play and Stop reach the systems below unless the first argument is false. With playOnAwake
    // off in both, only this call can have started the child.
    system->Play();
    EXPECT_TRUE(sparks->isPlaying());
    system->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(sparks->isPlaying()) << "only this one";
    // Only the parent is started again; the child has been playing all along, and the next call
    // must stop both.
    system->Play(false);
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(sparks->isStopped());
}

TEST_F(Particles, SameSeedSameParticles) {
    system->main.simulationSpace = ParticleSystemSimulationSpace::World;
    system->transform()->SetPosition({5, 0, 0});
    system->main.playOnAwake = false;
    Start();
    system->Simulate(1.0f);
    // A copy, since the next Simulate replaces the system's own particles.
    const std::vector<Particle> first = system->GetParticles();
    // Setting the seed on a system that has already run does not rewind its random stream, so the
    // second run places particles differently.
    system->randomSeed = 0;
    system->Simulate(1.0f);
    ASSERT_EQ(first.size(), system->GetParticles().size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) moved = moved || first[i].position != system->GetParticles()[i].position;
    EXPECT_TRUE(moved) << "the stream goes on; a new seed is only taken by a new system";
    // The twin has the same position, rate and simulation space and its untouched seed, so it has
    // to match the first run exactly, not just nearly.
    GameObject* twin = GameObject::Create("Twin");
    twin->transform()->SetPosition({5, 0, 0});
    auto* copy = twin->AddComponent<ParticleSystem>();
    copy->emission.rateOverTime = 10.0f;
    copy->main.simulationSpace = ParticleSystemSimulationSpace::World;
    copy->Simulate(1.0f);
    ASSERT_EQ(copy->GetParticles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(copy->GetParticles()[i].position, first[i].position);
    // The list runs from the oldest particle to the newest, so the first one has had the most time
    // to travel.
    EXPECT_GT(first.front().position.z, first.back().position.z) << "older particles flew further along +Z";
    EXPECT_NEAR(first.back().position.x, 5.0f, 1.5f) << "born in the world near the emitter";
}

TEST_F(Particles, KeepsWorkingAfterARuntimeReset) {
    Start();
    Frames(2);
    ResetRuntime();
    // Only the new system is used after the reset. It is made active and plays at once; its rate
    // is set before the first frame, so all ten frames emit at it.
    auto* fresh = GameObject::Create("Again")->AddComponent<ParticleSystem>();
    fresh->emission.rateOverTime = 10.0f;
    Frames(10);
    EXPECT_EQ(fresh->particleCount(), 10);
}

}  // namespace engine::test

namespace engine::test {

// A circle sends its particles straight out from its centre across the object's own plane, as flat
// effects on an interface need; a cone sends them along +Z.
TEST_F(Particles, ACircleSendsParticlesOutwardInItsPlane) {
    system->shape.shapeType = ParticleSystemShapeType::Circle;
    system->shape.radius = 2.0f;
    system->main.startSpeed = 3.0f;
    // The object is still inactive and no frame runs, so the particles are checked as they were
    // born, before any movement.
    system->Emit(50);
    ASSERT_EQ(system->particleCount(), 50);
    for (const Particle& p : system->GetParticles()) {
        EXPECT_EQ(p.position.z, 0.0f);
        EXPECT_EQ(p.velocity.z, 0.0f);
        EXPECT_NEAR(p.velocity.magnitude(), 3.0f, 1e-4f);
        EXPECT_LE(Vector2(p.position.x, p.position.y).magnitude(), 2.0f + 1e-4f);
        // Outward: the way it flies points away from the centre.
        EXPECT_GE(p.position.x * p.velocity.x + p.position.y * p.velocity.y, 0.0f);
    }
    // Removes the circle's particles, which have no speed along Z and would fail the cone's check.
    system->Clear();
    system->shape.shapeType = ParticleSystemShapeType::Cone;
    system->Emit(10);
    for (const Particle& p : system->GetParticles()) EXPECT_GT(p.velocity.z, 0.0f);
}

}  // namespace engine::test

namespace engine::test {

// A texture sheet as scene files write it: the first row and whole sheets load, a sheet of no tiles
// or a row past any sheet is refused naming the field.
struct SheetFileCase {
    const char* name;
    // A whole JSON object, pasted as text into the scene.
    const char* sheet;
    // Looked for in the error message, so a refusal for some other reason does not pass.
    const char* refusedField;  // null: it loads
};
const SheetFileCase kSheetFiles[] = {
    {"TheFirstRowLoads", R"({"enabled": true, "numTilesX": 4, "numTilesY": 2, "animation": 1, "rowIndex": 0})", nullptr},
    {"ACurveAndItsLowerCurveLoad", R"({"frameOverTimeCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
       "frameOverTimeCurveMin": {"keys": [{"time": 0, "value": 0.5}]}, "cycleCount": 3})", nullptr},
    {"NoTilesAcrossIsRefused", R"({"numTilesX": 0})", "numTilesX"},
    {"ARowPastAnySheetIsRefused", R"({"rowIndex": 1024})", "rowIndex"},
    {"NoCyclesIsRefused", R"({"cycleCount": 0})", "cycleCount"},
};

class SheetFiles : public UiTest, public ::testing::WithParamInterface<SheetFileCase> {};

TEST_P(SheetFiles, LoadOrAreRefusedByName) {
    const SheetFileCase& c = GetParam();
    // The closing text ends, in order, the fields, the component, the component list, the object,
    // the object list and the scene.
    const auto scene = nlohmann::json::parse(std::string(R"({"objects": [{"name": "Fx", "components": [
      {"type": "ParticleSystem", "fields": {"textureSheetAnimation": )") + c.sheet + "}}]}]}");
    if (!c.refusedField) {
        std::vector<GameObject*> roots;
        ASSERT_NO_THROW(roots = BuildObjects(scene, "sheet.json"));
        const ParticleSystemTextureSheet& sheet = roots.at(0)->GetComponent<ParticleSystem>()->textureSheetAnimation;
        // The expectation is read from the case's own text: a sheet that mentions a "Curve" field
        // must end up with a curve, and one that does not must have none.
        EXPECT_EQ(sheet.HasCurve(), std::string(c.sheet).find("Curve") != std::string::npos);
        return;
    }
    try {
        BuildObjects(scene, "sheet.json");
        // Reached only when the refused sheet loads after all; without it such a case would pass
        // unnoticed.
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusedField), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetFiles, ::testing::ValuesIn(kSheetFiles), tests::ByName());

}  // namespace engine::test
