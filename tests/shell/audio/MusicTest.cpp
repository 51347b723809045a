// Music: single tracks and the music list.
#include "tests/shell/audio/AudioTestSupport.h"

namespace shell::test {
namespace {

using ::testing::IsEmpty;

using MusicTest = AudioTest;

// Drives the one music source through single tracks and through lists, with short generated clips
// whose lengths decide what must be heard after a number of frames. A single track is started by
// path or by clip and checked through the returned record, the source and the play list. A list is
// started once and then watched from outside while frames pass, since it moves on by itself. The
// two share the source, so the last tests check that stopping a list silences it, that a single
// track ends a list, and that a list with nothing left to play gives up.
struct RestartCase {
    const char* name;
    bool force;
    bool byClip;
};

class MusicRestartTest : public AudioTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(MusicRestartTest, PlayingTheTrackThatPlaysStartsItAgain) {
    const std::string path = WriteClip("song", 5.0f);
    const AudioPlayInfo first = AudioManager::PlayBGM(path);
    ASSERT_TRUE(first.IsPlaying());
    Frames(10);
    engine::AudioSource* bgm = AudioManager::Instance()->bgm();
    // Proves that the track has moved on, without which the 0.0 expected after the second call
    // would say nothing about a restart.
    ASSERT_GT(bgm->time(), 0.3f);
    const AudioPlayInfo again = GetParam().byClip ? AudioManager::PlayBGM(first.Clip(), 1, 1, true, 0, GetParam().force)
                                                  : AudioManager::PlayBGM(path, 1, 1, true, 0, GetParam().force);
    EXPECT_TRUE(again.IsPlaying());
    EXPECT_EQ(bgm->time(), 0.0f);
    EXPECT_TRUE(AudioManager::IsPlayingBGM());
    EXPECT_TRUE(bgm->loop);
}

INSTANTIATE_TEST_SUITE_P(Restart, MusicRestartTest,
                         ::testing::Values(RestartCase{"by path", false, false}, RestartCase{"by path forced", true, false},
                                           RestartCase{"by clip", false, true}),
                         tests::ByName());

TEST_F(MusicTest, ATrackByPathCountsAsAPlayOfItsClipAndIsFiledUnderTheDefaultKey) {
    const std::string path = WriteClip("song", 5.0f);
    const AudioPlayInfo info = AudioManager::PlayBGM(path, 0.5f, 1.0f, false, 0.5f);
    ASSERT_TRUE(info.IsPlaying());
    EXPECT_EQ(AudioManager::Instance()->bgm()->volume, 0.5f);
    // The clip's 5 s plus the 0.5 s start delay, at pitch 1 and with no frame run yet, give 5.5.
    EXPECT_FLOAT_EQ(info.FinishAt(), 5.5f);
    ASSERT_NE(AudioManager::Instance()->playList().Plays(AudioKey::Default()), nullptr);
    EXPECT_EQ(AudioManager::Instance()->playList().Plays(AudioKey::Default())->size(), 1u);
    EXPECT_EQ(AudioManager::Instance()->cachedAudio().GetClipInfo(path, false)->Priority(), 1u);
    AudioManager::StopAudio_TargetKey(AudioKey::Default());
    EXPECT_FALSE(AudioManager::IsPlayingBGM());
}

// The music list

struct ListCase {
    const char* name;
    std::vector<std::string> tracks;  // clip names; "-" is a path with no clip, "" an empty path
    bool loop;
    std::vector<std::string> heard;   // the tracks that start, in order, within 2.75 seconds
    bool endsInTime;
};

class MusicListTest : public AudioTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(MusicListTest, TheListPlaysItsTracksInTurn) {
    const ListCase& c = GetParam();
    std::vector<std::string> paths;
    for (const std::string& track : c.tracks)
        paths.push_back(track == "-" ? "Sounds/missing" : track.empty() ? "" : WriteClip(track, 0.5f));
    const AudioPlayInfo info = AudioManager::PlayBGMList(paths, 1, 1, c.loop);
    AudioManager* manager = AudioManager::Instance();
    engine::AudioSource* bgm = manager->bgm();

