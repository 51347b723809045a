// The output device. OpenAL reads its configuration once per process, so each case runs in a fresh child
// process: one on OpenAL's file-writing backend (a real device that needs no sound card), one on a
// machine without a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

// Each case sets the environment, then hands its checks to a child through EXPECT_EXIT. The child
// starts the test binary anew and runs the same test up to that statement, so it sets the same
// variables and creates its own folder, named after its own process id.
class Device : public AudioTest {
protected:
    // The threadsafe style runs the binary again instead of only forking, so the child does not
    // inherit an OpenAL that has already read its configuration.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Runs `checks` in the child; it answers what went wrong, or nothing.
    static void InChild(const std::function<std::string()>& checks) {
        // A failed EXPECT inside the child would not reach the parent's report. The outcome
        // therefore travels as the exit code and the text on standard error, the two things
        // EXPECT_EXIT compares.
        const std::string problems = checks();
        std::fprintf(stderr, "%s", problems.empty() ? "child ok\n" : problems.c_str());
        std::fflush(stderr);
        // Ends the process without static destructors or exit handlers, and without returning to
        // the test body or TearDown. Whatever the child must clean up has to be done inside its
        // checks.
        std::_Exit(problems.empty() ? 0 : 1);
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("audio-device-" + std::to_string(::getpid()));

    // The checks run in the child processes.
    std::string PlayOnTheWaveDevice();
    std::string PlayWithoutADevice();
    std::string PlayAndWatchStandardError();
};

// Expects a stream called problems in the calling function. A failed check adds a line and the run
// goes on, so one child can report several failures.
#define CHECK_THAT(condition, text) \
    if (!(condition)) problems << text << " (" #condition ")\n"

std::string Device::PlayOnTheWaveDevice() {
    std::ostringstream problems;
    // Takes back the DisableForTests call from SetUp, which also ran in this child.
    AudioDevice::AllowDevice();
    LogCapture log;
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    AudioClip* ding = MakeClip(0.5f, "ding");
    AudioSource* source = MakeSource();
    source->PlayOneShot(ding);
    source->PlayOneShot(ding);
    source->PlayOneShot(ding);
    // One frame takes the three 0.5 s one-shots to 0.25 s, so they are still sounding for the
    // checks below. The next frame brings them to their end.
    Frames(1);
    AudioDevice& device = AudioDevice::Get();
    CHECK_THAT(device.isOpen(), "the wave device opens");
    CHECK_THAT(log.Contains(LogType::Log, "audio device:"), "the device is named in the log");
    CHECK_THAT(source->heardVoiceCount() == 3, "one device voice per one-shot");
    CHECK_THAT(device.liveVoiceCount() == 3, "three voices live");
    CHECK_THAT(device.bufferCount() == 1, "one buffer for the one clip");
    Frames(1);
    CHECK_THAT(device.liveVoiceCount() == 0, "voices end with their sounds");
    CHECK_THAT(device.bufferCount() == 1, "the buffer stays for the next play");

    // With two voices to give, the most important sources get them, whatever their start order.
    device.maxVoices = 2;
    AudioSource* low = MakeSource(MakeClip(4.0f, "low"), "Low");
    AudioSource* high = MakeSource(MakeClip(4.0f, "high"), "High");
    // A lower number is more important. The third source keeps the default of 128, so low ranks
    // last of the three and goes without a voice although it started first.
    low->priority = 200;
    high->priority = 0;
    low->Play();
    source->Play();  // no clip: nothing
    source->PlayOneShot(ding);
    high->Play();
    Frames(1);
    CHECK_THAT(high->heardVoiceCount() == 1, "priority 0 is heard");
    CHECK_THAT(source->heardVoiceCount() == 1, "priority 128 is heard");
    CHECK_THAT(low->heardVoiceCount() == 0, "priority 200 plays unheard");
    CHECK_THAT(low->isPlaying(), "an unheard source still plays");
    Frames(2);  // the one-shot ends and frees a voice
    CHECK_THAT(low->heardVoiceCount() == 1, "a freed voice goes to the waiting source");
    // From 3.5 s the paused frame adds nothing and the next adds 0.25, giving 3.75 s. Had the
    // pause not held, the source would have reached 4 s and ended.
    high->SetTime(3.5f);
    high->Pause();
    Frames(1);
    high->UnPause();
    Frames(1);
    CHECK_THAT(high->heardVoiceCount() == 1 && high->isPlaying(), "seeking and pausing keep the voice");
    CHECK_THAT(std::fabs(high->time() - 3.75f) < 1e-4f, "paused for one frame");

    // A clip whose data changes gets a new buffer; its voice carries on.
    const std::vector<float> quiet(100, 0.0f);
    // Only the first 100 of 4000 frames are overwritten, so the clip keeps its length and the
    // source is still well before its end.
    CHECK_THAT(low->clip()->SetData(quiet, 0), "set data");
    Frames(1);
    CHECK_THAT(low->heardVoiceCount() == 1, "the voice is back on the new buffer");
    low->Stop();
    high->Stop();
    Frames(1);
    CHECK_THAT(device.liveVoiceCount() == 0, "Stop frees the device voices");
    CHECK_THAT(log.Count(LogType::Warning) == 0, "no device errors");
    // The buffer count is read before Close, so it shows that the end of the clips released the
    // buffers, not the closing of the device.
    ResetRuntime();
    clips_.clear();
    CHECK_THAT(device.bufferCount() == 0, "dead clips take their buffers along");
    device.Close();
    std::filesystem::remove_all(dir);  // this process's own folder
    return problems.str();
}

// Playing three times checks that the missing device is reported once, not per sound. Each Play
// restarts the clip, so after the loop it stands at 0.25 s of 0.5 s and is still playing; the two
// frames that follow carry it past its end.
std::string Device::PlayWithoutADevice() {
    std::ostringstream problems;
    AudioDevice::AllowDevice();
    LogCapture log;
    AudioSource* source = MakeSource(MakeClip(0.5f));
    for (int i = 0; i < 3; ++i) {
        source->Play();
        source->PlayOneShot(source->clip());
        Frames(1);
    }
    CHECK_THAT(!AudioDevice::Get().isOpen(), "no device");
    CHECK_THAT(log.entries().size() == 1, "exactly one log line");
    CHECK_THAT(log.Contains(LogType::Log, "no audio device: sounds are silent"), "it says so");
    CHECK_THAT(source->isPlaying(), "the source plays on");
    Frames(2);
    CHECK_THAT(!source->isPlaying(), "and ends by itself");
    return problems.str();
}

std::string Device::PlayAndWatchStandardError() {
    std::ostringstream problems;
    AudioDevice::AllowDevice();
    // Standard error goes to a file for the time of the test, to see what reached it.
    const auto file = std::filesystem::temp_directory_path() / ("audio-stderr-" + std::to_string(::getpid()));
    // Flushed before the switch so that earlier output does not end up in the capture file. The
    // duplicate made next keeps the real standard error reachable for putting it back.
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* capture = std::fopen(file.c_str(), "w+");
    ::dup2(::fileno(capture), 2);
    {
        // Created with false because the log line must also get through to standard error, where
        // the last check looks for it.
        LogCapture log(false);
        AudioSource* source = MakeSource(MakeClip(0.5f));
        source->Play();
        Frames(1);
        CHECK_THAT(log.entries().size() == 1, "one log line");
    }
    // Flushed while descriptor 2 still points to the file; text written out later would miss the
    // capture.
    std::fflush(stderr);
    ::dup2(saved, 2);
    std::fclose(capture);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    CHECK_THAT(text.str().find("ALSA lib") == std::string::npos, "ALSA's errors are held back: " + text.str());
    CHECK_THAT(text.str().find("no audio device: sounds are silent") != std::string::npos, "our line is shown");
    return problems.str();
}

TEST_F(Device, VoicesAndBuffersFollowWhatPlays) {
    std::filesystem::create_directories(dir);
    // Selects the wave backend and the file it writes to. This has to be in place before the child
    // first touches OpenAL.
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = wave\n[wave]\nfile = " << (dir / "out.wav").string() << "\n";
    ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::unsetenv("HOSPITAL_NO_AUDIO");
    EXPECT_EXIT(InChild([this] { return PlayOnTheWaveDevice(); }), ::testing::ExitedWithCode(0), "child ok");
    std::filesystem::remove_all(dir);
}

// A driver name that OpenAL does not know leaves it without a device even on a machine with sound
// hardware.
TEST_F(Device, NoDeviceIsOneLogLineAndSourcesStillPlay) {
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    ::unsetenv("HOSPITAL_NO_AUDIO");
    EXPECT_EXIT(InChild([this] { return PlayWithoutADevice(); }), ::testing::ExitedWithCode(0), "child ok");
}

// On a machine without a sound card the sound system's own complaints (ALSA's, OpenAL's) stay hidden.
TEST_F(Device, TheSoundSystemsOwnErrorsAreHeldBack) {
    // With a sound card ALSA could open a device, and there would be no complaints to hold back.
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound hardware";
    ::setenv("ALSOFT_DRIVERS", "alsa", 1);
    ::unsetenv("HOSPITAL_NO_AUDIO");
    EXPECT_EXIT(InChild([this] { return PlayAndWatchStandardError(); }), ::testing::ExitedWithCode(0), "child ok");
}

// Runs in the test process itself, with no child, since the device stays closed. It must therefore
// put the variable and the disabled state back for the tests that follow.
TEST_F(Device, HospitalNoAudioTurnsTheDeviceOffWithOneLine) {
    ::setenv("HOSPITAL_NO_AUDIO", "1", 1);
    AudioDevice::AllowDevice();
    LogCapture log;
    AudioSource* source = MakeSource(MakeClip(0.5f));
    source->Play();
    Frames(1);
    source->PlayOneShot(source->clip());
    Frames(1);
    EXPECT_FALSE(AudioDevice::Get().isOpen());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].condition, "HOSPITAL_NO_AUDIO is set: sounds are silent");
    ::unsetenv("HOSPITAL_NO_AUDIO");
    AudioDevice::DisableForTests();
}

}  // namespace
}  // namespace engine::test
