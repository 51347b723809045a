#pragma once
// The recipes of the game's sounds: the eleven sound effects (one per sound-effect index, in index order)
// and a short background-music loop. make-sounds writes them as assets/Sounds/<name>.wav.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine::sounds {

struct SoundRecipe {
    std::string name;   // file name without ".wav"
    bool loop;          // made to repeat seamlessly
    std::function<synth::Mix()> make;
};

// In sound-effect index order (money_fly is 0, treatment_cheer 10), then music_loop.
const std::vector<SoundRecipe>& GameSounds();

}  // namespace engine::sounds
