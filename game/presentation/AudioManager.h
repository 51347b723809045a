#pragma once
// The game's sound effects (not the app shell's audio service): the clip of each SFX index, played on
// one of three sources. Indexes 0 to 4 go to the money source (MONEY_FLY loops there), 5 to the
// treatment-finish source, 6 to 10 to the treatment source.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/frame/Singleton.h"

namespace game {

class AudioManager final : public Singleton<AudioManager> {
    ENGINE_TYPE(AudioManager)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    // Plays clip `sfxNum` once on the source of its range, on top of what that source plays.
    // An index outside 0..10 is logged and ignored.
    void PlayAudioOnce(int sfxNum);
    // MONEY_FLY, looping, from the start, on the money source.
    void PlayMoneyFlySFX();
    // Ends the loop and stops the money source.
    void StopMoneyAudio();
    void StopTreatmentAudio();

    engine::AudioSource* MoneyAudioSource() const { return _moneyAudioSource.get(); }
    engine::AudioSource* TreatmentFinishAudioSource() const { return _treatmentFinishAudioSource.get(); }
    // The player's movement stops this one directly when a treatment is cancelled.
    engine::AudioSource* TreatmentAudioSource() const { return _treatmentAudioSource.get(); }
    // The clip of an SFX index, or null.
    engine::AudioClip* Clip(int sfxNum) const;
    // The clip this manager last played once on `source` (null if none yet), for the snapshot and tools.
    engine::AudioClip* LastOneShot(const engine::AudioSource* source) const;

    // The resource path of an index's default clip: "Sounds/" + the constant's name in lower case.
    static std::string DefaultClipPath(int sfxNum);

private:
    // The source that plays index `sfxNum`.
    engine::AudioSource* SourceFor(int sfxNum) const;
    // Fills indexes the scene left without a clip from the default clips.
    void CompleteClipPool();

    std::vector<engine::Ref<engine::AudioClip>> _audioPool;
    engine::Ref<engine::AudioSource> _moneyAudioSource;
    engine::Ref<engine::AudioSource> _treatmentFinishAudioSource;
    engine::Ref<engine::AudioSource> _treatmentAudioSource;
    // Last one-shot per source: money, treatment finish, treatment.
    engine::Ref<engine::AudioClip> _lastOneShot[3];
};

}  // namespace game
