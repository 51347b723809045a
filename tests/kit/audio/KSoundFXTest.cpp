/*
 * The tests check a sound player that finds clips by name and plays them on a ring of audio
 * sources, reusing the oldest source once all have been taken. The static Play and the KApi
 * commands both go to one main player, so much of the file is about who owns that role and the
 * commands. Clips and the ring size must be set before the holder is attached, and problems show
 * up as warnings in the captured log.
 */
#include "kit/audio/KSoundFX.h"
#include "tests/kit/audio/KitAudioTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

class KSoundFXTest : public KitAudioTest {
protected:
    // The first player made in a test becomes the main one that KSoundFX::Play uses; a later one
    // does not replace it.
    KSoundFX* MakePlayer(const std::vector<engine::AudioClip*>& list, int maxSFX = 5, const std::string& name = "SFX") {
        engine::GameObject* holder = engine::GameObject::CreateDetached(name);
        auto* player = holder->AddComponent<KSoundFX>();
        player->maxSFX = maxSFX;
        for (auto* clip : list) player->clips.emplace_back(clip);
        engine::World::Get().Attach(holder);  // Awake runs now, with the fields set
        return player;
    }
};

TEST_F(KSoundFXTest, TheRingOfSourcesCutsTheOldestSoundWhenFull) {
    std::vector<engine::AudioClip*> list;
    for (int i = 1; i <= 6; ++i) list.push_back(MakeClip("s" + std::to_string(i)));
    KSoundFX* player = MakePlayer(list);
    ASSERT_EQ(player->audioPool().size(), 5u);
    EXPECT_EQ(player->audioPool()[0]->gameObject()->name, "SFX_1");
    EXPECT_EQ(player->audioPool()[4]->gameObject()->name, "SFX_5");
    EXPECT_EQ(player->audioPool()[0]->transform()->parent(), player->transform());
    for (int i = 1; i <= 5; ++i) KSoundFX::Play("s" + std::to_string(i));
    EXPECT_EQ(player->audioPool()[0]->clip(), list[0]);
    // The first five sounds took slots 0 to 4, so the sixth wraps round to slot 0 and replaces s1,
    // while s2 in slot 1 is untouched.
    KSoundFX::Play("s6");
    EXPECT_EQ(player->playingIdx(), 0);
    EXPECT_EQ(player->audioPool()[0]->clip(), list[5]);
    EXPECT_TRUE(player->audioPool()[0]->isPlaying());
    EXPECT_EQ(player->audioPool()[1]->clip(), list[1]);
    EXPECT_TRUE(player->gameObject()->keepAcrossLoads());
}

TEST_F(KSoundFXTest, PlayingTheSameSoundAgainRestartsIt) {
    engine::AudioClip* click = MakeClip("click");
    // With a ring of one source the second Play has to land on the same source. The clip lasts 2
    // s, so it is still running after the four frames.
    KSoundFX* player = MakePlayer({click}, 1);
    KSoundFX::Play("click");
    Frames(4, 0.25f);
    EXPECT_GT(player->audioPool()[0]->time(), 0.5f);
    KSoundFX::Play("click");
    EXPECT_FLOAT_EQ(player->audioPool()[0]->time(), 0.0f);
}

TEST_F(KSoundFXTest, UnknownAndDuplicateNamesAreReported) {
    engine::AudioClip* a = MakeClip("click");
    engine::AudioClip* b = MakeClip("click");
    MakePlayer({a, b});
    KSoundFX::Play("boom");
    // The duplicate is reported while the player starts up, hence before the unknown name.
    EXPECT_THAT(Warnings(), ElementsAre("ClipName click existed!", "Clip not found <boom>"));
}

