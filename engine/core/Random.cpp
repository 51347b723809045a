#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
constexpr std::uint32_t kSeedMultiplier = 1812433253u;
constexpr float kTwoPi = Mathf::PI * 2.0f;
}  // namespace

void RandomSource::InitState(int seed) {
    state_.s0 = static_cast<std::uint32_t>(seed);
    state_.s1 = state_.s0 * kSeedMultiplier + 1u;
    state_.s2 = state_.s1 * kSeedMultiplier + 1u;
    state_.s3 = state_.s2 * kSeedMultiplier + 1u;
}

void RandomSource::SetState(const State& state) {
    if (state == State{}) {
        InitState(0);
        return;
    }
    state_ = state;
}

std::uint32_t RandomSource::NextUInt() {
    std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomSource::value() {
    // 23 bits over (2^23 - 1): both 0 and 1 are reachable, and the division is exact at the ends.
    return static_cast<float>(NextUInt() & 0x007FFFFFu) / 8388607.0f;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span is worked out in 64 bits so that the full int range does not overflow.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + NextUInt() % span);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    float t = value();
    // Weighted sum rather than min + (max - min) * t, so t = 0 and t = 1 land exactly on the bounds.
    float result = minInclusive * (1.0f - t) + maxInclusive * t;
    float low = Mathf::Min(minInclusive, maxInclusive), high = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(result, low, high);
}

Vector2 RandomSource::insideUnitCircle() {
    float angle = value() * kTwoPi;
    float radius = std::sqrt(value());  // sqrt spreads the points evenly over the disc's area
    return Vector2(radius * std::cos(angle), radius * std::sin(angle));
}

Vector3 RandomSource::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, kTwoPi);
    float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(ring * std::cos(angle), ring * std::sin(angle), z);
}

Vector3 RandomSource::insideUnitSphere() {
    Vector3 direction = onUnitSphere();
    return direction * std::cbrt(value());  // cube root spreads the points evenly over the volume
}

Quaternion RandomSource::rotation() {
    // Shoemake's method: three uniform numbers give a uniformly distributed unit quaternion.
    float u1 = value(), u2 = value() * kTwoPi, u3 = value() * kTwoPi;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize(Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

RandomSource& Random::source() {
    static RandomSource shared(0);
    return shared;
}

}  // namespace engine
