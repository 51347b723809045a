/*
 * Computes sounds as mono sample vectors. The Render functions make a tone or a noise shaped by an
 * Envelope; a Mix adds such vectors at given times and turns the sum into a clip. Parts and mix
 * must share one rate, because Add does not resample. Adding does not limit the sum either, so
 * Normalize belongs after the last Add.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// exp(-4.6) is about 0.01: the decay has nearly reached the sustain level after `decay` seconds.
constexpr float kDecayRate = 4.6f;

// Phase counts in cycles, not radians, and only its fraction matters. Triangle starts at its peak:
// phase 0 gives 1 and 0.5 gives -1.
float WaveAt(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle: return static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
    }
    return 0.0f;
}

// Rounding up gives any positive length at least one sample: at 44100, 0.5 s is 22050 samples and
// 0.00001 s is 1. Zero, negative and NaN lengths give none.
size_t SampleCount(float seconds, int rate) {
    return seconds > 0.0f ? static_cast<size_t>(std::ceil(static_cast<double>(seconds) * rate)) : 0;
}

// One-pole low-pass coefficient for a cut-off frequency.
float LowpassCoefficient(float hz, int rate) {
    return 1.0f - static_cast<float>(std::exp(-kTwoPi * hz / rate));
}

}  // namespace

// Release falls linearly from the level reached at `hold`, not from sustain, so a note cut short
// during its attack does not jump. With attack 0.2, hold 0.1 and release 0.1, the level is 0.5 at
// t = 0.1 and 0.25 at t = 0.15.
float Envelope::LevelAt(float t, float hold) const {
    if (t < 0.0f) return 0.0f;
    auto held = [&](float at) {
        if (attack > 0.0f && at < attack) return at / attack;
        if (decay <= 0.0f) return sustain;
        return sustain + (1.0f - sustain) * std::exp(-kDecayRate * (at - attack) / decay);
    };
    if (t < hold) return held(t);
    if (release <= 0.0f || t >= hold + release) return 0.0f;
    return held(hold) * (1.0f - (t - hold) / release);
}

std::vector<float> Render(const Tone& tone, int rate) {
    const float total = tone.duration + std::max(0.0f, tone.envelope.release);
    std::vector<float> out(SampleCount(total, rate));
    float partialWeight = 1.0f;
    // Dividing by the summed weights keeps the wave within [-1, 1]; partials of 0.5 and 0.25 give
    // 1.75.
    for (auto& [ratio, amplitude] : tone.partials) partialWeight += std::fabs(amplitude);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        double hz = tone.frequency;
        // The sweep moves by equal ratios: from 400 to 100 Hz it passes 200 halfway. The end
        // frequency then holds through the release.
        if (tone.endFrequency > 0.0f && tone.duration > 0.0f)
            hz = tone.frequency * std::pow(tone.endFrequency / tone.frequency, std::min(t / tone.duration, 1.0f));
        if (tone.vibratoHz > 0.0f) hz *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        float value = WaveAt(tone.wave, phase);
        for (auto& [ratio, amplitude] : tone.partials)
            value += amplitude * static_cast<float>(std::sin(kTwoPi * ratio * phase));
        out[i] = tone.amplitude * tone.envelope.LevelAt(t, tone.duration) * value / partialWeight;
        // Adding up the phase keeps the wave continuous while hz changes. It is not wrapped to one
        // cycle, since partials with fractional ratios would jump there.
        phase += hz / rate;
    }
    return out;
}

std::vector<float> Render(const Noise& noise, int rate) {
    const float total = noise.duration + std::max(0.0f, noise.envelope.release);
    std::vector<float> out(SampleCount(total, rate));
    std::uint32_t state = noise.seed ? noise.seed : 1;  // xorshift32 sticks at zero
    float low = 0.0f, highState = 0.0f;
    const float highCoefficient = noise.highpassHz > 0.0f ? LowpassCoefficient(noise.highpassHz, rate) : 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float value = static_cast<float>(state) / 2147483648.0f - 1.0f;
        const float t = static_cast<float>(i) / rate;
        if (noise.lowpassHz > 0.0f) {
            float cutoff = noise.lowpassHz;
            // Unlike a tone's sweep, this one goes on through the release, hence total.
            if (noise.lowpassEndHz > 0.0f && total > 0.0f)
                cutoff = noise.lowpassHz * std::pow(noise.lowpassEndHz / noise.lowpassHz, t / total);
            low += LowpassCoefficient(cutoff, rate) * (value - low);
            value = low;
        }
        if (noise.highpassHz > 0.0f) {
            // The high-pass is the signal minus its own low-passed copy.
            highState += highCoefficient * (value - highState);
            value -= highState;
        }
        out[i] = noise.amplitude * noise.envelope.LevelAt(t, noise.duration) * value;
    }
    return out;
}

Mix::Mix(float seconds, int rate) : samples_(SampleCount(seconds, rate)), rate_(rate) {}

void Mix::Add(const std::vector<float>& part, float atSeconds, float gain, bool wrap) {
    if (samples_.empty()) return;
    const long start = std::lround(static_cast<double>(atSeconds) * rate_);
    const long size = static_cast<long>(samples_.size());
    for (size_t i = 0; i < part.size(); ++i) {
        long index = start + static_cast<long>(i);
        // Samples before the start are dropped even with wrap, which folds only the tail: in a mix
        // of 100 samples, a 20-sample part at 90 puts its last 10 at 0 to 9.
        if (index < 0) continue;
        if (index >= size) {
            if (!wrap) break;
            index %= size;
        }
        samples_[static_cast<size_t>(index)] += gain * part[i];
    }
}

void Mix::Normalize(float peak) {
    const float loudest = Peak(samples_);
    if (loudest <= 0.0f) return;
    for (float& s : samples_) s *= peak / loudest;
}

void Mix::FadeEdges(float seconds) {
    // The cap at half the length keeps the two fades from overlapping. With n = 4 the gains from
    // each edge inward are 0, 0.25, 0.5 and 0.75.
    const size_t n = std::min(SampleCount(seconds, rate_), samples_.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples_[i] *= g;
        samples_[samples_.size() - 1 - i] *= g;
    }
}

std::unique_ptr<AudioClip> Mix::ToClip(const std::string& name) const { return AudioClip::Create(name, samples_, 1, rate_); }

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 and 57 gives 220.
float NoteHz(int midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f); }

}  // namespace engine::synth