TEST_F(KSoundFXTest, TheCommandsPlayAndAddClipsByName) {
    engine::AudioClip* click = MakeClip("click");
    engine::AudioClip* star = MakeClip("star");
    engine::AudioClip* coin = MakeClip("coin");
    KSoundFX* player = MakePlayer({});
    KApi::Execute("AddSFX", {"clip", click});
    // AddSFX takes one clip under "clip" or a whole list under "clips".
    KApi::Execute("AddSFX", {"clips", std::vector<engine::AudioClip*>{star, coin}});
    EXPECT_TRUE(player->HasClip("click"));
    EXPECT_TRUE(player->HasClip("star"));
    EXPECT_TRUE(player->HasClip("coin"));
    KApi::Execute("PlaySFX", {"id", "star"});
    EXPECT_EQ(player->audioPool()[0]->clip(), star);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KSoundFXTest, CommandsWithoutTheirArgumentsFailInsideAndAreReportedByKApi) {
    MakePlayer({});
    KApi::Execute("PlaySFX", {});
    // An argument under another name counts as missing. This second command still runs, because
    // Execute catches the first one's exception and turns it into a warning.
    KApi::Execute("AddSFX", {"sound", 3});
    EXPECT_THAT(Warnings(), ElementsAre("Exception when executing command PlaySFX \n PlaySFX needs the argument \"id\"",
                                        "Exception when executing command AddSFX \n AddSFX needs the argument \"clip\" or \"clips\""));
}

TEST_F(KSoundFXTest, ASecondPlayerKeepsItsClipsToItself) {
    engine::AudioClip* click = MakeClip("click");
    engine::AudioClip* extra = MakeClip("extra");
    KSoundFX* main = MakePlayer({click});
    KSoundFX* second = MakePlayer({extra}, 5, "Second");
    EXPECT_EQ(KSoundFX::api(), main);
    EXPECT_TRUE(second->HasClip("extra"));
    // A second player builds no sources, and its clips stay out of reach of the static Play.
    EXPECT_TRUE(second->audioPool().empty());
    KSoundFX::Play("extra");
    EXPECT_THAT(Warnings(), ElementsAre("Clip not found <extra>"));
}

TEST_F(KSoundFXTest, TheMainPlayerTakesItsCommandsAlongWhenDestroyed) {
    KSoundFX* player = MakePlayer({MakeClip("click")});
    engine::Object::Destroy(player->gameObject());
    // The destruction is carried out during this frame, and the player removes its commands with
    // it.
    Frames(1);
    EXPECT_EQ(KSoundFX::api(), nullptr);
    EXPECT_FALSE(KApi::HasCommand("PlaySFX"));
    KSoundFX::Play("click");
    EXPECT_THAT(Warnings(), ElementsAre("KSoundFX instance not found: can not play click"));
}

TEST_F(KSoundFXTest, CommandsRegisteredByOthersAreKeptAndLeftAlone) {
    int calls = 0;
    // The handler refers to the local `calls`, so it must not run after this test; the fixture's
    // TearDown clears it from KApi.
    KApi::RegisterCommand("PlaySFX", [&calls](const KApi::Args&) -> std::any {
        ++calls;
        return {};
    });
    KSoundFX* player = MakePlayer({MakeClip("click")});
    EXPECT_THAT(Warnings(), ElementsAre("CommandId PlaySFX registered before!"));
    KApi::Execute("PlaySFX", {"id", "click"});
    EXPECT_EQ(calls, 1);
    engine::Object::Destroy(player->gameObject());
    Frames(1);
    // The player removes AddSFX, which it registered itself, but not PlaySFX, whose registration
    // was refused.
    EXPECT_TRUE(KApi::HasCommand("PlaySFX"));
    EXPECT_FALSE(KApi::HasCommand("AddSFX"));
}

TEST_F(KSoundFXTest, ARingOfNoSourcesStillGetsOne) {
    KSoundFX* player = MakePlayer({MakeClip("click")}, 0);
    // A size of 0 is raised to one source, so the index has a slot to wrap to, and both plays use
    // slot 0.
    EXPECT_EQ(player->audioPool().size(), 1u);
    KSoundFX::Play("click");
    KSoundFX::Play("click");
    EXPECT_EQ(player->playingIdx(), 0);
}

}  // namespace
}  // namespace kit::test
