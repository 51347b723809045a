#pragma once
// Helpers for tests that need a real process boundary or a real file system: a child process killed with
// SIGKILL (no close, no exit handler runs), and a small tmpfs mounted for the test (root only).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

namespace engine::test {

// Runs `work` in a child process that is killed at its end, before any close or exit handler can run.
// `work` may also kill itself earlier (raise(SIGKILL)) at the moment it chooses.
inline void RunAndKill(const std::function<void()>& work) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        work();
        raise(SIGKILL);
        _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

// A tmpfs of `kib` KiB mounted on `folder` for the lifetime of the object. Mounting needs root; when it
// is refused, mounted() is false and the caller skips.
class Tmpfs {
public:
    Tmpfs(std::filesystem::path folder, int kib) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(kib) + "k";
        mounted_ = geteuid() == 0 && mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Tmpfs() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    // A read-only file system: every write fails, for root as well.
    bool MakeReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace engine::test
