#pragma once
// Drawing cases need a display. Without one, the running case starts itself again under xvfb-run, on a
// virtual display of its own, and takes that run's outcome.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Window.h"

namespace tests {

// A window listener for cases that send no input.
class NoWindowEvents final : public engine::WindowListener {
public:
    void OnKey(engine::KeyCode, bool) override {}
    void OnPointerDown(float, float) override {}
    void OnPointerMove(float, float) override {}
    void OnPointerUp() override {}
    void OnFocus(bool) override {}
    void OnIconify(bool) override {}
};

enum class DisplayRun { Here, PassedElsewhere, FailedElsewhere, NoDisplayAtAll };

// Here when there is a display to draw on; otherwise how the case did on a virtual display (`command`
// says how to run it again by hand).
inline DisplayRun RunOnADisplay(std::string& command) {
    if (std::getenv("DISPLAY")) return DisplayRun::Here;
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return DisplayRun::NoDisplayAtAll;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    command = "xvfb-run -a " + self + " --gtest_filter=" + info->test_suite_name() + "." + info->name() +
              " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WEXITSTATUS(status) == 0 ? DisplayRun::PassedElsewhere : DisplayRun::FailedElsewhere;
}

}  // namespace tests
