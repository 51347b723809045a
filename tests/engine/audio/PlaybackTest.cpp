// Playback is the engine's own: these run with the device disabled, as on a machine without sound.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/CaseNames.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

using Playback = AudioTest;

// Four frames of 0.25 s add up to exactly 1 s. The frame that reaches the end removes the voice
// and puts the time back to 0; no extra frame is needed.
TEST_F(Playback, ASourceEndsByItselfAtTheEndOfItsClip) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    LogCapture log;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->voiceCount(), 0);
    EXPECT_TRUE(log.entries().empty()) << "a disabled device says nothing";
}

// Plays its source in its first Update: the sound has not sounded for any of that frame's time.
class PlaysInUpdate : public Component {
    ENGINE_TYPE(PlaysInUpdate)
public:
    void Update() override {
        // Without the flag, every frame would restart the clip and its time would stay at 0.
        if (!done) GetComponent<AudioSource>()->Play();
        done = true;
    }
    bool done = false;
};

// The clip needs five frames here, not four: the one in which Update calls Play adds nothing. A
// Play made between frames, as in the other tests, gets the whole of the next frame.
TEST_F(Playback, ASoundStartedDuringAFrameAdvancesFromTheNextFrame) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->gameObject()->AddComponent<PlaysInUpdate>();
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(source->time(), 0.75f);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, ALoopingSourceWrapsAndEndsAfterLoopIsTurnedOff) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->loop = true;
    source->Play();
    // Ten frames are 2.5 s: two full rounds and half of the third, hence 0.5. With loop off, two
    // more frames finish that round.
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->loop = false;
    Frames(1);
    EXPECT_TRUE(source->isPlaying()) << "the current round plays to its end";
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, OneShotsOverlapAndEachEndsByItself) {
    AudioClip* longClip = MakeClip(1.0f, "long");
    AudioClip* shortClip = MakeClip(0.5f, "short");
    AudioSource* source = MakeSource();
    source->PlayOneShot(longClip);
    source->PlayOneShot(shortClip);  // both in the same frame: both sound
    EXPECT_EQ(source->voiceCount(), 2);
    EXPECT_TRUE(source->isPlaying());
    // Two frames are 0.5 s, exactly the short clip's length; the long one ends two frames later.
    Frames(2);
    EXPECT_EQ(source->voiceCount(), 1) << "the short one has ended";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "one-shots do not move the main clip";
    Frames(2);
    EXPECT_EQ(source->voiceCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

// Follows the voice count through each call. Play replaces the main clip's voice, so the count
// stays at 2, and SetClip removes that voice, leaving the first ding. The second Play and a second
// ding bring it to 3, as a one-shot does not replace an earlier one of the same clip. Stop takes
// them all.
TEST_F(Playback, OneShotsGoOnBesideTheMainClipUntilStop) {
    AudioSource* source = MakeSource(MakeClip(1.0f, "loop"));
    AudioClip* ding = MakeClip(0.5f, "ding");
    source->loop = true;
    source->Play();
    source->PlayOneShot(ding);
    Frames(1);
    source->Play();  // restarting the main clip leaves the one-shot alone
    EXPECT_EQ(source->voiceCount(), 2);
    source->SetClip(MakeClip(2.0f, "other"));
    EXPECT_EQ(source->voiceCount(), 1) << "a new clip stops the main clip, not the one-shots";
    EXPECT_TRUE(source->isPlaying());
    source->Play();
    source->PlayOneShot(ding);
    EXPECT_EQ(source->voiceCount(), 3);
    source->Stop();
    EXPECT_EQ(source->voiceCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, SettingTheSameClipChangesNothing) {
    AudioClip* clip = MakeClip(1.0f);
    AudioSource* source = MakeSource(clip);
    source->Play();
    Frames(1);
    // Passing the current clip must not count as a change, or the source would stop as it does for
    // a different clip.
    source->SetClip(clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->SetClip(nullptr);
    EXPECT_FALSE(source->isPlaying()) << "taking the clip away silences the source";
}

// The delay uses up the first two frames, so the time is still 0 after them. The clip's own 1 s
// takes four more, which makes six frames in all.
TEST_F(Playback, PlayDelayedWaitsThenPlaysTheWholeClip) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a scheduled source counts as playing";
    Frames(2);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, TheRestOfAFrameAfterTheDelayCountsAsPlayed) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->PlayDelayed(0.3f);
    Frames(2);
    // Two frames are 0.5 s; less the delay of 0.3 s, 0.2 s of the clip has played. The tolerance
    // is there because 0.3 has no exact binary form.
    EXPECT_NEAR(source->time(), 0.2f, 1e-6);
}

TEST_F(Playback, PauseHoldsThePlaceAndUnPauseOrPlayResumesIt) {
    AudioClip* ding = MakeClip(0.5f, "ding");
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->Play();
    source->PlayOneShot(ding);
    Frames(1);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // One second would have ended both sounds had the pause not held them.
    Frames(4);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    EXPECT_EQ(source->voiceCount(), 2) << "paused voices are kept";
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Both go on from 0.25 s. The 0.5 s one-shot reaches its end in this frame and the 1 s clip
    // gets halfway.
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_EQ(source->voiceCount(), 1) << "the one-shot resumed too and has ended";

    source->Pause();
    source->Play();  // on a paused source Play resumes rather than restarts
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Stop also drops the paused state, so UnPause finds nothing to bring back.
    source->UnPause();
    EXPECT_FALSE(source->isPlaying()) << "nothing to resume after Stop";
}

TEST_F(Playback, PlayRestartsAPlayingClip) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->Play();
    Frames(3);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    // Six frames in all are 1.5 s, longer than the clip. It can still be playing only because the
    // second Play went back to the start.
    Frames(3);
    EXPECT_TRUE(source->isPlaying());
}

struct PitchCase {
    float pitch;
    // Each frame advances the clip by 0.25 * pitch, so this is 1 / (0.25 * pitch), rounded up:
    // pitch 0.5 moves 0.125 s a frame and takes 8.
    int framesToEnd;  // of a 1 s clip at 0.25 s a frame
};

class PitchChangesSpeed : public AudioTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchChangesSpeed, TheClipEndsAfterItsLengthOverPitch) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->pitch = GetParam().pitch;
    source->Play();
    // Stops one frame short of the end, so an ending that comes too early fails as well as one
    // that comes too late.
    Frames(GetParam().framesToEnd - 1);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
}

