// The clip cache: loading by path, its trigger and target sizes, the trim order and clearing.
#include <fstream>

#include "engine/assets/Resources.h"
#include "tests/shell/audio/AudioTestSupport.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Trigger and target sizes

struct SizeCase {
    const char* name;
    // The value asked for, which is not always the one used: anything below 16 counts as 16, so a
    // cache made with 10 trims at 15 entries.
    int autoClearCondition;
    // Also only a request, with a minimum of 8: a target of 4 leaves 7 entries and not 3.
    int autoClearTargetCount;
    int trimsAt;     // entries held when the next clip makes the cache trim
    int trimmedTo;   // entries left by the trim, before the new clip is filed
};

// AudioTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class CacheSizeTest : public AudioTest, public ::testing::WithParamInterface<SizeCase> {};

// Fills the cache to one clip short of a trim, adds one more and checks what is left. The trim
// comes before the new clip is filed, so that clip cannot be its own victim.
TEST_P(CacheSizeTest, AddingAClipToAFullCacheTrimsItFirst) {
    const SizeCase& c = GetParam();
    CacheAudio cache(c.autoClearCondition, c.autoClearTargetCount);
    const std::vector<std::string> paths = WriteClips(c.trimsAt + 1);
    // Every entry needs its own file, since caching the same path twice adds nothing to the count.
    for (int i = 0; i < c.trimsAt; ++i) ASSERT_TRUE(cache.Cache(paths[static_cast<size_t>(i)], false));
    // Shows that no trim came early: all the clips so far are still held.
    EXPECT_EQ(cache.Count(), c.trimsAt);
    ASSERT_TRUE(cache.Cache(paths.back(), false));
    EXPECT_EQ(cache.Count(), c.trimmedTo + 1);
    EXPECT_TRUE(cache.Contains(paths.back()));
    // A clip already cached is no addition.
    ASSERT_TRUE(cache.Cache(paths.back(), true));
    EXPECT_EQ(cache.Count(), c.trimmedTo + 1);
}

// The new clip is counted in on both sides. With 64 and 32 the 64th clip sets off the trim, so 63
// are held at that point; 31 are left, and filing the new one brings the cache to exactly 32.
// Likewise 20 and 12 give 19 and 11.
INSTANTIATE_TEST_SUITE_P(Sizes, CacheSizeTest,
                         ::testing::Values(SizeCase{"the defaults trim 63 to 31", 64, 32, 63, 31},
                                           SizeCase{"the minimums 16 and 8 apply to 10 and 4", 10, 4, 15, 7},
                                           SizeCase{"sizes above the minimums are kept", 20, 12, 19, 11}),
                         tests::ByName());

// Trim order

struct Entry {
    // Serves both as the file name under Sounds and as the key its effects are played and stopped
    // by.
    const char* clip;
    int plays;     // effects played from it (each adds one to its priority)
    bool playing;  // the last of them still plays at the trim
};

struct TrimCase {
    const char* name;
    std::vector<Entry> entries;  // cached in this order
    int target;
    std::vector<std::string> kept;
};

// Plays real effects to build up priorities, so the order is tested through the manager and not on
// a cache filled by hand.
class TrimOrderTest : public AudioTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimOrderTest, TheLeastPlayedClipsThatAreNotPlayingGoFirst) {
    const TrimCase& c = GetParam();
    // Sixteen sources are more than any case plays at once (six at most), so no play fails for
    // want of a source.
    AudioManager::Init(16);
    for (const Entry& entry : c.entries) {
        // Five seconds, and no frames are run, so a clip meant to be playing cannot end before the
        // trim.
        const std::string path = WriteClip(entry.clip, 5.0f);
        ASSERT_TRUE(AudioManager::CacheAudio(path, false));
        for (int i = 0; i < entry.plays; ++i) ASSERT_FALSE(AudioManager::PlaySFX(entry.clip, path).IsEmpty());
        // Stopping ends the plays but leaves the priority they added, which is what the trim sorts
        // by.
        if (!entry.playing) AudioManager::StopAudio_TargetKey(entry.clip);
    }
    AudioManager::ClearAudio_BasedOnPriority(c.target);
    std::vector<std::string> kept;
    // Goes through the entries in the order they were cached, so the expected lists are in that
    // order too and do not show which clip went first.
    for (const Entry& entry : c.entries)
        if (AudioManager::Instance()->cachedAudio().Contains(std::string("Sounds/") + entry.clip)) kept.push_back(entry.clip);
    EXPECT_EQ(kept, c.kept);
}

