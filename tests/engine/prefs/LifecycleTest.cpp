// Opening, closing and the in-memory fallbacks.
#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

using Lifecycle = PrefsFixture;

// Drives PlayerPrefs through opening, closing and reopening, and checks where values end up: in
// the store file or in a store that lives only in memory. PlayerPrefs is static state shared by
// the tests, so each relies on the fixture closing it before and after. IsOpen being true while
// StorePath is empty is how the memory store is recognised. LogCapture is created just before the
// calls whose messages are counted, and values that must last are read again after a new Open.
TEST_F(Lifecycle, FirstUseWithoutOpenUsesMemoryAndSaysSoOnce) {
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 5), 5);
    PlayerPrefs::SetInt("Money", 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 12);
    // Nothing called Open: the first read already opened the memory store as a side effect.
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    // GetInt, SetInt, HasKey and GetInt all ran on the memory store, yet only the first use may
    // report it.
    EXPECT_EQ(log.Count(LogType::Log), 1u);
    EXPECT_TRUE(log.Contains(LogType::Log, "in-memory"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(Lifecycle, UseAfterCloseGoesToMemoryAndLeavesTheFileAlone) {
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::StorePath(), StoreFile());
    PlayerPrefs::SetInt("Money", 100);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());

    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("Money")) << "a closed store must not be read through";
    PlayerPrefs::SetInt("Money", 5);
    PlayerPrefs::Save();
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    EXPECT_EQ(log.Count(LogType::Error), 0u);

    // Closes the memory store that held 5 and opens the file, so reading 100 proves that neither
    // the late SetInt nor Save reached it.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
}

TEST_F(Lifecycle, OpenInMemoryStartsEmptyEveryTime) {
    PlayerPrefs::OpenInMemory();
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    PlayerPrefs::SetString("sa_l", "ko");
    PlayerPrefs::OpenInMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("sa_l"));
    EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_F(Lifecycle, OpenClosesThePreviousStore) {
    PlayerPrefs::Open(dir_ / "first");
    PlayerPrefs::SetInt("Money", 1);
    PlayerPrefs::Open(dir_ / "second");
    EXPECT_EQ(PlayerPrefs::StorePath(), dir_ / "second" / PlayerPrefs::kStoreFileName);
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    // Going back finds the 1 again, so switching stores keeps the first one's data without an
    // explicit Close.
    PlayerPrefs::Open(dir_ / "first");
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1);
}

TEST_F(Lifecycle, OpenCreatesMissingFolders) {
    auto nested = dir_ / "a" / "b" / "hospital";
    PlayerPrefs::Open(nested);
    PlayerPrefs::SetInt("Progression", 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested / PlayerPrefs::kStoreFileName));
}

TEST_F(Lifecycle, FolderThatCannotBeCreatedFallsBackToMemoryWithAnError) {
    // A regular file in the middle of a path makes creating the folder fail for every user, root
    // included.
    WriteFile(dir_ / "plain-file", "x");
    auto impossible = dir_ / "plain-file" / "hospital";
    LogCapture log;
    PlayerPrefs::Open(impossible);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, impossible.string()));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    PlayerPrefs::SetInt("Money", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 3);
}

TEST_F(Lifecycle, UnwritableFolderFallsBackToMemoryWithAnError) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    // Read and execute without write: the folder can be entered, but no file can be created in it.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    LogCapture log;
    PlayerPrefs::Open(dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    EXPECT_TRUE(log.Contains(LogType::Error, StoreFile().string()));
    // The folder is writable again by now, but the choice of memory was made during Open and
    // stays.
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    PlayerPrefs::SetInt("Money", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 3);
}

TEST_F(Lifecycle, EmptyFolderPathFallsBackToMemoryWithAnError) {
    LogCapture log;
    PlayerPrefs::Open("");
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::StorePath().empty());
}

// Another process holding the store (a second copy of the game) must not get the good file moved aside.
TEST_F(Lifecycle, StoreLockedByAnotherConnectionIsLeftInPlace) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Money", 77);
    PlayerPrefs::Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    // The second connection keeps the exclusive lock until its COMMIT and close below, so the Open
    // in between meets a healthy file it cannot use.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        PlayerPrefs::Open(dir_);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, StoreFile().string()));
        EXPECT_TRUE(log.Contains(LogType::Error, "left as it is"));
        EXPECT_TRUE(PlayerPrefs::StorePath().empty());
    }
    // The lock has to go before Reopen, or that would fall back to memory too and 77 would not be
    // found.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A locked file must not be mistaken for a broken one, so no file name here may contain
    // "damaged".
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 77);
}

}  // namespace
}  // namespace engine::test
