// A store that cannot be written: a full disk (the game says so once, keeps its progress in memory and
// stores it when there is room again) and a read-only folder (the saved progress is read, this session's
// changes are kept in memory only). Real file systems: a small tmpfs, mounted when the tests run as root.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "engine/core/Log.h"
#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

class UnwritableStore : public PrefsFixture {
protected:
    std::filesystem::path disk() const { return dir_ / "disk"; }

    // Fills the file system with one file until it takes no more bytes.
    void FillDisk() {
        FILE* out = std::fopen((disk() / "filler").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
        }
        std::fclose(out);
    }
    void FreeDisk() { std::filesystem::remove(disk() / "filler"); }
};

TEST_F(UnwritableStore, FullDiskIsReportedOnceAndProgressIsStoredWhenThereIsRoomAgain) {
    Tmpfs tmpfs(disk(), 256);
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    PlayerPrefs::Open(disk());
    PlayerPrefs::SetInt("Money", 10);
    FillDisk();

    LogCapture log;
    // A long stretch of play: money every frame and an unlock's finish, all while nothing can be written.
    for (int frame = 1; frame <= 300; ++frame) PlayerPrefs::SetInt("Money", 10 + frame);
    {
        PlayerPrefs::Transaction finish;
        PlayerPrefs::SetInt("Unlocked_BedA1", 1);
        PlayerPrefs::SetInt("Progression", 5);
    }
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "disk is full")) << (log.entries().empty() ? "" : log.entries()[0].condition);
    EXPECT_GT(PlayerPrefs::UnsavedChanges(), 0u);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 310) << "the game reads back what it wrote";
    EXPECT_EQ(PlayerPrefs::GetInt("Progression"), 5);

    FreeDisk();
    PlayerPrefs::SetInt("Money", 311);  // the next write stores everything kept meanwhile
    EXPECT_EQ(PlayerPrefs::UnsavedChanges(), 0u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "works again"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);

    PlayerPrefs::Close();
    PlayerPrefs::Open(disk());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 311);
    EXPECT_EQ(PlayerPrefs::GetInt("Unlocked_BedA1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Progression"), 5);
}

TEST_F(UnwritableStore, FullDiskAtCloseSaysWhatIsLost) {
    Tmpfs tmpfs(disk(), 256);
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    PlayerPrefs::Open(disk());
    PlayerPrefs::SetInt("Money", 10);
    FillDisk();
    LogCapture log;
    for (int frame = 1; frame <= 50; ++frame) PlayerPrefs::SetInt("Money", 10 + frame);
    PlayerPrefs::Close();
    EXPECT_TRUE(log.Contains(LogType::Error, "1 changes could not be stored"));
    FreeDisk();
    PlayerPrefs::Open(disk());
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 10) << "the file holds the last state that could be written";
}

// The saved game is read from a folder that cannot be written, log replayed; nothing of it changes.
TEST_F(UnwritableStore, ReadOnlyFolderShowsTheSavedProgressAndKeepsChangesInMemory) {
    Tmpfs tmpfs(disk(), 1024);
    const std::filesystem::path folder = tmpfs.mounted() ? disk() : dir_;
    if (!tmpfs.mounted() && geteuid() == 0) GTEST_SKIP() << "root writes anywhere, and no tmpfs could be mounted";
    PlayerPrefs::Close();
    // Left by a game that was killed: the values are in the write-ahead log only.
    RunAndKill([&] {
        PlayerPrefs::Open(folder);
        PlayerPrefs::SetInt("Money", 640);
        PlayerPrefs::SetFloat("Unlock_BedA1timeLeft", 0.5f);
    });
    ASSERT_TRUE(std::filesystem::exists(folder / "prefs.sqlite-wal"));
    const std::string fileBefore = ReadFile(folder / PlayerPrefs::kStoreFileName);
    const std::string logBefore = ReadFile(folder / "prefs.sqlite-wal");
    if (tmpfs.mounted()) {
        ASSERT_TRUE(tmpfs.MakeReadOnly(true));
    } else {
        chmod((folder / PlayerPrefs::kStoreFileName).c_str(), 0444);
        chmod((folder / "prefs.sqlite-wal").c_str(), 0444);
        chmod(folder.c_str(), 0555);
    }

    {
        LogCapture log;
        PlayerPrefs::Open(folder);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, "will not be kept after exit"))
            << (log.entries().empty() ? "" : log.entries()[0].condition);
        EXPECT_TRUE(log.Contains(LogType::Error, (folder / PlayerPrefs::kStoreFileName).string()));
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 640);
    EXPECT_EQ(PlayerPrefs::GetFloat("Unlock_BedA1timeLeft"), 0.5f);
    PlayerPrefs::SetInt("Money", 645);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 645);
    PlayerPrefs::Close();

    if (tmpfs.mounted()) {
        ASSERT_TRUE(tmpfs.MakeReadOnly(false));
    } else {
        chmod(folder.c_str(), 0755);
        chmod((folder / PlayerPrefs::kStoreFileName).c_str(), 0644);
        chmod((folder / "prefs.sqlite-wal").c_str(), 0644);
    }
    EXPECT_EQ(ReadFile(folder / PlayerPrefs::kStoreFileName), fileBefore);
    EXPECT_EQ(ReadFile(folder / "prefs.sqlite-wal"), logBefore);
    PlayerPrefs::Open(folder);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 640);
}

}  // namespace
}  // namespace engine::test
