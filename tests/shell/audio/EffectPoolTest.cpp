// Set-up, the effect pool in rotation, 3D options and the mute switches.
#include "tests/shell/audio/AudioTestSupport.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SetUpTest = AudioTest;

// Nothing calls Init here, so these are the values Instance falls back on. Other tests build on
// them, such as the source names and the pool of 64.
TEST_F(SetUpTest, TheFirstUseMakesTheManagerWithItsListenerMusicAndSixtyFourEffectSources) {
    AudioManager* manager = AudioManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name, "AudioManager");
    EXPECT_TRUE(manager->gameObject()->keepAcrossLoads());
    EXPECT_EQ(manager->listener()->gameObject()->name, "Listener");
    EXPECT_EQ(manager->bgm()->gameObject()->name, "BGM");
    EXPECT_EQ(manager->bgm()->priority, 200);
    EXPECT_EQ(manager->bgm()->spatialBlend, 0.0f);
    EXPECT_FALSE(manager->bgm()->playOnAwake);
    ASSERT_EQ(manager->sfxPool().size(), 64u);
    EXPECT_EQ(manager->sfxPool().front()->gameObject()->name, "SFX_00");
    // Indexes are padded to two digits. The rotation tests compare these names, so changing the
    // pattern breaks them too.
    EXPECT_EQ(manager->sfxPool()[9]->gameObject()->name, "SFX_09");
    EXPECT_EQ(manager->sfxPool().back()->gameObject()->name, "SFX_63");
    EXPECT_EQ(manager->sfxPool().front()->transform()->parent()->gameObject()->name, "SFXPool");
    for (const auto& source : manager->sfxPool()) EXPECT_FALSE(source->playOnAwake);
    // -1 stands for nothing played yet, so the source after it is index 0 and the first effect
    // goes to SFX_00.
    EXPECT_EQ(manager->lastPlayedIndex(), -1);
    EXPECT_EQ(manager->cachedAudio().autoClearCondition(), 64);
    EXPECT_EQ(manager->cachedAudio().autoClearTargetCount(), 32);
}

TEST_F(SetUpTest, ASecondInitChangesNothing) {
    // The arguments are the pool size, the cache's trigger size and its target size. The second
    // call asks for other values for all three, so a change would show in the checks below.
    AudioManager::Init(4, 20, 10);
    AudioManager* first = AudioManager::Instance();
    AudioManager::Init(64, 64, 32);
    EXPECT_EQ(AudioManager::Instance(), first);
    EXPECT_EQ(first->sfxPool().size(), 4u);
    EXPECT_EQ(first->cachedAudio().autoClearCondition(), 20);
}

// The pool full

struct FullPoolCase {
    const char* name;
    int poolSize;  // 0: the default of Instance
};

class FullPoolTest : public AudioTest, public ::testing::WithParamInterface<FullPoolCase> {};

TEST_P(FullPoolTest, WithEverySourcePlayingTheNextEffectWarnsAndFails) {
    const FullPoolCase& c = GetParam();
    // Init must come before the first Instance(), which would otherwise set up the default pool
    // and leave Init without effect.
    if (c.poolSize > 0) AudioManager::Init(c.poolSize);
    const int size = static_cast<int>(AudioManager::Instance()->sfxPool().size());
    // The clip is long and no frames are run, so no source becomes free during the test. One path
    // is enough, since the limit tested is that of the sources and not of the cache.
    const std::string path = WriteClip("long", 5.0f);
    for (int i = 0; i < size; ++i) ASSERT_FALSE(AudioManager::PlaySFX(path).IsEmpty()) << "effect " << i + 1;
    // The last source must still be given out without a warning; only the play after it may fail.
    EXPECT_THAT(Warnings(), IsEmpty());
    const AudioPlayInfo extra = AudioManager::PlaySFX(path);
    EXPECT_TRUE(extra.IsEmpty());
    EXPECT_FALSE(extra.IsPlaying());
    EXPECT_THAT(Warnings(), ElementsAre("[AudioManager - GetSource] Need more SFX's Source !"));
}

