// The committed pictures of the boot scene are what the recipes draw: run make-pictures after a change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shell/loading/tools/Pictures.h"

namespace {

namespace fs = std::filesystem;
using shell::pictures::Picture;

fs::path PicturesFolder() {
    const char* assets = std::getenv("HOSPITAL_ASSETS");
    return fs::path(assets && *assets ? assets : "assets") / "Marrowind" / "Pictures";
}

TEST(BootPictures, CommittedFilesAreWhatTheRecipesDraw) {
    ASSERT_FALSE(shell::pictures::Recipes().empty());
    for (const auto& recipe : shell::pictures::Recipes()) {
        SCOPED_TRACE(recipe.name);
        const Picture drawn = recipe.draw();
        const Picture committed = shell::pictures::ReadPng(PicturesFolder() / (recipe.name + ".png"));
        ASSERT_EQ(committed.width, drawn.width);
        ASSERT_EQ(committed.height, drawn.height);
        int worst = 0;
        for (size_t i = 0; i < drawn.rgba.size(); ++i) worst = std::max(worst, std::abs(drawn.rgba[i] - committed.rgba[i]));
        // Rounding of another processor may move a channel by a step or two, never more.
        EXPECT_LE(worst, 2) << "run make-pictures";
    }
}

// The loading pictures carry their language's text: something is drawn in the middle of each.
TEST(BootPictures, EveryPictureHasVisibleTextOnAPanel) {
    for (const auto& recipe : shell::pictures::Recipes()) {
        const Picture p = recipe.draw();
        size_t opaque = 0, light = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) {
            opaque += p.rgba[i + 3] > 200;
            light += p.rgba[i] > 240 && p.rgba[i + 1] > 240 && p.rgba[i + 2] > 240 && p.rgba[i + 3] > 200;
        }
        EXPECT_GT(opaque, p.rgba.size() / 4 / 10) << recipe.name;
        if (recipe.name.rfind("Loading", 0) == 0) {
            EXPECT_GT(light, 2000u) << recipe.name << ": no white text";
        }
    }
}

}  // namespace
