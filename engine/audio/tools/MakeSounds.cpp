// Writes the game's synthesised sounds as 16-bit mono WAV files.
//   make-sounds [output-folder]        (default: the project's assets/Sounds)
#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/audio/Wav.h"
#include "engine/audio/tools/SoundRecipes.h"

#ifndef HOSPITAL_SOUNDS_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define HOSPITAL_SOUNDS_DIR "assets/Sounds"
#endif

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [output-folder]\n", argv[0]);
        // Wrong usage exits with 2, a failure while making sounds with 1.
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? argv[1] : HOSPITAL_SOUNDS_DIR;
    try {
        std::filesystem::create_directories(folder);
        // Sounds are rendered and written one at a time. The first exception ends the run, and
        // files written before it stay in place.
        for (const auto& recipe : engine::sounds::GameSounds()) {
            const engine::synth::Mix mix = recipe.make();
            const std::filesystem::path file = folder / (recipe.name + ".wav");
            engine::WriteWavFile(file, mix.samples(), 1, mix.rate());
            std::printf("%-60s %5.2f s  %s\n", file.string().c_str(), mix.seconds(), recipe.loop ? "loop" : "");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
