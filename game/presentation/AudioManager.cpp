/*
 * Plays sound effects by index through three audio sources: money, treatment finish and treatment.
 * Awake reports missing sources and fills the clip pool, after which an index selects both a clip
 * and a source. SourceSlot's numbers also index _lastOneShot, so SourceFor, PlayAudioOnce and
 * LastOneShot have to agree on their order. The money source serves both one-shot sounds and the
 * looping money-fly sound.
 */
#include "game/presentation/AudioManager.h"

#include <array>
#include <cctype>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/frame/Constants.h"

namespace game {

namespace {
// The SFX constants' names, by index; the default clips are named after them.
constexpr std::array<const char*, SFX::Count> kSfxNames = {
    "MONEY_FLY",         "MONEY_FLY_FINISH",  "UNLOCK",          "MONEY_CHECK_IN",
    "RECEPTION_TYPING",  "TREATMENT_FINISH",  "TREATMENT_WRITING", "TREATMENT_THROW",
    "TREATMENT_SHOT",    "ELECTRIC_CHARGE",   "TREATMENT_CHEER",
};

// Guards the name table and the pool: negative numbers and SFX::Count itself are refused.
bool IsSfx(int sfxNum) { return sfxNum >= 0 && sfxNum < SFX::Count; }

// Which of the three sources an index goes to: 0 money, 1 treatment finish, 2 treatment.
size_t SourceSlot(int sfxNum) {
    // Relies on the order of the SFX constants: everything below TREATMENT_FINISH goes to the
    // money source, everything above it to the treatment source. The place given to a new constant
    // therefore decides where it plays.
    if (sfxNum < SFX::TREATMENT_FINISH) return 0;
    return sfxNum == SFX::TREATMENT_FINISH ? 1 : 2;
}
}  // namespace

void AudioManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_audioPool", _audioPool);
    v("_moneyAudioSource", _moneyAudioSource);
    v("_treatmentFinishAudioSource", _treatmentFinishAudioSource);
    v("_treatmentAudioSource", _treatmentAudioSource);
}

void AudioManager::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("PlayAudioOnce", &AudioManager::PlayAudioOnce);
    m.Add("PlayMoneyFlySFX", &AudioManager::PlayMoneyFlySFX);
    m.Add("StopMoneyAudio", &AudioManager::StopMoneyAudio);
    m.Add("StopTreatmentAudio", &AudioManager::StopTreatmentAudio);
}

void AudioManager::Awake() {
    Singleton<AudioManager>::Awake();
    // An instance that was not registered reports nothing and loads no clips.
    if (!IsRegistered()) return;
    const std::string where = "AudioManager on '" + gameObject()->name + "': ";
    // Missing sources are reported here once; the play and stop methods then return quietly
    // instead of logging at each call.
    if (!_moneyAudioSource) engine::Debug::LogError(where + "_moneyAudioSource is not set; money sounds are silent");
    if (!_treatmentFinishAudioSource)
        engine::Debug::LogError(where + "_treatmentFinishAudioSource is not set; the treatment-finish sound is silent");
    if (!_treatmentAudioSource)
        engine::Debug::LogError(where + "_treatmentAudioSource is not set; treatment sounds are silent");
    CompleteClipPool();
}

// Index 2, "UNLOCK", gives "Sounds/unlock"; an index out of range gives an empty path.
std::string AudioManager::DefaultClipPath(int sfxNum) {
    if (!IsSfx(sfxNum)) return {};
    std::string name = kSfxNames[static_cast<size_t>(sfxNum)];
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "Sounds/" + name;
}

void AudioManager::CompleteClipPool() {
    // A scene may leave the pool empty and take the default clips; a pool of another length is a
    // scene mistake, reported, and its gaps are filled the same way.
    if (!_audioPool.empty() && _audioPool.size() != static_cast<size_t>(SFX::Count)) {
        engine::Debug::LogError("AudioManager on '" + gameObject()->name + "': _audioPool has " +
                                std::to_string(_audioPool.size()) + " clips, expected " +
                                std::to_string(SFX::Count) + " (one per SFX index)");
    }
    // Makes every SFX index valid in the pool: surplus clips at the end are dropped, and missing
    // entries are added empty for the loop to fill.
    _audioPool.resize(static_cast<size_t>(SFX::Count));
    for (int i = 0; i < SFX::Count; ++i) {
        auto& clip = _audioPool[static_cast<size_t>(i)];
        // Only empty entries are loaded, so clips assigned in the scene stay in place.
        if (!clip) clip = engine::Resources::Load<engine::AudioClip>(DefaultClipPath(i));
    }
}

engine::AudioClip* AudioManager::Clip(int sfxNum) const {
    // The pool's size is tested as well, since before Awake has completed it the pool may be
    // shorter than SFX::Count.
    if (!IsSfx(sfxNum) || static_cast<size_t>(sfxNum) >= _audioPool.size()) return nullptr;
    return _audioPool[static_cast<size_t>(sfxNum)].get();
}

engine::AudioSource* AudioManager::SourceFor(int sfxNum) const {
    switch (SourceSlot(sfxNum)) {
        case 0: return _moneyAudioSource.get();
        case 1: return _treatmentFinishAudioSource.get();
        default: return _treatmentAudioSource.get();
    }
}

void AudioManager::PlayAudioOnce(int sfxNum) {
    if (!IsSfx(sfxNum)) {
        engine::Debug::LogError("AudioManager.PlayAudioOnce: " + std::to_string(sfxNum) +
                                " is not a sound-effect index (0 to " + std::to_string(SFX::Count - 1) + ")");
        return;
    }
    engine::AudioSource* source = SourceFor(sfxNum);
    engine::AudioClip* clip = Clip(sfxNum);
    if (!source || !clip) return;  // reported when the manager was set up
    source->PlayOneShot(clip);
    // Remembered by slot, which lets LastOneShot answer for a given source.
    _lastOneShot[SourceSlot(sfxNum)] = clip;
}

engine::AudioClip* AudioManager::LastOneShot(const engine::AudioSource* source) const {
    // Without this test a null argument would match a source field that is not set.
    if (!source) return nullptr;
    if (source == _moneyAudioSource.get()) return _lastOneShot[0].get();
    if (source == _treatmentFinishAudioSource.get()) return _lastOneShot[1].get();
    if (source == _treatmentAudioSource.get()) return _lastOneShot[2].get();
    return nullptr;
}

void AudioManager::PlayMoneyFlySFX() {
    if (!_moneyAudioSource) return;
    _moneyAudioSource->SetClip(Clip(SFX::MONEY_FLY));
    // Looping is a setting of the source, not of the clip, so the sound repeats until
    // StopMoneyAudio clears it.
    _moneyAudioSource->loop = true;
    _moneyAudioSource->Play();
}

void AudioManager::StopMoneyAudio() {
    if (!_moneyAudioSource) return;
    _moneyAudioSource->loop = false;
    _moneyAudioSource->Stop();
}

// The treatment-finish sound has its own source and is not cut off here.
void AudioManager::StopTreatmentAudio() {
    if (_treatmentAudioSource) _treatmentAudioSource->Stop();
}

}  // namespace game
