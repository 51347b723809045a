#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {

// Kit tests with silent audio and clips owned by the test (1000 Hz, so lengths are exact).
class KitAudioTest : public KitTest {
protected:
    void SetUp() override {
        engine::AudioDevice::DisableForTests();
        KitTest::SetUp();
    }
    engine::AudioClip* MakeClip(const std::string& name, float seconds = 2.0f) {
        std::vector<float> samples(static_cast<size_t>(seconds * 1000.0f), 0.25f);
        clips_.push_back(engine::AudioClip::Create(name, std::move(samples), 1, 1000));
        return clips_.back().get();
    }

private:
    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
};

}  // namespace kit::test
