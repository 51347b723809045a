// Play records: filing by key, stopping by key, by record or everything, and when a record ends.
#include "engine/scene/GameObject.h"
#include "tests/shell/audio/AudioTestSupport.h"

namespace shell::test {
namespace {

using PlayRecordTest = AudioTest;

// Pins what a play record stands for: one play on one source, from its start until its sound ends.
// The tests start effects and music, keep the returned records, let frames pass, and then stop by
// key, by record or altogether. What is heard is read from the source, because sources are used
// again and an old record may point at one that already plays something else. Several tests call
// Init with a small number first, to make that reuse happen. The last ones check that the list
// does not keep the records of ended plays, and how an effect started by clip is filed.
enum class StopBy { Key, Record, All, DefaultKey };

struct StopCase {
    const char* name;
    StopBy stop;
    std::vector<bool> playingAfter;  // the "ui" effect, the owner's effect, the key-less effect, the music
};

class StopTest : public AudioTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StoppingReachesExactlyThePlaysItNames) {
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    const std::string path = WriteClip("tone", 5.0f);
    // The order must match playingAfter, and the owner's effect must stay at index 1, which the
    // Record case stops. The three effects share one clip, so a stop that went by clip instead of
    // by key or record would silence too many.
    const std::vector<AudioPlayInfo> plays = {AudioManager::PlaySFX("ui", path), AudioManager::PlaySFX(owner, path),
                                              AudioManager::PlaySFX(path), AudioManager::PlayBGM(WriteClip("song", 5.0f))};
    for (const AudioPlayInfo& play : plays) ASSERT_TRUE(play.IsPlaying());
    switch (GetParam().stop) {
        case StopBy::Key: AudioManager::StopAudio_TargetKey("ui"); break;
        case StopBy::Record: AudioManager::StopAudio_PlayInfo(plays[1]); break;
        case StopBy::All: AudioManager::StopAudio_All(); break;
        case StopBy::DefaultKey: AudioManager::StopAudio_TargetKey(AudioKey::Default()); break;
    }
    std::vector<bool> playing;
    // The source is asked, not the record, so a record that merely counts as ended while its sound
    // goes on is caught.
    for (const AudioPlayInfo& play : plays) playing.push_back(play.Source()->isPlaying());
    EXPECT_EQ(playing, GetParam().playingAfter);
    // A stopped play's source also gives its clip away.
    for (size_t i = 0; i < plays.size(); ++i) {
        if (!GetParam().playingAfter[i]) {
            EXPECT_EQ(plays[i].Source()->clip(), nullptr) << "play " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTest,
    ::testing::Values(StopCase{"one key", StopBy::Key, {false, true, true, true}},
                      StopCase{"one record", StopBy::Record, {true, false, true, true}},
                      StopCase{"everything", StopBy::All, {false, false, false, false}},
                      StopCase{"the default key holds music and key less effects", StopBy::DefaultKey,
                               {true, true, false, false}}),
    tests::ByName());

TEST_F(PlayRecordTest, AnEndedRecordDoesNotStopTheNextSoundOnItsSource) {
    // With one effect source the second effect has to take the source of the first; the ASSERT on
    // Source() below guards that precondition.
    AudioManager::Init(1);
    const AudioPlayInfo old = AudioManager::PlaySFX("old", WriteClip("short", 0.1f));
    Frames(10);
    EXPECT_FALSE(old.IsPlaying());
    const AudioPlayInfo next = AudioManager::PlaySFX(WriteClip("long", 5.0f));
    ASSERT_EQ(next.Source(), old.Source());
    // Both ways of reaching the old play are tried. The new effect has no key of its own, so
    // stopping "old" could silence it only through the ended record.
    AudioManager::StopAudio_PlayInfo(old);
    AudioManager::StopAudio_TargetKey("old");
    EXPECT_TRUE(next.IsPlaying());
}

TEST_F(PlayRecordTest, TheSameClipAgainOnTheSameSourceIsANewPlayNotTheOldRecord) {
    AudioManager::Init(1);
    const std::string path = WriteClip("tone", 0.5f);
    const AudioPlayInfo old = AudioManager::PlaySFX(path);
    // 12 frames are 0.6 s, just past the 0.5 s clip, so the source is free for the second play.
    Frames(12);
    const AudioPlayInfo next = AudioManager::PlaySFX(path);
    ASSERT_EQ(next.Source(), old.Source());
    ASSERT_EQ(next.Clip(), old.Clip());
    EXPECT_FALSE(old.IsPlaying());  // its end has passed, though source and clip are the same again
    EXPECT_TRUE(next.IsPlaying());
}

// A record ends on the clock sounds play on (real time at the sound's pitch), not on the game's scaled
// clock: a record must not end while its sound still plays, or stopping it would leave the sound on.
struct ClockCase {
    const char* name;
    float timeScale;
    float pitch;
};

class RecordClockTest : public AudioTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RecordClockTest, ARecordPlaysAsLongAsItsSoundAndStopsIt) {
    engine::Time::timeScale = GetParam().timeScale;
    const AudioPlayInfo info = AudioManager::PlaySFX(WriteClip("tone", 1.0f), 1.0f, GetParam().pitch);
    // Until just before the sound ends, at 1 s / pitch of real time.
    Frames(static_cast<int>(0.8f / GetParam().pitch / kFrame));
    // At half pitch the 1 s clip lasts 2 s and the loop above runs for about 1.6 s, so a record
    // that ignored pitch would have ended at 1 s. With time doubled, 0.8 s of real time are 1.6 s
    // of game time, which would end a record kept on the game's clock.
    ASSERT_TRUE(info.Source()->isPlaying());
    EXPECT_TRUE(info.IsPlaying());
    AudioManager::StopAudio_All();
    EXPECT_FALSE(info.Source()->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Clocks, RecordClockTest,
                         ::testing::Values(ClockCase{"time running twice as fast", 2.0f, 1.0f},
                                           ClockCase{"half pitch", 1.0f, 0.5f},
                                           ClockCase{"game paused", 0.0f, 1.0f}),
                         tests::ByName());

TEST_F(PlayRecordTest, RecordsOfEndedPlaysAreDroppedWhateverKeyTheNextPlayUses) {
    AudioManager::Init(4);
    const std::string path = WriteClip("tick", 0.1f);
    std::vector<engine::GameObject*> owners;
    for (int i = 0; i < 20; ++i) {
        owners.push_back(engine::GameObject::Create("Owner"));
        // Guards the count at the end: had the effects not started, there would be no records to
        // drop and the test would pass for nothing.
        ASSERT_FALSE(AudioManager::PlaySFX(owners.back(), path).IsEmpty());
        // Four frames are 0.2 s and outlast the 0.1 s clip, so each effect is over before the next
        // owner plays.
        Frames(4);
    }
    AudioManager::PlaySFX("last", path);
    // Only "last" may remain. The owners' keys are not used again, so if a key were tidied only on
    // its own next play, all twenty would still be here.
    EXPECT_EQ(AudioManager::Instance()->playList().KeyCount(), 1u);
}

TEST_F(PlayRecordTest, AnEffectByClipIsFiledButNotCached) {
    const AudioPlayInfo first = AudioManager::PlaySFX(WriteClip("tone", 5.0f));
    const AudioPlayInfo byClip = AudioManager::PlaySFX("key", first.Clip(), 0.5f, 2.0f, true, 0.25f);
    ASSERT_TRUE(byClip.IsPlaying());
    EXPECT_EQ(byClip.Source()->volume, 0.5f);
    EXPECT_EQ(byClip.Source()->pitch, 2.0f);
    EXPECT_TRUE(byClip.Source()->loop);
    // A looping play has no end, which the record expresses as the largest float, so no clock
    // reading passes it.
    EXPECT_EQ(byClip.FinishAt(), std::numeric_limits<float>::max());
    // Still 1, from the play by path; the play by clip did not count towards the cached entry.
    EXPECT_EQ(AudioManager::Instance()->cachedAudio().GetClipInfo("Sounds/tone", false)->Priority(), 1u);
    ASSERT_NE(AudioManager::Instance()->playList().Plays("key"), nullptr);
    // The cast selects the overload that takes a clip, as a bare nullptr would fit other pointer
    // parameters too. A null clip gives an empty record.
    EXPECT_TRUE(AudioManager::PlaySFX(static_cast<engine::AudioClip*>(nullptr)).IsEmpty());
}

}  // namespace
}  // namespace shell::test
