#pragma once
// Plays several seeds of the level at once: one hospital-sim --bot --report child per seed, each with
// its own data folder (so no run restores another's progress), as many at a time as there are cores.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace balance {

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SeedPlan {
    std::filesystem::path sim;   // the hospital-sim executable
    std::filesystem::path work;  // reports, logs and data folders go here
    int runs = 10;
    int firstSeed = 1;
    int frames = 72000;
    std::string dt = "0.0333333";  // passed on as written
    int jobs = 0;                  // 0: one per core
};

struct SeedRun {
    int seed = 0;
    std::filesystem::path report;  // <work>/seed-<n>.csv
    std::filesystem::path log;     // what the child printed
};

// Runs every seed and waits for all of them. Throws RunError naming the seed and its log when a child
// cannot be started or does not end with exit code 0.
std::vector<SeedRun> PlaySeeds(const SeedPlan& plan);

// hospital-sim beside the running program (both are built into the same folder).
std::filesystem::path SimBesideMe();

}  // namespace balance
