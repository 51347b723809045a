/*
 * The tests check a music player that cross-fades between two audio sources. Play puts the new
 * clip on the source that is not current, makes that one current, and lets the following frames
 * raise its volume while the other source fades out. A fresh player stands at index 0, so the
 * first clip lands on source 1 and the next one on source 0. Time passes only through Frames,
 * which makes the volumes exact.
 */
#include "kit/audio/KMusicPlayer.h"
#include "tests/kit/audio/KitAudioTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

class KMusicPlayerTest : public KitAudioTest {
protected:
    // The holder stays detached until transitionTime is set, because attaching it starts the
    // component, which then creates its sources.
    KMusicPlayer* MakePlayer(float transitionTime) {
        engine::GameObject* holder = engine::GameObject::CreateDetached("Music");
        auto* player = holder->AddComponent<KMusicPlayer>();
        player->transitionTime = transitionTime;
        engine::World::Get().Attach(holder);
        return player;
    }
    // Valid only after the holder is attached, since `sources` is empty before that.
    engine::AudioSource* Source(KMusicPlayer* player, int i) { return player->sources[static_cast<size_t>(i)].get(); }
};

TEST_F(KMusicPlayerTest, MakesTwoMusicSourcesUnderItself) {
    KMusicPlayer* player = MakePlayer(1.0f);
    ASSERT_EQ(player->sources.size(), 2u);
    EXPECT_EQ(Source(player, 0)->gameObject()->name, "music-1");
    EXPECT_EQ(Source(player, 1)->gameObject()->name, "music-2");
    EXPECT_EQ(Source(player, 1)->transform()->parent(), player->transform());
}

TEST_F(KMusicPlayerTest, ACrossFadeClosesAGrowingShareOfTheGapEachFrame) {
    KMusicPlayer* player = MakePlayer(1.0f);
    engine::AudioClip* theme = MakeClip("theme", 10.0f);
    player->Play(theme);
    engine::AudioSource* playing = Source(player, 1);
    EXPECT_EQ(player->playingIndex(), 1);
    EXPECT_EQ(playing->clip(), theme);
    EXPECT_TRUE(playing->loop);
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(playing->volume, 0.0f);
    std::vector<float> volumes;
    for (int i = 0; i < 4; ++i) {
        Frames(1, 0.25f);
        volumes.push_back(playing->volume);
    }
    // Each frame moves the volume towards 1 by the elapsed share of the transition: 0.25, then
    // 0.25 + 0.75 x 0.5 = 0.625, then 0.625 + 0.375 x 0.75 = 0.90625, and the full share of 1
    // closes the rest.
    EXPECT_THAT(volumes, ElementsAre(0.25f, 0.625f, 0.90625f, 1.0f));
}

TEST_F(KMusicPlayerTest, AZeroTransitionSwitchesWithinTheCall) {
    KMusicPlayer* player = MakePlayer(0.0f);
    engine::AudioClip* a = MakeClip("a", 10.0f);
    engine::AudioClip* b = MakeClip("b", 10.0f);
    player->Play(a);
    player->Play(b);
    // Two switches bring the index from 0 to 1 and back to 0; no frame has run, so the old source
    // was already emptied inside the second call.
    EXPECT_EQ(player->playingIndex(), 0);
    EXPECT_EQ(Source(player, 0)->clip(), b);
    EXPECT_EQ(Source(player, 0)->volume, 1.0f);
    EXPECT_EQ(Source(player, 1)->clip(), nullptr);
    EXPECT_EQ(Source(player, 1)->volume, 0.0f);
    EXPECT_FALSE(Source(player, 1)->isPlaying());
}

TEST_F(KMusicPlayerTest, TheCurrentClipAgainDoesNothingAndANewOneFadesFromTheSourcePlayingIt) {
    KMusicPlayer* player = MakePlayer(1.0f);
    engine::AudioClip* a = MakeClip("a", 10.0f);
    engine::AudioClip* b = MakeClip("b", 10.0f);
    player->Play(a);
    Frames(2, 0.25f);
    const float volumeOfA = Source(player, 1)->volume;
    // Had this call started a new fade, the index would have flipped to 0.
    player->Play(a);
    EXPECT_EQ(player->playingIndex(), 1);
    player->Play(b);  // mid-fade: a's source fades out, the other one brings b in
    EXPECT_EQ(player->playingIndex(), 0);
    EXPECT_EQ(Source(player, 0)->clip(), b);
    EXPECT_FALSE(Source(player, 1)->loop);
    Frames(1, 0.25f);
    // The fade-out starts from the volume reached so far, not from 1: the first quarter takes
    // 0.625 down to 0.625 x 0.75 = 0.46875.
    EXPECT_FLOAT_EQ(Source(player, 1)->volume, volumeOfA * 0.75f);
    // Together with the frame above this makes the full second, after which the faded source gives
    // up its clip.
    Frames(3, 0.25f);
    EXPECT_EQ(Source(player, 1)->clip(), nullptr);
    EXPECT_EQ(Source(player, 0)->volume, 1.0f);
}

TEST_F(KMusicPlayerTest, AMissingClipIsReportedAndChangesNothing) {
    KMusicPlayer* player = MakePlayer(1.0f);
    player->Play(nullptr);
    EXPECT_THAT(Warnings(), ElementsAre("Something wrong? clip is null????"));
    EXPECT_EQ(player->clip(), nullptr);
    EXPECT_EQ(player->playingIndex(), 0);
}

TEST_F(KMusicPlayerTest, PauseResumeRestartAndClear) {
    KMusicPlayer* player = MakePlayer(0.0f);
    engine::AudioClip* a = MakeClip("a", 10.0f);
    player->Play(a);
    engine::AudioSource* source = player->current();
    Frames(3, 0.25f);
    player->Pause();
    EXPECT_FALSE(source->isPlaying());
    player->Resume();
    EXPECT_TRUE(source->isPlaying());
    // Moves the playback position on, so that the return to 0 below is the work of Play without a
    // clip, which restarts the current one.
    Frames(1, 0.25f);
    player->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    player->Stop();
    EXPECT_FALSE(source->isPlaying());
    player->Play(a);
    player->ClearAndStop();
    EXPECT_EQ(player->clip(), nullptr);
    EXPECT_EQ(player->playingIndex(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Source(player, i)->clip(), nullptr);
        EXPECT_EQ(Source(player, i)->volume, 0.0f);
        EXPECT_FALSE(Source(player, i)->isPlaying());
    }
}

TEST_F(KMusicPlayerTest, SourcesGivenBeforeStartUpAreKeptWithAWarning) {
    engine::GameObject* holder = engine::GameObject::CreateDetached("Music");
    auto* player = holder->AddComponent<KMusicPlayer>();
    auto* own = holder->AddComponent<engine::AudioSource>();
    // The list is filled before the holder is attached, so start-up finds it non-empty, warns and
    // adds no sources of its own.
    player->sources.emplace_back(own);
    engine::World::Get().Attach(holder);
    EXPECT_THAT(Warnings(), ElementsAre("Source has been init with length: 1"));
    EXPECT_EQ(player->sources.size(), 1u);
}

}  // namespace
}  // namespace kit::test
