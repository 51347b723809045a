#pragma once
// A small synthesiser for the game's sounds: tones and chirps of simple waveforms, filtered noise bursts,
// each shaped by an envelope and mixed onto a timeline. Deterministic: the same calls give the same samples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

namespace synth {

constexpr int kDefaultRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw };

// Attack to full level, exponential decay toward the sustain level (about 99 % of the way after `decay`
// seconds), hold for the rest of the note, then a straight release to silence.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.0f;
    float release = 0.02f;

    // Level at `t` seconds into a note held for `hold` seconds (the release starts there).
    float LevelAt(float t, float hold) const;
};

struct Tone {
    float frequency = 440.0f;
    float endFrequency = 0.0f;     // > 0: glides exponentially to it over the held part (a chirp)
    float duration = 0.2f;         // held part; the release comes on top
    Wave wave = Wave::Sine;
    Envelope envelope;
    float amplitude = 0.5f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;     // fraction of the frequency
    // Extra partials as (frequency ratio, relative amplitude) pairs, for bells and brighter tones.
    std::vector<std::pair<float, float>> partials;
};

struct Noise {
    float duration = 0.2f;
    Envelope envelope;
    float amplitude = 0.5f;
    float lowpassHz = 0.0f;        // 0: no low-pass
    float lowpassEndHz = 0.0f;     // > 0: the low-pass cut-off glides to it over the sound (whooshes)
    float highpassHz = 0.0f;       // 0: no high-pass
    std::uint32_t seed = 1;
};

std::vector<float> Render(const Tone& tone, int rate = kDefaultRate);
std::vector<float> Render(const Noise& noise, int rate = kDefaultRate);

// A mono timeline of fixed length that parts are mixed onto.
class Mix {
public:
    explicit Mix(float seconds, int rate = kDefaultRate);

    // Adds `part` starting at `atSeconds`; what runs past the end is cut off, or, for a loop, wraps
    // around to the start so that the loop joins without a gap.
    void Add(const std::vector<float>& part, float atSeconds, float gain = 1.0f, bool wrap = false);
    // Scales so that the loudest sample is `peak`; a silent mix stays silent.
    void Normalize(float peak = 0.89f);
    // Short fades at both ends against clicks.
    void FadeEdges(float seconds = 0.004f);

    const std::vector<float>& samples() const { return samples_; }
    int rate() const { return rate_; }
    float seconds() const { return static_cast<float>(samples_.size()) / rate_; }
    std::unique_ptr<AudioClip> ToClip(const std::string& name) const;

private:
    std::vector<float> samples_;
    int rate_;
};

float Peak(const std::vector<float>& samples);
float Rms(const std::vector<float>& samples);

// Equal-tempered note frequency: 69 is A4 = 440 Hz, 60 is middle C.
float NoteHz(int midiNote);

}  // namespace synth
}  // namespace engine
