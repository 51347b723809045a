#pragma once
// File access beneath a root folder that never leaves it: the relative path is opened folder by folder
// from the root's descriptor (openat with O_NOFOLLOW / O_DIRECTORY), so a symbolic link anywhere in it,
// or one put there while the path is used, is met and refused rather than followed. The root itself
// (the application's folder) is taken as configured.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// A file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// A symbolic link on the path: `name` is the part of the relative path up to the link.
struct LinkRefused : std::runtime_error {
    explicit LinkRefused(std::string linkName)
        : std::runtime_error(linkName + " is a symbolic link, and links are not followed"), name(std::move(linkName)) {}
    std::string name;
};

// The names of a relative path once "." and ".." are resolved; nothing when it is absolute or leaves its
// folder. An empty list names the folder itself.
std::optional<std::vector<std::string>> NamesInside(const std::string& relativePath);

// The names joined with "/" again.
std::string JoinedNames(std::span<const std::string> names);

// The folder `names` lead to from the root, or no descriptor with the errno that stopped the walk (ENOENT
// when a folder is missing, ENOTDIR when a file is in the way). With make, missing folders (the root
// too) are made, and one that can not be made is passed to onMakeError before the walk stops.
struct Folder {
    UniqueFd fd;
    int error = 0;
};
using MakeError = std::function<void(const std::string& error, const std::filesystem::path& folder)>;
Folder OpenFolder(const std::filesystem::path& root, std::span<const std::string> names, bool make,
                  const MakeError& onMakeError = {});

// Operations on the entry `name` of an open folder; `shown` names it in errors (its relative path).
// Errors throw std::runtime_error; a link where a file or folder is wanted throws LinkRefused.
// The file's bytes, or nothing when there is no such entry; a folder or any other kind is an error.
std::optional<std::vector<std::uint8_t>> ReadFileAt(int folder, const std::string& name, const std::string& shown);
// Writes beside the file (name + ".tmp") and renames over it, so a crash never leaves half a file.
void WriteFileAt(int folder, const std::string& name, const char* data, std::size_t size, const std::string& shown);
// Removes a file or a link (never what it points to); false when there was none. A folder is an error.
bool RemoveFileAt(int folder, const std::string& name, const std::string& shown);
// Removes the entry with everything beneath it, links as links; false when there was none.
bool RemoveTreeAt(int folder, const std::string& name, const std::string& shown);

}  // namespace kit
