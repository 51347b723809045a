// Writes the boot scene's pictures:
//   make-pictures [output-folder]        (default: the project's assets/Marrowind/Pictures)
#include <cstdio>
#include <filesystem>

#include "shell/loading/tools/Pictures.h"

// Goes through the recipes in order, drawing each and writing it as a PNG under the recipe's name,
// over an existing file of that name. The first exception ends the run with exit code 1; pictures
// already written stay.
int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : HOSPITAL_PICTURES_DIR;
    try {
        std::filesystem::create_directories(folder);
        for (const auto& recipe : shell::pictures::Recipes()) {
            const auto file = folder / (recipe.name + ".png");
            shell::pictures::WritePng(recipe.draw(), file);
            std::printf("%s\n", file.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