INSTANTIATE_TEST_SUITE_P(Pools, FullPoolTest,
                         ::testing::Values(FullPoolCase{"default pool of 64", 0}, FullPoolCase{"pool of 3", 3}),
                         tests::ByName());

// Rotation

struct Play {
    // At 0.05 s a frame, a clip of 0.1 s lasts two frames, so the 10 frames (0.5 s) run after it
    // in the table are ample for it to end, while clips of 5 s go on playing.
    float seconds;    // clip length
    int framesAfter;  // frames run before the next play
};

struct RotationCase {
    const char* name;
    int poolSize;
    std::vector<Play> plays;
    std::vector<std::string> sources;  // the source each play used
};

class RotationTest : public AudioTest, public ::testing::WithParamInterface<RotationCase> {};

// Plays the effects one after another with frames between them and notes which source each one
// got.
TEST_P(RotationTest, EffectsTakeTheNextFreeSourceAfterTheLastOneUsed) {
    const RotationCase& c = GetParam();
    AudioManager::Init(c.poolSize);
    std::vector<std::string> used;
    for (size_t i = 0; i < c.plays.size(); ++i) {
        // Each play gets its own file, because the lengths differ and a shared path would be
        // answered from the cache with the first length.
        const std::string path = WriteClip("play" + std::to_string(i), c.plays[i].seconds);
        // The name is noted at once, before the frames run. A play that failed would appear as
        // "(none)" and so fail the comparison.
        used.push_back(NameOf(AudioManager::PlaySFX(path)));
        Frames(c.plays[i].framesAfter);
    }
    EXPECT_EQ(used, c.sources);
}

// The search starts after the last source used and not at the first free one. In the wrap case
// SFX_00 is already free at the second play, yet that play takes SFX_01, and only the third
// returns to SFX_00. In the last case the search after SFX_02 passes the busy SFX_00 and SFX_01
// and comes back to SFX_02 itself, so the last source used is a candidate too.
INSTANTIATE_TEST_SUITE_P(
    Rotation, RotationTest,
    ::testing::Values(
        RotationCase{"two quick effects use two sources", 64, {{1, 0}, {1, 0}}, {"SFX_00", "SFX_01"}},
        // SFX_01 is free again at the third play, but the turn is SFX_02's; SFX_01 comes next, as SFX_00 is busy.
        RotationCase{"a freed source waits for its turn",
                     3,
                     {{5, 0}, {0.1f, 10}, {5, 0}, {5, 0}},
                     {"SFX_00", "SFX_01", "SFX_02", "SFX_01"}},
        RotationCase{"after the last source the rotation wraps to the first",
                     2,
                     {{0.1f, 10}, {5, 0}, {5, 0}},
                     {"SFX_00", "SFX_01", "SFX_00"}},
        RotationCase{"busy sources are passed over", 3, {{5, 0}, {5, 0}, {0.1f, 10}, {1, 0}},
                     {"SFX_00", "SFX_01", "SFX_02", "SFX_02"}}),
    tests::ByName());

// 3D options

struct OptionCase {
    const char* name;
    PlayOption3D option;
    PlayOption3D applied;  // what the source ends up with
};

// Sets every field, so a row in the tables below says all there is to its option and does not lean
// on the type's defaults.
PlayOption3D Option(engine::Vector3 position, float blend, float doppler, int spread, engine::AudioRolloffMode mode,
                    float minDistance, float maxDistance) {
    PlayOption3D option;
    option.WorldPosition = position;
    option.SpatialBlend = blend;
    option.DopplerLevel = doppler;
    option.Spread = spread;
    option.RolloffMode = mode;
    option.MinDistance = minDistance;
    option.MaxDistance = maxDistance;
    return option;
}

