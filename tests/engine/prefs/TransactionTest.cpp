// Writes made in one transaction land together: a process killed at any moment leaves all or none.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

using Transactions = PrefsFixture;

// Before: the money of a paying frame on disk, and last frame's price.
void StoreBefore(const std::filesystem::path& dir) {
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetInt("Money", 100);
    PlayerPrefs::SetInt("Unlock_BedA1neededLeft", 10);
    // Puts both values on disk and leaves no connection open before a child process starts, since
    // an SQLite connection must not be carried across a fork.
    PlayerPrefs::Close();
}

TEST_F(Transactions, KilledBeforeItsEndLeavesNoneOfItsWrites) {
    StoreBefore(dir_);
    RunAndKill([&] {
        PlayerPrefs::Open(dir_);
        PlayerPrefs::Transaction transaction;
        PlayerPrefs::SetInt("Money", 90);
        PlayerPrefs::SetInt("Unlock_BedA1neededLeft", 0);
        {
            PlayerPrefs::Transaction inner;  // a nested one lands with the outer one, not before
            PlayerPrefs::SetInt("Unlocked_BedA1", 1);
        }
        // The inner transaction has ended by now. Had it committed on its own, Unlocked_BedA1 and
        // the two writes before it would be found after the kill.
        PlayerPrefs::SetInt("Progression", 5);
        // SIGKILL runs no destructors, so the outer transaction never reaches its end.
        raise(SIGKILL);
    });
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Unlock_BedA1neededLeft"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("Unlocked_BedA1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Progression"));
}

TEST_F(Transactions, KilledRightAfterItsEndKeepsAllItsWrites) {
    StoreBefore(dir_);
    RunAndKill([&] {
        PlayerPrefs::Open(dir_);
        PlayerPrefs::Transaction transaction;
        PlayerPrefs::SetInt("Money", 90);
        PlayerPrefs::DeleteKey("Unlock_BedA1neededLeft");
        // Returning from the lambda destroys the transaction, which commits it. The child never
        // calls Close, so the end of the transaction alone has to make the writes last.
        PlayerPrefs::SetFloat("Unlock_BedA1timeLeft", 0.5f);
    });
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 90);
    EXPECT_FALSE(PlayerPrefs::HasKey("Unlock_BedA1neededLeft"));
    EXPECT_EQ(PlayerPrefs::GetFloat("Unlock_BedA1timeLeft"), 0.5f);
}

TEST_F(Transactions, ReadsInsideSeeTheNewValuesAndTheFileOnlyAtTheEnd) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Money", 100);
    PlayerPrefs::SetInt("gone", 1);
    {
        PlayerPrefs::Transaction transaction;
        PlayerPrefs::SetInt("Money", 95);
        PlayerPrefs::DeleteKey("gone");
        PlayerPrefs::SetString("C_V", "1.2.0");
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 95);
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        // Money and C_V remain; the deleted key is no longer listed although the file still has
        // it.
        EXPECT_EQ(PlayerPrefs::All().size(), 2u);
        // One overwrite, one delete and one new key: a delete counts as a change like the others.
        EXPECT_EQ(PlayerPrefs::UnsavedChanges(), 3u);
    }
    EXPECT_EQ(PlayerPrefs::UnsavedChanges(), 0u);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 95);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.2.0");
}

TEST_F(Transactions, DeleteAllInsideClearsWhatWasThereBefore) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Money", 100);
    {
        PlayerPrefs::Transaction transaction;
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Progression", 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    }
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("Progression", -1), 0);
}

// Kills at moments no code chooses, inside SQLite's commit included: the two keys of every transaction
// always agree afterwards.
TEST_F(Transactions, KillsAtRandomMomentsNeverSplitOne) {
    // The fixed seed repeats the same sleep times on every run, though not the point the child has
    // reached when it is killed.
    std::mt19937 random(17);
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            PlayerPrefs::Open(dir_);
            // Counts on from the last stored value: after 41 the next transaction writes 42 and
            // -42. The loop has no exit, so the child never returns into the test runner.
            for (int i = PlayerPrefs::GetInt("Money") + 1;; ++i) {
                // Destroyed at the end of each pass, which makes one commit per value of i.
                PlayerPrefs::Transaction transaction;
                PlayerPrefs::SetInt("Money", i);
                PlayerPrefs::SetInt("Unlock_BedA1neededLeft", -i);
            }
        }
        // Sleeps 2 to 60 milliseconds. A kill before the very first commit is fine too: both keys
        // are then missing and 0 equals -0.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that ended by itself would mean the kill interrupted nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        PlayerPrefs::Open(dir_);
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), -PlayerPrefs::GetInt("Unlock_BedA1neededLeft")) << "round " << round;
        // Closed before the next fork, so that the child does not inherit an open connection.
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace engine::test
