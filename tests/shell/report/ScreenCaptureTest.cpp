#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/report/ScreenCapture.h"

namespace shell::test {
namespace {

TEST(ScreenCapture, AFramebufferBecomesTopRowFirstRgb) {
    // 2 x 2, bottom row first: red, green / blue, white; alpha dropped.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    const ScreenImage image = ScreenCapture::FromRgbaBottomUp(2, 2, rgba);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgb, (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));
    EXPECT_EQ(ScreenCapture::FromRgbaBottomUp(3, 2, rgba).width, 0);  // size and pixels disagree
}

TEST(ScreenCapture, NoUsablePictureMeansNone) {
    EXPECT_FALSE(ScreenCapture::Capture());  // no provider: the headless host
    const std::vector<ScreenCapture::Provider> providers = {
        [](ScreenImage&) { return false; },
        [](ScreenImage& image) {
            image.width = 4;
            image.height = 4;
            image.rgb.assign(5, 0);  // fewer pixels than its size
            return true;
        },
        [](ScreenImage&) -> bool { throw std::runtime_error("no context"); },
    };
    for (size_t i = 0; i < providers.size(); ++i) {
        ScreenCapture::SetProvider(providers[i]);
        EXPECT_FALSE(ScreenCapture::Capture()) << "provider " << i;
    }
    ScreenCapture::SetProvider({});
}

}  // namespace
}  // namespace shell::test