constexpr auto kLog = engine::AudioRolloffMode::Logarithmic;
constexpr auto kLinear = engine::AudioRolloffMode::Linear;

class OptionTest : public AudioTest, public ::testing::WithParamInterface<OptionCase> {};

// Pre-sets a source with odd values, plays an effect on it and reads every 3D setting back. This
// checks both the limits and that each play writes all the settings, since sources are shared
// between effects.
TEST_P(OptionTest, AnEffectPlaysWithItsOptionWithinTheLimits) {
    const OptionCase& c = GetParam();
    // A pool of one guarantees that the source prepared below is the one the effect uses.
    AudioManager::Init(1);
    engine::AudioSource* source = AudioManager::Instance()->sfxPool()[0];
    // Left over from an earlier play: nothing of it may remain.
    source->transform()->SetPosition(engine::Vector3(9, 9, 9));
    // None of these left-over values occurs in an expected result, so a setting the play forgets
    // to write is sure to show.
    source->spatialBlend = 0.7f;
    source->dopplerLevel = 3.0f;
    source->spread = 77.0f;
    source->rolloffMode = engine::AudioRolloffMode::Custom;
    source->minDistance = 7.0f;
    source->maxDistance = 70.0f;
    ASSERT_EQ(AudioManager::PlaySFX(WriteClip("pop"), 1, 1, false, 0, c.option).Source(), source);
    EXPECT_EQ(source->transform()->position(), c.applied.WorldPosition);
    EXPECT_EQ(source->spatialBlend, c.applied.SpatialBlend);
    EXPECT_EQ(source->dopplerLevel, c.applied.DopplerLevel);
    // The option holds the spread as an int and the source as a float, hence the cast.
    EXPECT_EQ(source->spread, static_cast<float>(c.applied.Spread));
    EXPECT_EQ(source->rolloffMode, c.applied.RolloffMode);
    EXPECT_EQ(source->minDistance, c.applied.MinDistance);
    EXPECT_EQ(source->maxDistance, c.applied.MaxDistance);
}

// Spread is kept within 0 to 360 and doppler within 0 to 5. Not a number needs care of its own: it
// fails every comparison, so std::clamp would hand it through unchanged, and here it must become
// 0. The empty option does not mean leaving the source alone: it puts back 2D, the origin and
// distances of 1 to 500.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(
        OptionCase{"no option plays in 2D at the origin up to 500", PlayOption3D::Empty,
                   Option({0, 0, 0}, 0, 1, 0, kLog, 1, 500)},
        OptionCase{"spread 500 plays with 360", Option({1, 2, 3}, 1, 1, 500, kLinear, 2, 50),
                   Option({1, 2, 3}, 1, 1, 360, kLinear, 2, 50)},
        OptionCase{"negative spread plays with 0", Option({0, 0, 0}, 1, 1, -30, kLog, 1, 20),
                   Option({0, 0, 0}, 1, 1, 0, kLog, 1, 20)},
        OptionCase{"doppler 9 plays at 5", Option({4, 0, -2}, 0.5f, 9, 90, kLog, 1, 20),
                   Option({4, 0, -2}, 0.5f, 5, 90, kLog, 1, 20)},
        OptionCase{"negative doppler plays at 0", Option({0, 1, 0}, 1, -2, 0, kLinear, 3, 30),
                   Option({0, 1, 0}, 1, 0, 0, kLinear, 3, 30)},
        OptionCase{"not a number doppler plays at 0", Option({0, 1, 0}, 1, std::nanf(""), 0, kLinear, 3, 30),
                   Option({0, 1, 0}, 1, 0, 0, kLinear, 3, 30)}),
    tests::ByName());

struct EqualityCase {
    const char* name;
    PlayOption3D other;
    bool equal;
};

class OptionEqualityTest : public ::testing::TestWithParam<EqualityCase> {};

