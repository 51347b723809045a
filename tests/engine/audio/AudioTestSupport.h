/*
 * Gives the audio tests a common fixture that resets the runtime around each test, keeps the
 * output device off and moves time by hand. Sounds advance when a test calls Frames, so positions
 * can be compared with exact numbers. Sources point to clips that the fixture owns, which lets a
 * test destroy a clip in the middle of playback by clearing clips_.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Register.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"

namespace engine::test {

// Clips at 1000 Hz so that lengths in seconds are exact; frames of 0.25 s, which add up exactly.
class AudioTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    void SetUp() override {
        // Comes before anything can play. A test that wants the real device calls AllowDevice
        // itself.
        AudioDevice::DisableForTests();
        RegisterAudioTypes();
        ResetRuntime();
        // These two are static, so a value left by one test would reach the next.
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }
    void TearDown() override {
        ResetRuntime();
        AudioListener::pause = false;
    }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }

    // A quiet sine of `seconds`, owned by the test.
    AudioClip* MakeClip(float seconds, const std::string& name = "clip") {
        // Rounded, because a float product may land just below the whole number and a cast alone
        // would drop a frame.
        const int count = static_cast<int>(std::lround(seconds * 1000.0f));
        std::vector<float> samples(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) samples[static_cast<size_t>(i)] = 0.5f * std::sin(i * 0.3f);
        clips_.push_back(AudioClip::Create(name, std::move(samples), 1, 1000));
        return clips_.back().get();
    }

    AudioSource* MakeSource(AudioClip* clip = nullptr, const std::string& name = "Speaker") {
        GameObject* object = GameObject::Create(name);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
        return source;
    }

    // Destroyed after TearDown, so the runtime is reset while the clips still exist.
    std::vector<std::unique_ptr<AudioClip>> clips_;
};

}  // namespace engine::test