// Pitch 4 is the row that shows the limit: at 3 a frame covers 0.75 s and the clip needs two,
// while an unlimited 4 would cover 1 s and end it in one.
INSTANTIATE_TEST_SUITE_P(Table, PitchChangesSpeed,
                         ::testing::Values(PitchCase{1.0f, 4}, PitchCase{2.0f, 2}, PitchCase{0.5f, 8},
                                           PitchCase{4.0f, 2} /* limited to 3 */),
                         [](const auto& info) { return "pitch_" + tests::Spelled(info.param.pitch); });

// A negative pitch does not play backwards. The source counts as playing for as long as it is
// held, and the held frames are not made up for: once the pitch is 1, the clip takes its full four
// frames.
TEST_F(Playback, PitchZeroOrBelowHoldsTheSoundStill) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->pitch = -1.0f;
    source->Play();
    Frames(20);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->pitch = 1.0f;
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, PitchAppliesToOneShotsToo) {
    AudioSource* source = MakeSource();
    source->pitch = 2.0f;
    source->PlayOneShot(MakeClip(1.0f));
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
}

// The frames still bring 0.25 s each to the sound although game time stands still, so the clip
// ends after four of them.
TEST_F(Playback, TimeScaleDoesNotSlowSoundsDown) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->Play();
    Time::timeScale = 0.0f;
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

// Before Play, SetTime stores the starting place; during playback it moves the sound. Seeking to
// 0.75 s leaves one frame to the end. The last lines tell two kinds of Play apart: on a stopped
// source it starts from the stored 250 samples, or 0.25 s at 1000 Hz, and on a playing one it goes
// back to 0.
TEST_F(Playback, TimeSeeksAndIsWhereTheNextPlayStarts) {
    AudioClip* clip = MakeClip(1.0f);
    AudioSource* source = MakeSource(clip);
    source->SetTime(0.5f);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    EXPECT_EQ(source->timeSamples(), 500);
    Frames(1);
    source->SetTime(0.75f);
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    source->SetTime(5.0f);
    EXPECT_FLOAT_EQ(source->time(), 1.0f) << "limited to the clip";
    source->SetTimeSamples(250);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "a restart starts from the beginning";
}