// Both operators are checked in every case, so that == and != cannot drift apart.
TEST_P(OptionEqualityTest, PositionsMatchWithinTheVectorToleranceAndTheRestExactly) {
    const PlayOption3D base = Option({1, 2, 3}, 1, 1, 10, kLinear, 2, 50);
    EXPECT_EQ(base == GetParam().other, GetParam().equal);
    EXPECT_EQ(base != GetParam().other, !GetParam().equal);
}

// Each row differs from the base in one field at most, so a failure points at that field. The
// tolerance lies between a millionth and a thousandth, and applies to the position only.
INSTANTIATE_TEST_SUITE_P(
    Equality, OptionEqualityTest,
    ::testing::Values(EqualityCase{"the same", Option({1, 2, 3}, 1, 1, 10, kLinear, 2, 50), true},
                      EqualityCase{"position a millionth away", Option({1.000001f, 2, 3}, 1, 1, 10, kLinear, 2, 50), true},
                      EqualityCase{"position a thousandth away", Option({1.001f, 2, 3}, 1, 1, 10, kLinear, 2, 50), false},
                      EqualityCase{"another spread", Option({1, 2, 3}, 1, 1, 11, kLinear, 2, 50), false},
                      EqualityCase{"another roll off", Option({1, 2, 3}, 1, 1, 10, kLog, 2, 50), false},
                      EqualityCase{"another maximum distance", Option({1, 2, 3}, 1, 1, 10, kLinear, 2, 50.5f), false}),
    tests::ByName());

// Mute switches

struct MuteCase {
    const char* name;
    // The preference the switch is stored under. Renaming it would lose the choice players have
    // already saved.
    const char* key;
    // Setter and getter are held as function pointers, so one test body covers both switches.
    void (*set)(bool);
    bool (*get)();
    // What the music source should show while this switch is on. Just one of the two flags is true
    // in each row, so the test also catches a switch that mutes the other group.
    bool musicMuted;
    bool effectsMuted;
};

class MuteTest : public AudioTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MuteTest, AMuteSwitchAppliesAtOnceAndPersistsAcrossARestart) {
    const MuteCase& c = GetParam();
    AudioManager* manager = AudioManager::Instance();
    c.set(true);
    EXPECT_TRUE(c.get());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 1);
    EXPECT_EQ(manager->bgm()->mute, c.musicMuted);
    // An ASSERT, so that a broken switch reports the first wrong source and not all 64.
    for (const auto& source : manager->sfxPool()) ASSERT_EQ(source->mute, c.effectsMuted);

    // The scene is reset and the preferences are read from their file again, so the mute state can
    // only come from what was saved.
    Restart();
    // The old manager went with the scene, so the pointer has to be fetched again before it is
    // used. The new manager must apply the saved switch while it is set up, as nothing calls the
    // setter here.
    manager = AudioManager::Instance();
    EXPECT_TRUE(c.get());
    EXPECT_EQ(manager->bgm()->mute, c.musicMuted);
    for (const auto& source : manager->sfxPool()) ASSERT_EQ(source->mute, c.effectsMuted);

    c.set(false);
    EXPECT_FALSE(c.get());
    // The default of -1 tells a stored 0 from a key that is missing: switching off has to write
    // the value and not delete it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -1), 0);
    EXPECT_FALSE(manager->bgm()->mute);
    for (const auto& source : manager->sfxPool()) ASSERT_FALSE(source->mute);
}

INSTANTIATE_TEST_SUITE_P(Switches, MuteTest,
                         ::testing::Values(MuteCase{"music", "IsMuteBGM", &AudioManager::SetIsMuteBGM,
                                                    &AudioManager::IsMuteBGM, true, false},
                                           MuteCase{"effects", "IsMuteSFX", &AudioManager::SetIsMuteSFX,
                                                    &AudioManager::IsMuteSFX, false, true}),
                         tests::ByName());

}  // namespace
}  // namespace shell::test