// Playing counts for more than the number of plays. In the second case b has the lowest priority,
// 1, yet c and a go and b stays. In the third the target is 0, but once b and d are gone only
// playing clips are left, so two entries remain: the target is a goal and not a guarantee.
INSTANTIATE_TEST_SUITE_P(
    Order, TrimOrderTest,
    ::testing::Values(
        TrimCase{"the least played go first", {{"a", 3, false}, {"b", 1, false}, {"c", 2, false}}, 2, {"a", "c"}},
        TrimCase{"a playing clip stays however little it was played",
                 {{"a", 3, false}, {"b", 1, true}, {"c", 2, false}},
                 1,
                 {"b"}},
        TrimCase{"trimming stops at the first playing clip from the low end",
                 {{"a", 1, true}, {"b", 0, false}, {"c", 2, true}, {"d", 0, false}},
                 0,
                 {"a", "c"}},
        TrimCase{"among clips played as often the earliest cached goes first",
                 {{"a", 0, false}, {"b", 0, false}, {"c", 0, false}},
                 2,
                 {"b", "c"}},
        TrimCase{"a cache within its target is left alone", {{"a", 1, false}, {"b", 0, false}}, 2, {"a", "b"}}),
    tests::ByName());

// Log texts

struct LogCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the missing
    // path is handed to them instead.
    void (*act)(const std::string& missingPath);
    // The complete list in order: one warning too many fails the case just as a missing one does.
    std::vector<std::string> warnings;
};

class CacheLogTest : public AudioTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(CacheLogTest, MissingClipsAndSourcesAreReportedInTheirOwnWords) {
    AudioManager::Instance();
    GetParam().act("Sounds/none");
    EXPECT_EQ(Warnings(), GetParam().warnings);
}

// Caching a missing clip logs one warning; playing it logs two, first from the load and then from
// the lookup that found nothing to play. A path that climbs out with ".." is reported in the same
// way as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Logs, CacheLogTest,
    ::testing::Values(
        LogCase{"caching a missing clip",
                [](const std::string& path) { EXPECT_FALSE(AudioManager::CacheAudio(path, true)); },
                {"[CacheAudio - OnPreloadAudio] Clip(Sounds/none) is null !"}},
        LogCase{"playing a missing clip",
                [](const std::string& path) { EXPECT_TRUE(AudioManager::PlaySFX(path).IsEmpty()); },
                {"[CacheAudio - OnPreloadAudio] Clip(Sounds/none) is null !",
                 "[CacheAudio - GetClipInfo] Clip(Sounds/none) is null !"}},
        LogCase{"a path outside the assets folder is no clip",
                [](const std::string&) { EXPECT_TRUE(AudioManager::PlayBGM("../Sounds/none").IsEmpty()); },
                {"[CacheAudio - OnPreloadAudio] Clip(../Sounds/none) is null !",
                 "[CacheAudio - GetClipInfo] Clip(../Sounds/none) is null !"}},
        LogCase{"chaining no source",
                [](const std::string&) {
                    ClipInfo info("Sounds/x", nullptr, 0);
                    // A refused source must not count as a play, so the priority stays 0.
                    info.Chain(nullptr);
                    EXPECT_EQ(info.Priority(), 0u);
                },
                {"[ClipInfo - Chain] AudioSource is null !"}},
        LogCase{"chaining to a finalized entry",
                [](const std::string&) {
                    ClipInfo info("Sounds/x", nullptr, 0);
                    info.Finalized();
                    // The source is a real one from the pool, so the refusal comes from the
                    // finalized entry alone, and its message differs from the one for a null
                    // source.
                    info.Chain(AudioManager::Instance()->sfxPool()[0]);
                    EXPECT_FALSE(info.HasValidChain());
                },
                {"[ClipInfo - Chain] Linked is null !"}}),
    tests::ByName());

