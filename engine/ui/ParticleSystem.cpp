/*
 * Simulates particles on the CPU: it emits them by rate and by bursts, ages and moves them, and
 * drops them when their life is over. One frame-loop callback advances the enabled systems that
 * are playing, while Simulate drives the same Advance by hand and leaves the system paused. Play,
 * Stop, Pause, Clear and Simulate work on the list from Targets, which can include the systems
 * below. Emission time lives in time_ and emitDebt_, which Restart resets, and new particles are
 * made in EmitNow.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
// A long Simulate call advances in steps of this size, so that emission and ageing stay in step.
constexpr float kSimulateStep = 1.0f / 50.0f;
const FieldRange kTileCountRange{1.0, 1024.0, "a sheet has 1 to 1024 tiles each way"};
const FieldRange kRowIndexRange{0.0, 1023.0, "a sheet's row is 0 to 1023"};
const FieldRange kCycleCountRange{1.0, 10000.0, "a sheet plays 1 to 10000 times a life"};

std::vector<Ref<ParticleSystem>>& Enabled() {
    static std::vector<Ref<ParticleSystem>> systems;
    return systems;
}

// Registered once, the first time a system is enabled; systems outlive ResetRuntime.
void EnsureSystem() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    FrameLoop::Get().Register(FramePhase::AfterUpdate, "ParticleSystem", [] {
        // A copy, as systems may be enabled or disabled while others advance; kept so that a frame
        // reuses its storage instead of allocating it.
        static std::vector<Ref<ParticleSystem>> systems;
        // assign keeps the capacity of the static list, and holding references lets the loop
        // notice a system destroyed by one before it.
        systems.assign(Enabled().begin(), Enabled().end());
        for (const Ref<ParticleSystem>& ref : systems) {
            ParticleSystem* system = ref.get();
            if (!system || !system->isActiveAndEnabled() || !system->isPlaying()) continue;
            World::Guard(*system, "Advance", [system] {
                system->Advance(system->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
            });
        }
        // Drops the references but keeps the storage for the next frame.
        systems.clear();
    });
}
}  // namespace

void ParticleSystemMain::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("loop", loop);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startRotation", startRotation);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("customSimulationSpace", customSimulationSpace);
    v("scalingMode", scalingMode);
    v("playOnAwake", playOnAwake);
    v("useUnscaledTime", useUnscaledTime);
    v("maxParticles", maxParticles);
}

void ParticleSystemEmission::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
}

void ParticleSystemShape::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("shapeType", shapeType);
    v("angle", angle);
    v("radius", radius);
}

void ParticleSystemTextureSheet::Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("numTilesX", numTilesX, kTileCountRange);
    v("numTilesY", numTilesY, kTileCountRange);
    v("animation", animation);
    v("frameOverTime", frameOverTime);
    v("frameOverTimeCurve", frameOverTimeCurve);
    v("frameOverTimeCurveMin", frameOverTimeCurveMin);
    v("cycleCount", cycleCount, kCycleCountRange);
    v("rowIndex", rowIndex, kRowIndexRange);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("main", main);
    v("emission", emission);
    v("shape", shape);
    v("textureSheetAnimation", textureSheetAnimation);
    v("randomSeed", randomSeed);
}

void ParticleSystem::Methods(MethodTable& m) {
    m.Add("Play", &ParticleSystem::PlayNoArgs);
    m.Add("Stop", &ParticleSystem::StopNoArgs);
    m.Add("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
    EnsureSystem();
    Enabled().push_back(Ref<ParticleSystem>(this));
    // Without children: a system below has its own playOnAwake, read when it is enabled itself.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Also sweeps out entries whose system is gone.
    std::erase_if(Enabled(), [this](const Ref<ParticleSystem>& s) { return s.get() == this || !s; });
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

// The result is this system's own reused list, valid until the next call on the same system; code
// looping over it must not call Targets on that system again.
const std::vector<ParticleSystem*>& ParticleSystem::Targets(bool withChildren) {
    targets_.clear();
    targets_.push_back(this);
    if (!withChildren) return targets_;
    // Ourselves first, then the systems below, inactive ones included as the engine does.
    gameObject()->AppendComponentsInChildren(targets_, true);
    // Starts after the first entry, so the leading one stays and a second mention of this system
    // from the search is removed. Otherwise Simulate would advance it twice.
    targets_.erase(std::remove(targets_.begin() + 1, targets_.end(), this), targets_.end());
    return targets_;
}

void ParticleSystem::Restart() {
    // Seeded only once in the system's life, so a restart carries on the random sequence and does
    // not repeat the same particles.
    if (!seeded_) {
        random_.InitState(randomSeed);
        seeded_ = true;
    }
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    emitting_ = true;
    // Bursts at time 0 go off at once.
    EmitBurstsBetween(-1.0f, 0.0f);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) {
        if (system->paused_) {
            system->paused_ = false;
            // Paused while emitting: it resumes where it stood, with its cycle time kept. A system
            // paused with only leftover particles falls through and starts a new cycle beside
            // them.
            if (system->emitting_) continue;
        }
        if (!system->emitting_) system->Restart();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* system : Targets(withChildren)) {
        system->emitting_ = false;
        system->paused_ = false;
        // Otherwise the living particles stay and age out in later Advance calls.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) system->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren))
        if (system->emitting_ || !system->particles_.empty()) system->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission is left as it was, so a playing system goes on making new ones.
    for (ParticleSystem* system : Targets(withChildren)) system->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    for (ParticleSystem* system : Targets(withChildren)) {
        if (restart) {
            system->particles_.clear();
            system->Restart();
        }
        // Advance does nothing while paused, and an earlier Simulate leaves the system so.
        system->paused_ = false;
        // A negative, infinite or NaN time counts as 0; an infinite one would never leave the loop
        // below.
        float left = std::isfinite(t) ? std::max(t, 0.0f) : 0.0f;
        if (fixedTimeStep) {
            // Stops with at most one step left for the final call: 0.05 s runs as 0.02, 0.02 and
            // 0.01.
            while (left > kSimulateStep) {
                system->Advance(kSimulateStep);
                left -= kSimulateStep;
            }
        }
        system->Advance(left);
        system->paused_ = true;
    }
}

void ParticleSystem::Emit(int count) {
    // Emit can come before any Play, so the random source may still need its seed.
    if (!seeded_) {
        random_.InitState(randomSeed);
        seeded_ = true;
    }
    paused_ = false;
    EmitNow(count);
}

void ParticleSystem::EmitNow(int count) {
    // Negative when maxParticles was lowered below the number alive; count then is negative too
    // and nothing is made.
    const int room = std::max(main.maxParticles, 0) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    // Room for the most a system may hold, the first time it emits: then it never grows while it plays.
    if (count > 0 && particles_.capacity() == 0) particles_.reserve(static_cast<size_t>(main.maxParticles));
    // Kept below 90 degrees, where the tangent used for the cone grows without bound.
    const float halfAngle = Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad;
    for (int i = 0; i < count; ++i) {
        // With the shape off, particles start at the origin and head forward.
        Vector3 position, direction = Vector3::forward;
        if (shape.enabled && shape.shapeType == ParticleSystemShapeType::Circle) {
            const Vector2 onDisc = random_.insideUnitCircle();
            // Straight out from the centre; one that starts on the centre itself picks a way at random.
            const Vector3 any = random_.onUnitSphere();
            const Vector2 out = onDisc.magnitude() > 1e-4f ? onDisc.normalized() : Vector2(any.x, any.y).normalized();
            position = Vector3(onDisc.x * shape.radius, onDisc.y * shape.radius, 0.0f);
            direction = Vector3(out.x, out.y, 0.0f);
        } else if (shape.enabled) {
            const Vector2 onDisc = random_.insideUnitCircle();
            position = Vector3(onDisc.x * shape.radius, onDisc.y * shape.radius, 0.0f);
            // The tilt grows with distance from the axis: at 45 degrees a particle on the rim
            // leaves at 45, one halfway out at about 27 (tangent 0.5), and one at the centre
            // straight ahead.
            direction = Vector3(onDisc.x * std::tan(halfAngle), onDisc.y * std::tan(halfAngle), 1.0f).normalized();
        }
        Vector3 velocity = direction * main.startSpeed;
        // Particles are stored in the chosen space and converted once, at birth. World particles
        // therefore stay behind when the system moves.
        switch (main.simulationSpace) {
            case ParticleSystemSimulationSpace::World:
                position = transform()->TransformPoint(position);
                velocity = transform()->TransformDirection(velocity);
                break;
            case ParticleSystemSimulationSpace::Custom:
                // Without a custom space, or with the system's own transform as one, the
                // coordinates stay local.
                if (Transform* space = main.customSimulationSpace.get(); space && space != transform()) {
                    position = space->InverseTransformPoint(transform()->TransformPoint(position));
                    velocity = space->InverseTransformDirection(transform()->TransformDirection(velocity));
                }
                break;
            default:
                break;
        }
        Particle p;
        p.position = position;
        p.velocity = velocity;
        p.rotation = main.startRotation;
        p.startLifetime = main.startLifetime;
        p.remainingLifetime = main.startLifetime;
        p.startSize = main.startSize;
        p.startColor = main.startColor;
        particles_.push_back(p);
    }
}

// The interval excludes from and includes to, so neighbouring steps fire a burst once: with steps
// 0 to 0.5 and 0.5 to 1, a burst at 0.5 belongs to the first.
void ParticleSystem::EmitBurstsBetween(float from, float to) {
    if (!emission.enabled) return;
    for (const ParticleBurst& burst : emission.bursts)
        if (burst.time > from && burst.time <= to) EmitNow(burst.count);
}

void ParticleSystem::Advance(float deltaTime) {
    // Written as a negated comparison so that NaN is turned away along with negative times.
    if (paused_ || !(deltaTime >= 0.0f)) return;
    // Age and move what is there.
    const float fall = kGravity * main.gravityModifier * deltaTime;
    // Runs before emission, so particles born in this call keep their full lifetime and starting
    // place until the next one.
    for (Particle& p : particles_) {
        p.remainingLifetime -= deltaTime;
        // Speed changes before position: from rest, with a modifier of 1 and 0.1 s, y speed
        // becomes -0.981 and the particle drops 0.0981. The pull is along y of the space the
        // particles are stored in.
        p.velocity.y += fall;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (!emitting_) return;

    // Emit for the time that passed, cycle by cycle.
    const float duration = main.duration > 0.0f ? main.duration : kSimulateStep;
    float left = deltaTime;
    // A frame far longer than the cycle would spin here; the cycles beyond this many are dropped.
    for (int cycles = 0; emitting_ && cycles < 1000; ++cycles) {
        // Never runs past the end of the cycle: at time 0.75 of a 1 s loop, a frame of 0.5 s is
        // split into 0.25 before the wrap and 0.25 after it.
        const float step = std::min(left, duration - time_);
        if (emission.enabled && emission.rateOverTime > 0.0f) {
            emitDebt_ += emission.rateOverTime * step;
            const int whole = static_cast<int>(std::floor(emitDebt_));
            // The fraction is carried over: at 10 a second and 0.25 s frames, the debt of 2.5
            // emits 2 and keeps 0.5, and the next frame reaches 3. Particles refused for lack of
            // room are not owed later.
            emitDebt_ -= static_cast<float>(whole);
            EmitNow(whole);
        }
        EmitBurstsBetween(time_, time_ + step);
        time_ += step;
        left -= step;
        if (time_ < duration) break;
        if (main.loop) {
            time_ = 0.0f;
            // The wrap sets time to 0, which the next step's interval excludes, so bursts at time
            // 0 are fired here.
            EmitBurstsBetween(-1.0f, 0.0f);
        } else {
            time_ = duration;
            // Only emission ends; the particles alive keep ageing in later calls.
            emitting_ = false;
        }
        // When the frame ends exactly on the cycle's end, the new cycle has already begun and
        // there is no time left to emit for.
        if (left <= 0.0f) break;
    }
}

}  // namespace engine
