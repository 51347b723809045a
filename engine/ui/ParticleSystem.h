#pragma once
// A particle system: emits particles over time and in bursts, moves and ages them, and keeps their
// count and state. Drawing comes with the windowed host (through a ParticleSystemRenderer beside it);
// the simulation runs everywhere, so effects start, end and report their state the same headless.
//
// States: playing (emitting, or waiting for its last particles to die after Stop or at the end of a
// non-looping run), paused, stopped (not emitting and no particle left). Playing systems advance each
// frame after Update by the frame's time (the real one with useUnscaledTime). Simulate(t) advances by
// t at once and leaves the system paused, as tools that drive a system themselves expect.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemAnimationType { WholeSheet = 0, SingleRow = 1 };
// Cone: from a disc across the object's +Z, flying out along +Z up to `angle` degrees (world effects).
// Circle: from a disc in the object's XY plane, flying straight out from its centre (flat effects such
// as those an interface draws).
enum class ParticleSystemShapeType { Cone = 0, Circle = 1 };

struct ParticleSystemMain {
    float duration = 5.0f;
    bool loop = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float startRotation = 0.0f;  // degrees
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    Ref<Transform> customSimulationSpace;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    void Fields(FieldVisitor& v);
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 30;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("count", count);
    }
};

struct ParticleSystemEmission {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    void Fields(FieldVisitor& v);
};

// Where particles start and which way they fly (ParticleSystemShapeType).
struct ParticleSystemShape {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    void Fields(FieldVisitor& v);
};

// A picture cut into tiles X x Y, played over each particle's life: across the whole sheet, or along
// one row (`rowIndex`). Which part of the sheet a particle shows comes from `frameOverTimeCurve` at its
// normalised age (`frameOverTimeCurveMin`, the lower curve, when it has keys), or from the constant
// `frameOverTime` when neither curve has keys; `cycleCount` plays the sheet that many times a life.
struct ParticleSystemTextureSheet {
    bool enabled = false;
    int numTilesX = 1;
    int numTilesY = 1;
    ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
    float frameOverTime = 0.0f;
    AnimationCurve frameOverTimeCurve;
    AnimationCurve frameOverTimeCurveMin;
    int cycleCount = 1;
    int rowIndex = 0;
    bool HasCurve() const { return frameOverTimeCurve.length() > 0 || frameOverTimeCurveMin.length() > 0; }
    // The curve the frame is read from: the lower one when it has keys.
    const AnimationCurve& FrameCurve() const {
        return frameOverTimeCurveMin.length() > 0 ? frameOverTimeCurveMin : frameOverTimeCurve;
    }
    void Fields(FieldVisitor& v);
};

struct Particle {
    Vector3 position;   // in the simulation space
    Vector3 velocity;
    float rotation = 0.0f;  // degrees
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float startSize = 0.0f;
    Color startColor;
    float GetCurrentSize() const { return startSize; }
    Vector3 GetCurrentSize3D() const { return Vector3(startSize, startSize, startSize); }
    Color GetCurrentColor() const { return startColor; }
};

class ParticleSystem final : public Component {
    ENGINE_TYPE(ParticleSystem)
public:
    ParticleSystemMain main;
    ParticleSystemEmission emission;
    ParticleSystemShape shape;
    ParticleSystemTextureSheet textureSheetAnimation;
    int randomSeed = 0;  // one seed, one sequence: effects do not disturb the game's random numbers

    // `withChildren`: also the particle systems on the objects below this one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Emits `count` particles now, whether or not the system plays.
    void Emit(int count);

    bool isPlaying() const { return !paused_ && (emitting_ || !particles_.empty()); }
    bool isEmitting() const { return !paused_ && emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !paused_ && !emitting_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& GetParticles() const { return particles_; }

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;
    void OnEnable() override;
    void OnDisable() override;

    // One step of the simulation; the frame loop calls it for playing systems.
    void Advance(float deltaTime);

private:
    // The systems an operation acts on, in targets_: what is done to them never asks for them again.
    const std::vector<ParticleSystem*>& Targets(bool withChildren);
    void Restart();
    void EmitNow(int count);
    void EmitBurstsBetween(float from, float to);
    void PlayNoArgs() { Play(); }
    void StopNoArgs() { Stop(); }

    std::vector<Particle> particles_;
    std::vector<ParticleSystem*> targets_;  // kept, so that playing and stopping allocate nothing
    RandomSource random_;
    bool emitting_ = false;
    bool paused_ = false;
    bool seeded_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;  // the fraction of a particle owed by the rate
};

}  // namespace engine
