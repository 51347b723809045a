/*
 * Takes audio components through a scene file and back. The fixture builds a temporary resource
 * folder with one sound, and the first test writes a scene beside it, loads it, checks the fields
 * and the playback, writes the fields out again and copies the object. The second test points
 * Resources at the game's own assets to load a real sound.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/audio/Wav.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

class AudioScene : public AudioTest {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("audio-scene-" + std::to_string(::getpid()));
    void SetUp() override {
        // The base fixture registers the audio types that the scene's JSON refers to by name.
        AudioTest::SetUp();
        std::filesystem::create_directories(dir / "Sounds");
        Resources::SetRoot(dir);
        InstallSceneLoader();
        // 1000 samples at 1000 Hz make one second.
        WriteWavFile(dir / "Sounds/hum.wav", std::vector<float>(1000, 0.1f), 1, 1000);
    }
    void TearDown() override {
        // The order matters: the runtime is reset before the clips its sources may point to are
        // unloaded, and the folder goes last.
        AudioTest::TearDown();
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
};

TEST_F(AudioScene, SourcesAndListenersComeFromSceneFilesAndPlayOnAwake) {
    std::ofstream(dir / "Room.json") << R"({"objects": [
        {"name": "Camera", "components": [{"type": "AudioListener"}]},
        {"name": "Radio", "components": [{"type": "AudioSource", "fields": {
            "clip": "asset:Sounds/hum", "loop": true, "volume": 0.5, "pitch": 2, "priority": 10,
            "spatialBlend": 1, "rolloffMode": 1, "minDistance": 2, "maxDistance": 40, "spread": 90,
            "dopplerLevel": 0.5, "mute": false, "playOnAwake": true}}]}
    ]})";
    SceneManager::LoadSceneNow("Room");
    auto* source = GameObject::Find("Radio")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name, "hum");
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_EQ(source->priority, 10);
    // The scene file stores the mode as a number, and 1 is Linear.
    EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(source->maxDistance, 40.0f);
    EXPECT_TRUE(source->isPlaying());
    // No call to Play was needed, as playOnAwake started the source. One frame at pitch 2 covers
    // 0.25 * 2 = 0.5 s.
    Frames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.5f) << "pitch 2";
    EXPECT_NE(GameObject::Find("Camera")->GetComponent<AudioListener>(), nullptr);

    // The codec turns the clip pointer back into the path the scene file used, so written fields
    // can be loaded again.
    PathRefCodec paths;
    const auto dump = WriteFields(*source, paths);
    EXPECT_EQ(dump["clip"], "asset:Sounds/hum");
    EXPECT_EQ(dump["spread"], 90.0);

    // A copy gets the settings, not the playback.
    source->playOnAwake = false;
    // The original is still playing at this point. With playOnAwake left on, the copy would start
    // by itself, and the last check could not tell that from copied playback.
    GameObject* copy = World::Get().Instantiate(*source->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copied->clip(), source->clip());
    EXPECT_FLOAT_EQ(copied->pitch, 2.0f);
    EXPECT_FALSE(copied->isPlaying());
}

TEST_F(AudioScene, TheGamesSoundsLoadByResourcePath) {
    // Replaces the temporary root set by SetUp; TearDown clears it again.
    Resources::SetRoot(std::filesystem::path(HOSPITAL_TEST_SOURCE_ROOT) / "assets");
    auto* clip = Resources::Load<AudioClip>("Sounds/unlock");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "unlock");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // A range, not an exact length, so the sound can be edited a little without breaking the test.
    EXPECT_GT(clip->length(), 0.3f);
    EXPECT_LT(clip->length(), 1.0f);
}

}  // namespace
}  // namespace engine::test
