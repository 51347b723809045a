#include "engine/audio/tools/SoundRecipes.h"

#include <array>

namespace engine::sounds {

using synth::Envelope;
using synth::Mix;
using synth::Noise;
using synth::NoteHz;
using synth::Render;
using synth::Tone;
using synth::Wave;

namespace {

// A struck metal sound: a sine with inharmonic partials and a long decay.
Tone Bell(float hz, float decay, float amplitude = 0.5f) {
    Tone t;
    t.frequency = hz;
    t.duration = decay;
    t.envelope = {0.001f, decay, 0.0f, 0.03f};
    t.amplitude = amplitude;
    t.partials = {{2.0f, 0.3f}, {2.76f, 0.2f}, {5.4f, 0.08f}};
    return t;
}

// A short tick of filtered noise (keys, latches, crackles).
Noise Click(std::uint32_t seed, float highpass, float lowpass, float decay = 0.015f, float amplitude = 0.8f) {
    Noise n;
    n.duration = decay;
    n.envelope = {0.0005f, decay, 0.0f, 0.005f};
    n.amplitude = amplitude;
    n.highpassHz = highpass;
    n.lowpassHz = lowpass;
    n.seed = seed;
    return n;
}

Tone Note(int midi, float duration, Wave wave, Envelope envelope, float amplitude) {
    Tone t;
    t.frequency = NoteHz(midi);
    t.duration = duration;
    t.wave = wave;
    t.envelope = envelope;
    t.amplitude = amplitude;
    return t;
}

Mix Finished(Mix mix, float peak = 0.85f) {
    mix.Normalize(peak);
    mix.FadeEdges();
    return mix;
}

// Coins clinking as banknotes fly: four tings on a 0.12 s grid; the loop joins seamlessly.
Mix MoneyFly() {
    Mix mix(0.48f);
    const std::array<int, 4> notes = {95, 98, 96, 100};  // B6 D7 C7 E7
    for (size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.12f * static_cast<float>(i);
        mix.Add(Render(Bell(NoteHz(notes[i]), 0.09f, 0.6f)), at, 1.0f, true);
        mix.Add(Render(Click(11 + static_cast<std::uint32_t>(i), 3000.0f, 0.0f, 0.008f, 0.3f)), at, 1.0f, true);
    }
    mix.Normalize(0.8f);
    return mix;
}

// A bright two-note ding: the last banknote has arrived.
Mix MoneyFlyFinish() {
    Mix mix(0.75f);
    mix.Add(Render(Bell(NoteHz(88), 0.55f)), 0.0f);   // E6
    mix.Add(Render(Bell(NoteHz(95), 0.6f)), 0.08f);   // B6
    return Finished(std::move(mix));
}

// A short fanfare: a rising major arpeggio onto a held, vibrating top note.
Mix Unlock() {
    Mix mix(0.85f);
    const Envelope stab{0.004f, 0.25f, 0.5f, 0.05f};
    const std::array<int, 3> steps = {72, 76, 79};  // C5 E5 G5
    for (size_t i = 0; i < steps.size(); ++i) {
        const float at = 0.1f * static_cast<float>(i);
        mix.Add(Render(Note(steps[i], 0.08f, Wave::Square, stab, 0.25f)), at);
        mix.Add(Render(Note(steps[i] - 12, 0.08f, Wave::Triangle, stab, 0.4f)), at);
    }
    Tone top = Note(84, 0.38f, Wave::Square, {0.004f, 0.3f, 0.6f, 0.12f}, 0.25f);  // C6
    top.vibratoHz = 6.0f;
    top.vibratoDepth = 0.01f;
    mix.Add(Render(top), 0.3f);
    mix.Add(Render(Note(79, 0.38f, Wave::Triangle, {0.004f, 0.3f, 0.6f, 0.12f}, 0.3f)), 0.3f);  // G5 under it
    mix.Add(Render(Note(60, 0.38f, Wave::Triangle, {0.004f, 0.3f, 0.6f, 0.12f}, 0.4f)), 0.3f);  // C4 root
    return Finished(std::move(mix));
}

// A cash register: the drawer's latch clacks, then the bell rings.
Mix MoneyCheckIn() {
    Mix mix(0.7f);
    mix.Add(Render(Click(21, 200.0f, 1800.0f, 0.04f)), 0.0f);
    mix.Add(Render(Click(22, 2000.0f, 0.0f, 0.02f, 0.5f)), 0.07f);
    mix.Add(Render(Bell(NoteHz(96), 0.5f)), 0.1f);         // C7
    mix.Add(Render(Bell(NoteHz(100), 0.45f, 0.3f)), 0.12f);  // E7
    return Finished(std::move(mix));
}

// Keys typed on a keyboard at an uneven pace.
Mix ReceptionTyping() {
    Mix mix(0.62f);
    const std::array<float, 7> times = {0.0f, 0.085f, 0.16f, 0.27f, 0.34f, 0.45f, 0.52f};
    for (size_t i = 0; i < times.size(); ++i) {
        const auto seed = static_cast<std::uint32_t>(31 + i);
        mix.Add(Render(Click(seed, 1500.0f, 6000.0f, 0.02f)), times[i]);
        Tone thunk = Note(0, 0.0f, Wave::Sine, {0.001f, 0.03f, 0.0f, 0.01f}, 0.4f);
        thunk.frequency = 170.0f + 15.0f * static_cast<float>(i % 3);
        thunk.duration = 0.03f;
        mix.Add(Render(thunk), times[i]);
    }
    return Finished(std::move(mix));
}

// A rising three-bell chime: the treatment is done.
Mix TreatmentFinish() {
    Mix mix(0.95f);
    const std::array<int, 3> notes = {79, 84, 88};  // G5 C6 E6
    for (size_t i = 0; i < notes.size(); ++i)
        mix.Add(Render(Bell(NoteHz(notes[i]), 0.6f)), 0.12f * static_cast<float>(i));
    return Finished(std::move(mix));
}

// A pen scratching across paper in four strokes.
Mix TreatmentWriting() {
    Mix mix(0.7f);
    const std::array<float, 4> strokes = {0.0f, 0.17f, 0.34f, 0.52f};
    for (size_t i = 0; i < strokes.size(); ++i) {
        Noise scratch;
        scratch.duration = 0.11f + 0.02f * static_cast<float>(i % 2);
        scratch.envelope = {0.02f, 0.2f, 0.7f, 0.03f};
        scratch.amplitude = 0.8f;
        scratch.highpassHz = 2500.0f;
        scratch.lowpassHz = 7000.0f;
        scratch.seed = static_cast<std::uint32_t>(41 + i);
        mix.Add(Render(scratch), strokes[i]);
    }
    return Finished(std::move(mix));
}

// A whoosh: noise whose brightness rises as it swells and dies away.
Mix TreatmentThrow() {
    Mix mix(0.5f);
    Noise air;
    air.duration = 0.3f;
    air.envelope = {0.18f, 0.25f, 0.0f, 0.1f};
    air.amplitude = 1.0f;
    air.lowpassHz = 350.0f;
    air.lowpassEndHz = 3200.0f;
    air.seed = 51;
    mix.Add(Render(air), 0.0f);
    Tone swish = Note(0, 0.3f, Wave::Sine, {0.15f, 0.2f, 0.0f, 0.05f}, 0.08f);
    swish.frequency = 300.0f;
    swish.endFrequency = 900.0f;
    mix.Add(Render(swish), 0.05f);
    return Finished(std::move(mix));
}

// A needle: the syringe's click, then a short hiss.
Mix TreatmentShot() {
    Mix mix(0.4f);
    Tone click = Note(0, 0.006f, Wave::Square, {0.0005f, 0.008f, 0.0f, 0.004f}, 0.5f);
    click.frequency = 1200.0f;
    mix.Add(Render(click), 0.005f);  // just after the fade-in, so the click keeps its edge
    mix.Add(Render(Click(61, 800.0f, 0.0f, 0.01f)), 0.005f);
    Noise hiss;
    hiss.duration = 0.22f;
    hiss.envelope = {0.01f, 0.3f, 0.4f, 0.08f};
    hiss.amplitude = 0.5f;
    hiss.highpassHz = 3500.0f;
    hiss.seed = 62;
    mix.Add(Render(hiss), 0.03f);
    return Finished(std::move(mix));
}

// An electric charge building up: a rising buzz with crackles.
Mix ElectricCharge() {
    Mix mix(0.75f);
    Tone buzz = Note(0, 0.6f, Wave::Saw, {0.02f, 0.3f, 0.8f, 0.1f}, 0.5f);
    buzz.frequency = 90.0f;
    buzz.endFrequency = 360.0f;
    buzz.vibratoHz = 30.0f;
    buzz.vibratoDepth = 0.05f;
    mix.Add(Render(buzz), 0.0f);
    Tone edge = buzz;
    edge.wave = Wave::Square;
    edge.frequency *= 2.0f;
    edge.endFrequency *= 2.0f;
    edge.amplitude = 0.15f;
    mix.Add(Render(edge), 0.0f);
    // Crackles at fixed, uneven moments so that the file is the same every time.
    const std::array<float, 10> sparks = {0.04f, 0.11f, 0.15f, 0.23f, 0.31f, 0.36f, 0.44f, 0.5f, 0.55f, 0.62f};
    for (size_t i = 0; i < sparks.size(); ++i)
        mix.Add(Render(Click(71 + static_cast<std::uint32_t>(i), 2000.0f, 0.0f, 0.012f, 0.7f)), sparks[i]);
    return Finished(std::move(mix));
}

// A cheering rising arpeggio ending on a held, bright note.
Mix TreatmentCheer() {
    Mix mix(0.85f);
    const Envelope pluck{0.003f, 0.15f, 0.3f, 0.05f};
    const std::array<int, 5> steps = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (size_t i = 0; i < steps.size(); ++i) {
        Tone t = Note(steps[i], 0.07f, Wave::Triangle, pluck, 0.5f);
        t.partials = {{2.0f, 0.3f}};
        mix.Add(Render(t), 0.08f * static_cast<float>(i));
    }
    Tone top = Note(91, 0.25f, Wave::Triangle, {0.003f, 0.2f, 0.5f, 0.12f}, 0.5f);  // G6
    top.partials = {{2.0f, 0.3f}};
    top.vibratoHz = 7.0f;
    top.vibratoDepth = 0.012f;
    mix.Add(Render(top), 0.4f);
    mix.Add(Render(Bell(NoteHz(103), 0.3f, 0.2f)), 0.42f);  // a sparkle on top
    return Finished(std::move(mix));
}

// Four seconds of light music at 120 beats a minute: C, Am, F, G, one chord a second, looping seamlessly.
Mix MusicLoop() {
    constexpr float kBeat = 0.5f;
    Mix mix(8 * kBeat);
    struct Chord {
        int root;
        std::array<int, 3> tones;
        std::array<int, 4> melody;
    };
    const std::array<Chord, 4> chords = {{
        {48, {60, 64, 67}, {72, 76, 79, 76}},
        {45, {57, 60, 64}, {76, 72, 69, 72}},
        {41, {53, 57, 60}, {69, 72, 77, 76}},
        {43, {55, 59, 62}, {74, 71, 67, 71}},
    }};
    const Envelope bassEnvelope{0.005f, 0.4f, 0.6f, 0.08f};
    const Envelope padEnvelope{0.01f, 0.2f, 0.2f, 0.08f};
    const Envelope leadEnvelope{0.01f, 0.25f, 0.5f, 0.08f};
    for (size_t c = 0; c < chords.size(); ++c) {
        const float bar = 2.0f * kBeat * static_cast<float>(c);
        const Chord& chord = chords[c];
        mix.Add(Render(Note(chord.root, 0.35f, Wave::Triangle, bassEnvelope, 0.5f)), bar, 1.0f, true);
        mix.Add(Render(Note(chord.root + 7, 0.35f, Wave::Triangle, bassEnvelope, 0.4f)), bar + kBeat, 1.0f, true);
        for (int step = 0; step < 4; ++step) {
            const float at = bar + 0.25f * static_cast<float>(step);
            mix.Add(Render(Note(chord.tones[static_cast<size_t>(step) % 3], 0.18f, Wave::Square, padEnvelope, 0.07f)), at,
                    1.0f, true);
            mix.Add(Render(Note(chord.melody[static_cast<size_t>(step)], 0.2f, Wave::Triangle, leadEnvelope, 0.22f)), at,
                    1.0f, true);
            // Hi-hat on every eighth, softer off the beat.
            mix.Add(Render(Click(81 + static_cast<std::uint32_t>(c * 4 + step), 6000.0f, 0.0f, 0.04f, 0.12f)), at,
                    step % 2 ? 0.6f : 1.0f, true);
        }
        // Kick on each chord's first beat.
        Tone kick = Note(0, 0.1f, Wave::Sine, {0.002f, 0.15f, 0.0f, 0.03f}, 0.7f);
        kick.frequency = 120.0f;
        kick.endFrequency = 45.0f;
        mix.Add(Render(kick), bar, 1.0f, true);
    }
    mix.Normalize(0.7f);
    return mix;
}

}  // namespace

const std::vector<SoundRecipe>& GameSounds() {
    static const std::vector<SoundRecipe> recipes = {
        {"money_fly", true, MoneyFly},
        {"money_fly_finish", false, MoneyFlyFinish},
        {"unlock", false, Unlock},
        {"money_check_in", false, MoneyCheckIn},
        {"reception_typing", false, ReceptionTyping},
        {"treatment_finish", false, TreatmentFinish},
        {"treatment_writing", false, TreatmentWriting},
        {"treatment_throw", false, TreatmentThrow},
        {"treatment_shot", false, TreatmentShot},
        {"electric_charge", false, ElectricCharge},
        {"treatment_cheer", false, TreatmentCheer},
        {"music_loop", true, MusicLoop},
    };
    return recipes;
}

}  // namespace engine::sounds
