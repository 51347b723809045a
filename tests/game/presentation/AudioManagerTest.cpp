/*
 * Checks how the audio manager turns sound-effect indices into clips and sends them to three
 * sources: money, treatment finish and treatment. One-shots add a voice on top of whatever their
 * source plays, while the money-fly loop occupies the source's own clip and runs until stopped.
 * Stopping works on a whole source, so sounds sharing one fall silent together. Clips come from
 * the scene's pool first and from default resources for the indices it does not fill.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/Register.h"
#include "engine/core/Log.h"
#include "engine/host/Snapshot.h"
#include "game/frame/Constants.h"
#include "game/presentation/AudioManager.h"
#include "tests/game/presentation/PresentationTestSupport.h"

namespace game::test {
namespace {

using engine::AudioSource;
using engine::GameObject;

class AudioManagerTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        engine::RegisterAudioTypes();
        money_ = MakeSource("MoneySource");
        finish_ = MakeSource("TreatmentFinishSource");
        treatment_ = MakeSource("TreatmentSource");
    }
    void TearDown() override {
        PresentationTest::TearDown();
        // Unloading comes last, so that the base class is done with the scene before the loaded
        // clips go.
        engine::Resources::UnloadAll();
    }

    AudioSource* MakeSource(const std::string& name) {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        // Keeps the source from starting by itself, so the voices counted in the tests come from
        // the manager's calls.
        source->playOnAwake = false;
        return source;
    }

    // The manager with the default clips (an empty pool) or the given pool field.
    AudioManager* MakeManager(nlohmann::json pool = nlohmann::json::array(), std::map<std::string, engine::Object*> refs = {}) {
        // Adds the three sources to the caller's references. The JSON fields passed to Make name
        // their objects by these keys, so a pool entry must not reuse "money", "finish" or
        // "treatment".
        refs["money"] = money_->gameObject();
        refs["finish"] = finish_->gameObject();
        refs["treatment"] = treatment_->gameObject();
        return Make<AudioManager>("AudioManager",
                                  {{"_audioPool", pool},
                                   {"_moneyAudioSource", "money"},
                                   {"_treatmentFinishAudioSource", "finish"},
                                   {"_treatmentAudioSource", "treatment"}},
                                  refs);
    }

    AudioSource* money_ = nullptr;
    AudioSource* finish_ = nullptr;
    AudioSource* treatment_ = nullptr;
};

struct Route {
    int sfx;
    const char* clip;
    // Also the position in the `sources` array of the routing test, so the two orders must stay
    // the same.
    int source;  // 0 money, 1 treatment finish, 2 treatment
};

class SfxRoutingTest : public AudioManagerTest, public ::testing::WithParamInterface<Route> {};

TEST_P(SfxRoutingTest, EachIndexPlaysItsClipOnceOnTheSourceOfItsRange) {
    AudioManager* audio = MakeManager();
    const Route& r = GetParam();
    ASSERT_NE(audio->Clip(r.sfx), nullptr);
    EXPECT_EQ(audio->Clip(r.sfx)->name, r.clip);

    audio->PlayAudioOnce(r.sfx);
    AudioSource* sources[] = {money_, finish_, treatment_};
    // Looks at all three sources, so a clip that also sounded on a wrong one would fail the test.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sources[i]->voiceCount(), i == r.source ? 1 : 0) << sources[i]->gameObject()->name;
        EXPECT_EQ(sources[i]->isPlaying(), i == r.source) << sources[i]->gameObject()->name;
    }
    ASSERT_NE(audio->LastOneShot(sources[r.source]), nullptr);
    EXPECT_EQ(audio->LastOneShot(sources[r.source])->name, r.clip);
    EXPECT_FALSE(sources[r.source]->loop);

    // Once: it ends by itself after its length.
    const float length = audio->Clip(r.sfx)->length();
    // Counts frames of a quarter second. The cast rounds down and the 2 extra frames make up for
    // it: a clip of 0.9 s gives 3 + 2 = 5 frames, or 1.25 s.
    Frames(static_cast<int>(length / 0.25f) + 2);
    EXPECT_FALSE(sources[r.source]->isPlaying());
}

// Eleven routes, matching the pool size the manager expects. Clip names serve as test names, so
// they must be unique and consist of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Sources, SfxRoutingTest,
    ::testing::Values(Route{SFX::MONEY_FLY, "money_fly", 0}, Route{SFX::MONEY_FLY_FINISH, "money_fly_finish", 0},
                      Route{SFX::UNLOCK, "unlock", 0}, Route{SFX::MONEY_CHECK_IN, "money_check_in", 0},
                      Route{SFX::RECEPTION_TYPING, "reception_typing", 0},
                      Route{SFX::TREATMENT_FINISH, "treatment_finish", 1},
                      Route{SFX::TREATMENT_WRITING, "treatment_writing", 2},
                      Route{SFX::TREATMENT_THROW, "treatment_throw", 2},
                      Route{SFX::TREATMENT_SHOT, "treatment_shot", 2},
                      Route{SFX::ELECTRIC_CHARGE, "electric_charge", 2},
                      Route{SFX::TREATMENT_CHEER, "treatment_cheer", 2}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.clip); });

TEST_F(AudioManagerTest, MoneyFlyLoopsUntilStoppedAndOneShotsPlayOnTopOfIt) {
    AudioManager* audio = MakeManager();
    audio->PlayMoneyFlySFX();
    EXPECT_EQ(money_->clip(), audio->Clip(SFX::MONEY_FLY));
    EXPECT_TRUE(money_->loop);
    EXPECT_TRUE(money_->isPlaying());

    const float length = audio->Clip(SFX::MONEY_FLY)->length();
    // Runs for about three clip lengths and a little more, long enough for a sound that does not
    // loop to have ended.
    Frames(static_cast<int>(length / 0.25f) * 3 + 4);
    EXPECT_TRUE(money_->isPlaying()) << "the loop outlasts its clip";

    audio->PlayAudioOnce(SFX::MONEY_CHECK_IN);
    // One voice for the loop and one for the one-shot, which does not interrupt it.
    EXPECT_EQ(money_->voiceCount(), 2);

    // Ends the one-shot together with the loop, and clears the loop flag as well as stopping the
    // voices.
    audio->StopMoneyAudio();
    EXPECT_FALSE(money_->loop);
    EXPECT_FALSE(money_->isPlaying());
    EXPECT_EQ(money_->voiceCount(), 0);

    // A stack that has emptied: the loop stops, then the finish one-shot.
    audio->PlayAudioOnce(SFX::MONEY_FLY_FINISH);
    EXPECT_TRUE(money_->isPlaying());
    EXPECT_FALSE(money_->loop);
}

TEST_F(AudioManagerTest, PlayingTheLoopAgainRestartsItInsteadOfStackingVoices) {
    AudioManager* audio = MakeManager();
    audio->PlayMoneyFlySFX();
    // Moves playback away from the start, so that a time of 0 after the second call proves a
    // restart.
    Frames(2);
    audio->PlayMoneyFlySFX();
    EXPECT_EQ(money_->voiceCount(), 1);
    EXPECT_FLOAT_EQ(money_->time(), 0.0f);
}

TEST_F(AudioManagerTest, TwoOneShotsInTheSameFrameBothSound) {
    AudioManager* audio = MakeManager();
    audio->PlayAudioOnce(SFX::MONEY_FLY_FINISH);
    audio->PlayAudioOnce(SFX::UNLOCK);
    EXPECT_EQ(money_->voiceCount(), 2);
    // Both voices must also survive an update, not just exist right after the calls.
    Frames(1);
    EXPECT_EQ(money_->voiceCount(), 2);
}

TEST_F(AudioManagerTest, StopTreatmentAudioSilencesOnlyTheTreatmentSource) {
    AudioManager* audio = MakeManager();
    audio->PlayAudioOnce(SFX::TREATMENT_WRITING);
    audio->PlayAudioOnce(SFX::TREATMENT_FINISH);
    audio->PlayMoneyFlySFX();
    audio->StopTreatmentAudio();
    EXPECT_FALSE(treatment_->isPlaying());
    // The finish sound has a source of its own, so it plays to its end even when the treatment's
    // other sounds are cut off.
    EXPECT_TRUE(finish_->isPlaying());
    EXPECT_TRUE(money_->isPlaying());
    // The player's movement stops the same source directly.
    audio->PlayAudioOnce(SFX::TREATMENT_CHEER);
    audio->TreatmentAudioSource()->Stop();
    EXPECT_FALSE(treatment_->isPlaying());
}

TEST_F(AudioManagerTest, AnIndexOutsideTheTableIsReportedAndPlaysNothing) {
    AudioManager* audio = MakeManager();
    // Covers both ends of the table: -1 lies just before it, and SFX::Count is the first index
    // past the last valid one.
    for (int bad : {-1, SFX::Count, 100}) {
        // A new capture per pass, so that a message from an earlier index cannot satisfy the
        // check.
        engine::LogCapture log;
        audio->PlayAudioOnce(bad);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, std::to_string(bad) + " is not a sound-effect index")) << bad;
    }
    EXPECT_EQ(money_->voiceCount() + finish_->voiceCount() + treatment_->voiceCount(), 0);
}

TEST_F(AudioManagerTest, TheScenesClipsComeFirstAndAShortPoolIsReportedAndCompleted) {
    // 4410 mono samples at 44100 per second, a clip of 0.1 s. The test holds it itself, hence the
    // reset at the end, while the clip still exists.
    auto own = engine::AudioClip::Create("scene_fly", std::vector<float>(4410, 0.1f), 1, 44100);
    engine::LogCapture log;
    // The pool fills index 0 only. The error about 1 of 11 clips does not stop the manager: the
    // remaining indices fall back to their default clips.
    AudioManager* audio = MakeManager(nlohmann::json::array({"fly"}), {{"fly", own.get()}});
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_audioPool has 1 clips, expected 11"));
    EXPECT_EQ(audio->Clip(SFX::MONEY_FLY), own.get());
    ASSERT_NE(audio->Clip(SFX::TREATMENT_CHEER), nullptr);
    EXPECT_EQ(audio->Clip(SFX::TREATMENT_CHEER)->name, "treatment_cheer");
    EXPECT_EQ(AudioManager::DefaultClipPath(SFX::ELECTRIC_CHARGE), "Sounds/electric_charge");
    engine::ResetRuntime();  // before the clip goes
}

TEST_F(AudioManagerTest, MissingSourcesAreReportedAndTheirSoundsSkipped) {
    engine::LogCapture log;
    // Created without the Make helper, so none of the source fields is set.
    auto* audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_moneyAudioSource is not set"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "_treatmentAudioSource is not set"));
    audio->PlayMoneyFlySFX();
    audio->PlayAudioOnce(SFX::TREATMENT_SHOT);
    audio->StopMoneyAudio();
    audio->StopTreatmentAudio();
    // The four calls above must cope with the unset sources without raising an exception; the
    // errors logged at creation are expected.
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(AudioManagerTest, TheSnapshotSaysWhatEachSourcePlays) {
    AudioManager* audio = MakeManager();
    RegisterPresentationSnapshot();
    // A loop and a one-shot show up differently: the loop under "clip" with "loop" true, the
    // one-shot under "lastOneShot" with "loop" false.
    audio->PlayMoneyFlySFX();
    audio->PlayAudioOnce(SFX::TREATMENT_SHOT);
    Frames(1);
    const nlohmann::json snap = engine::Snapshot::Take()["audio"];
    EXPECT_EQ(snap["money"]["clip"], "money_fly");
    EXPECT_EQ(snap["money"]["playing"], true);
    EXPECT_EQ(snap["money"]["loop"], true);
    EXPECT_EQ(snap["treatment"]["lastOneShot"], "treatment_shot");
    EXPECT_EQ(snap["treatment"]["playing"], true);
    EXPECT_EQ(snap["treatment"]["loop"], false);
    EXPECT_EQ(snap["treatmentFinish"]["playing"], false);
    // A source that has not played a one-shot reports JSON null, not an empty string.
    EXPECT_EQ(snap["treatmentFinish"]["lastOneShot"], nullptr);
    engine::Snapshot::ClearSections();
}

}  // namespace
}  // namespace game::test