TEST_F(Playback, DisablingStopsAndEnablingPlaysAgainWhenPlayOnAwake) {
    GameObject* object = GameObject::Create("Radio");
    // Deactivated before the component is added, so that the clip and loop are set by the time the
    // source is first enabled. MakeSource adds its source to an active object before giving it a
    // clip, so playOnAwake has nothing to start there.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(MakeClip(1.0f));
    source->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake";
    // Moves the clip to 0.5 s, so the later time of 0 shows that enabling starts afresh and does
    // not resume.
    Frames(2);
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->playOnAwake = false;
    source->SetEnabled(true);
    EXPECT_FALSE(source->isPlaying());
}

// Play and PlayOneShot each give their own warning, hence the count of 2.
TEST_F(Playback, ADisabledSourceRefusesToPlayWithAWarning) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    source->PlayOneShot(MakeClip(0.5f));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "can not play a disabled audio source"));
}

TEST_F(Playback, NullOneShotIsAWarningAndPlaysNothing) {
    AudioSource* source = MakeSource();
    LogCapture log;
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains(LogType::Warning, "the clip is null"));
}

TEST_F(Playback, AClipDestroyedWhilePlayingEndsItsVoices) {
    AudioSource* source = MakeSource(MakeClip(1.0f));
    source->Play();
    // The one-shot shares the main clip, so destroying that one clip has to end two voices. The
    // source's state is checked after a frame has run.
    source->PlayOneShot(clips_.front().get());
    clips_.clear();
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->voiceCount(), 0);
}

// A pause of the listener differs from Pause on the source: isPlaying stays true while the time
// stands still. Afterwards the held source moves on from 0 and does not catch up on the two frames
// it missed.
TEST_F(Playback, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    AudioSource* held = MakeSource(MakeClip(1.0f), "Held");
    AudioSource* menu = MakeSource(MakeClip(1.0f), "Menu");
    menu->ignoreListenerPause = true;
    held->Play();
    menu->Play();
    AudioListener::pause = true;
    Frames(2);
    EXPECT_FLOAT_EQ(held->time(), 0.0f);
    EXPECT_TRUE(held->isPlaying()) << "held, not paused";
    EXPECT_FLOAT_EQ(menu->time(), 0.5f);
    AudioListener::pause = false;
    Frames(1);
    EXPECT_FLOAT_EQ(held->time(), 0.25f);
}

// Sources made after a reset must still be advanced by the frame loop. The first source is not
// touched again after the reset.
TEST_F(Playback, PlaybackKeepsWorkingAfterResetRuntime) {
    AudioSource* before = MakeSource(MakeClip(1.0f));
    before->Play();
    Frames(1);
    ResetRuntime();
    AudioSource* after = MakeSource(MakeClip(1.0f));
    after->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(after->time(), 0.25f);
    Frames(3);
    EXPECT_FALSE(after->isPlaying());
}

TEST_F(Playback, AnUnloadedFileClipIsReadAgainWhenPlayed) {
    const auto dir = std::filesystem::temp_directory_path() / ("audio-unload-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WriteWavFile(dir / "beep.wav", std::vector<float>(500, 0.25f), 1, 1000);
    auto clip = AudioClip::LoadFromFile(dir / "beep.wav");
    // Unloading drops the samples but keeps the length, 500 samples at 1000 Hz being 0.5 s. The
    // file has to stay in place, as Play reads the samples from it again.
    ASSERT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_TRUE(clip->data().empty());
    EXPECT_FLOAT_EQ(clip->length(), 0.5f) << "the clip still knows its length";
    AudioSource* source = MakeSource(clip.get());
    source->Play();
    // Checked with no frame in between: the samples are read inside Play itself.
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clip->data().size(), 500u);
    EXPECT_TRUE(source->isPlaying());
    // This clip is local, not in clips_, and goes before TearDown resets the runtime. Stopping
    // here leaves no voice on it.
    source->Stop();

    auto made = AudioClip::Create("code", std::vector<float>(10, 0.1f), 1, 1000);
    // Returns true although the samples stay, so the result does not tell whether memory was
    // freed.
    EXPECT_TRUE(made->UnloadAudioData());
    EXPECT_EQ(made->data().size(), 10u) << "a clip made in code has nothing to read its samples back from";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::test
