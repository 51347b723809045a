#pragma once
// Seeded mutations of the text of a data file, for the asset fuzzing loop. Most mutations keep the
// JSON well formed (a number swapped for an extreme one, a string for another of the same file, a
// value repeated), so that the loaders get past parsing and the engine meets the values; the rest
// break the text (bytes changed, spans cut or doubled, the end cut off).
#include <random>
#include <string>

namespace fuzz {

struct Mutation {
    std::string text;
    std::string description;  // what was done, to reproduce a failure by hand
};

Mutation Mutate(const std::string& original, std::mt19937_64& random);

}  // namespace fuzz