TEST_F(AudioTest, AFileThatIsNoSoundIsAnErrorNamingItAndThenAMissingClip) {
    // The file exists under the right name, so the search finds it and it is the decoding that
    // fails.
    std::ofstream(dir_ / "assets" / "Sounds" / "broken.wav") << "not a wave";
    EXPECT_TRUE(AudioManager::PlaySFX("Sounds/broken").IsEmpty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "broken.wav"));
    EXPECT_THAT(Warnings(), ElementsAre("[CacheAudio - OnPreloadAudio] Clip(Sounds/broken) is null !",
                                        "[CacheAudio - GetClipInfo] Clip(Sounds/broken) is null !"));
}

// Clearing and reloading

TEST_F(AudioTest, ClearingStopsEveryPlayUnloadsTheAudioDataAndEmptiesTheCache) {
    const std::string path = WriteClip("tone", 5.0f);
    const AudioPlayInfo effect = AudioManager::PlaySFX(path);
    const AudioPlayInfo music = AudioManager::PlayBGM(WriteClip("song", 5.0f));
    // Taken before the clearing and read after it: the clip object has to outlive the clearing,
    // which drops only its audio data.
    engine::AudioClip* clip = effect.Clip();
    ASSERT_TRUE(effect.IsPlaying());
    ASSERT_TRUE(music.IsPlaying());
    AudioManager::ClearAudio_All();
    EXPECT_FALSE(effect.Source()->isPlaying());
    EXPECT_FALSE(music.Source()->isPlaying());
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Unloaded);
    EXPECT_EQ(AudioManager::Instance()->cachedAudio().Count(), 0);
    // The path plays again, from a fresh entry.
    EXPECT_TRUE(AudioManager::PlaySFX(path).IsPlaying());
}

// The cache still has an entry for the path while the clip behind it is gone. The next play must
// notice that and load again, without a warning, or the path would stay silent until the cache was
// cleared.
TEST_F(AudioTest, ACachedClipThatWasDestroyedIsLoadedAgainInsteadOfFailingForEver) {
    const std::string path = WriteClip("tone");
    ASSERT_TRUE(AudioManager::CacheAudio(path, false));
    engine::Resources::UnloadAll();  // destroys every loaded asset, the cached clip among them
    const AudioPlayInfo info = AudioManager::PlaySFX(path);
    EXPECT_TRUE(info.IsPlaying());
    EXPECT_THAT(Warnings(), IsEmpty());
}

}  // namespace
}  // namespace shell::test

namespace shell::test {
namespace {

TEST_F(AudioTest, AClipReplayedOnTheSameSourceHoldsThatSourceOnceInItsChain) {
    // With a single source in the pool every play lands on the same one, which is what could fill
    // the chain with repeats.
    AudioManager::Init(1);
    const std::string path = WriteClip("click", 5.0f);
    for (int i = 0; i < 50; ++i) {
        ASSERT_FALSE(AudioManager::PlaySFX(path).IsEmpty());
        AudioManager::StopAudio_All();  // the source is free again before the chain next looks at it
    }
    AudioManager::PlaySFX(path);
    std::shared_ptr<ClipInfo> info = AudioManager::Instance()->cachedAudio().GetClipInfo(path, false);
    // The 50 plays of the loop and the one after it each add to the priority, although the chain
    // holds the source just once. Without that check the chain would grow with every replay.
    EXPECT_EQ(info->Priority(), 51u);
    EXPECT_EQ(info->ChainLength(), 1u);
}

}  // namespace
}  // namespace shell::test
