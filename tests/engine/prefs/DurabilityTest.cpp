// Every Set survives a process that is killed right after it; Save folds the log into the file.
#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

using Durability = PrefsFixture;

constexpr int kDistinctKeys = 200;
// Enough per-frame writes to pass several automatic checkpoints (one per 1000 log pages).
constexpr int kPayingFrames = 3000;

TEST_F(Durability, EverySetSurvivesAKilledProcess) {
    RunAndKill([&] {
        PlayerPrefs::Open(dir_);
        for (int i = 0; i < kDistinctKeys; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i * 7);
        // An unlock zone paying: two keys rewritten every frame.
        for (int frame = 1; frame <= kPayingFrames; ++frame) {
            PlayerPrefs::SetInt("BedZone2neededLeft", kPayingFrames - frame);
            PlayerPrefs::SetFloat("BedZone2timeLeft", 0.001f * static_cast<float>(kPayingFrames - frame));
        }
        PlayerPrefs::SetString("C_V", "1.2.0");
        PlayerPrefs::SetInt("Money", 4321);  // the very last write before the kill
    });

    // The values are only in the log: the child never closed the store.
    ASSERT_TRUE(std::filesystem::exists(dir_ / "prefs.sqlite-wal"));
    EXPECT_GT(std::filesystem::file_size(dir_ / "prefs.sqlite-wal"), 0u);

    PlayerPrefs::Open(dir_);
    for (int i = 0; i < kDistinctKeys; ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i * 7) << i;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("BedZone2neededLeft", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("BedZone2timeLeft", -1.0f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.2.0");
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 4321);
    EXPECT_EQ(PlayerPrefs::All().size(), static_cast<size_t>(kDistinctKeys + 4));
}

TEST_F(Durability, DeletesSurviveAKilledProcessToo) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::SetInt("stays", 2);
    PlayerPrefs::Close();
    RunAndKill([&] {
        PlayerPrefs::Open(dir_);
        PlayerPrefs::DeleteKey("gone");
    });
    PlayerPrefs::Open(dir_);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("stays"), 2);
}

TEST_F(Durability, SaveLeavesEverythingInTheStoreFileAlone) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Money", 900);
    PlayerPrefs::SetFloat("Zone1timeLeft", 0.25f);
    PlayerPrefs::Save();
    EXPECT_EQ(std::filesystem::file_size(dir_ / "prefs.sqlite-wal"), 0u);

    // A copy of the main file without its log holds every value.
    auto copy = dir_ / "copy";
    std::filesystem::create_directory(copy);
    std::filesystem::copy_file(StoreFile(), copy / PlayerPrefs::kStoreFileName);
    PlayerPrefs::Open(copy);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 900);
    EXPECT_EQ(PlayerPrefs::GetFloat("Zone1timeLeft"), 0.25f);
}

}  // namespace
}  // namespace engine::test
