#pragma once
// Deterministic pseudo-random numbers: xorshift128 (Marsaglia), seeded as the classic engine seeds it,
// so one seed gives the same sequence on every run and platform.
//
// Integer ranges exclude the upper bound; float ranges and value() include both bounds.
// Each operation consumes a documented number of draws, so sequences stay reproducible:
// value and the ranges one draw, insideUnitCircle and onUnitSphere two, insideUnitSphere three,
// rotation three.
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class RandomSource {
public:
    // The full generator state, for saving and restoring a stream.
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomSource(int seed = 0) { InitState(seed); }

    // s0 = seed, and each next word = previous * 1812433253 + 1 (never all zero).
    void InitState(int seed);
    State state() const { return state_; }
    // An all-zero state would stick at zero forever; it is replaced by the state of seed 0.
    void SetState(const State& state);

    // The next raw 32-bit output.
    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (23 random bits).
    float value();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive], both ends reachable.
    float Range(float minInclusive, float maxInclusive);

    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // A rotation drawn uniformly over all rotations.
    Quaternion rotation();
    Quaternion rotationUniform() { return rotation(); }

private:
    State state_;
};

// The shared stream that game code draws from. Until someone calls InitState it runs from seed 0,
// so nothing is random by accident; a host that wants a different game each run seeds it (from the clock).
class Random {
public:
    static RandomSource& source();

    static void InitState(int seed) { source().InitState(seed); }
    static RandomSource::State state() { return source().state(); }
    static void SetState(const RandomSource::State& s) { source().SetState(s); }

    static float value() { return source().value(); }
    static int Range(int minInclusive, int maxExclusive) { return source().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return source().Range(minInclusive, maxInclusive); }
    static Vector2 insideUnitCircle() { return source().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return source().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return source().onUnitSphere(); }
    static Quaternion rotation() { return source().rotation(); }
    static Quaternion rotationUniform() { return source().rotationUniform(); }
};

}  // namespace engine