    std::vector<std::string> heard;
    bool wasPlaying = false;
    const engine::AudioClip* last = nullptr;
    // Notes a start when the source plays and either was silent at the last look or has changed
    // its clip. The same clip twice in a row without a silent frame between would count once, so
    // the cases below keep neighbouring tracks different.
    auto listen = [&] {
        if (bgm->isPlaying() && (!wasPlaying || bgm->clip() != last)) heard.push_back(bgm->clip()->name);
        wasPlaying = bgm->isPlaying();
        last = bgm->clip();
    };
    // The first track starts inside PlayBGMList, so it is looked for before a frame runs; the
    // returned record must be empty exactly when nothing started.
    listen();
    EXPECT_EQ(info.IsEmpty(), heard.empty());
    // 55 frames make the 2.75 seconds, or 0.05 s a frame. Tracks of 0.5 s without gaps would start
    // a sixth at 2.5 s, so the five starts expected of the looping list include the time lost
    // between tracks. Changing the clip length or the frame count changes the expected lists.
    for (int frame = 0; frame < 55; ++frame) {
        Frames(1);
        listen();
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(manager->isPlayingBGMList(), !c.endsInTime);
    EXPECT_FALSE(bgm->loop);  // the list loops, not its tracks
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MusicListTest,
    ::testing::Values(
        ListCase{"three tracks in order and then the end", {"a", "b", "c"}, false, {"a", "b", "c"}, true},
        ListCase{"a looping list starts over", {"a", "b"}, true, {"a", "b", "a", "b", "a"}, false},
        ListCase{"missing and empty paths are skipped", {"a", "-", "", "c"}, false, {"a", "c"}, true},
        ListCase{"a list of only missing tracks ends at once", {"-", "-"}, true, {}, true},
        ListCase{"an empty list ends at once", {}, false, {}, true}),
    tests::ByName());

TEST_F(MusicTest, StoppingTheListStopsTheMusicAndASingleTrackEndsTheList) {
    const std::vector<std::string> paths = {WriteClip("a", 0.5f), WriteClip("b", 0.5f)};
    AudioManager::PlayBGMList(paths);
    Frames(3);
    AudioManager::StopBGMList();
    EXPECT_FALSE(AudioManager::IsPlayingBGM());
    EXPECT_FALSE(AudioManager::Instance()->isPlayingBGMList());

    AudioManager::PlayBGMList(paths);
    AudioManager::PlayBGM(WriteClip("solo", 5.0f));
    EXPECT_FALSE(AudioManager::Instance()->isPlayingBGMList());
    // 30 frames are 1.5 s, longer than both list tracks together, so a list that still ran would
    // have replaced the solo track by now.
    Frames(30);
    EXPECT_EQ(AudioManager::Instance()->bgm()->clip()->name, "solo");
}

TEST_F(MusicTest, AListWhoseClipsWereClearedEndsInsteadOfSpinning) {
    const std::vector<std::string> paths = {WriteClip("a", 0.2f), WriteClip("b", 0.2f), WriteClip("c", 0.2f)};
    AudioManager::PlayBGMList(paths, 1, 1, true);
    AudioManager::ClearAudio_All();  // the list's entries are spent now
    // A looping list has no last track, so it can end only by noticing that none of its entries
    // plays. 20 frames are 1 s, more than a full round of three 0.2 s tracks.
    Frames(20);
    EXPECT_FALSE(AudioManager::Instance()->isPlayingBGMList());
    EXPECT_FALSE(AudioManager::IsPlayingBGM());
    EXPECT_THAT(Warnings(), IsEmpty());
}

}  // namespace
}  // namespace shell::test
