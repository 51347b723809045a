/*
 * Walks from a root folder to an entry one name at a time, opening each folder relative to the
 * descriptor of the one before, then reads, writes or removes the entry through the last
 * descriptor. A path goes through NamesInside, its folder names to OpenFolder, and the resulting
 * descriptor with the final name to a function ending in At. Those names must be single
 * components, since O_NOFOLLOW guards only the last component of a path.
 */
#include "kit/files/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kit {

namespace fs = std::filesystem;

namespace {

// A link makes such an open fail, but the error can be the same as for a plain file (ENOTDIR), so
// OpenFolder asks IsLink which of the two it met.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::runtime_error Failure(const std::string& what, const std::string& shown, int error) {
    return std::runtime_error("can not " + what + " " + shown + ": " + std::strerror(error));
}

bool IsLink(int folder, const std::string& name) {
    struct stat info {};
    return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The kind of the entry itself (a link is a link); 0 when there is none.
mode_t KindOf(int folder, const std::string& name, const std::string& shown) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return info.st_mode & S_IFMT;
    if (errno == ENOENT) return 0;
    throw Failure("look at", shown, errno);
}

// Empties a folder by calling RemoveTreeAt for each name, which calls back here for subfolders.
// The names are gathered and the listing closed first, so deleting does not disturb readdir and
// nesting costs one open descriptor a level, not two. closedir closes the dup; the caller's
// descriptor stays open.
void RemoveContent(int folder, const std::string& shown) {
    UniqueFd listing(dup(folder));
    DIR* dir = listing ? fdopendir(listing.get()) : nullptr;
    if (!dir) throw Failure("list", shown, errno);
    listing.release();  // the listing owns it now
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) RemoveTreeAt(folder, name, shown + "/" + name);
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test, moving onto itself would close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::string JoinedNames(std::span<const std::string> names) {
    std::string path;
    for (const std::string& name : names) path += (path.empty() ? "" : "/") + name;
    return path;
}

std::optional<std::vector<std::string>> NamesInside(const std::string& relativePath) {
    const fs::path relative(relativePath);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
    std::vector<std::string> names;
    // After normalising, a ".." remains only where the path climbs out: "a/./b/../c" yields a and
    // c, while "a/../../x" becomes "../x" and is refused. A trailing slash gives an empty last
    // part, which is skipped.
    for (const fs::path& part : relative.lexically_normal()) {
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") names.push_back(part.string());
    }
    return names;
}

Folder OpenFolder(const fs::path& root, std::span<const std::string> names, bool make, const MakeError& onMakeError) {
    std::error_code ec;
    if (make && !fs::is_directory(root, ec)) {
        fs::create_directories(root, ec);
        if (ec && onMakeError) onMakeError(ec.message(), root);
    }
    Folder folder;
    // The root may itself be a link, so O_NOFOLLOW is left out. A failure to make it above is only
    // reported; this open decides whether the walk goes on.
    folder.fd = UniqueFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.fd) {
        folder.error = errno;
        return folder;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names[i].c_str();
        UniqueFd next(openat(folder.fd.get(), name, kFolderFlags));
        if (!next && errno == ENOENT && make) {
            // EEXIST means the entry appeared after the first open; the second open still checks
            // that it is a real folder.
            if (mkdirat(folder.fd.get(), name, 0777) != 0 && errno != EEXIST) {
                const int error = errno;
                if (onMakeError) onMakeError(std::strerror(error), root / JoinedNames(names.first(i + 1)));
                return Folder{UniqueFd(), error};
            }
            next = UniqueFd(openat(folder.fd.get(), name, kFolderFlags));
        }
        if (!next) {
            // Saved first because IsLink and the callback may change errno.
            const int error = errno;
            if (IsLink(folder.fd.get(), name)) throw LinkRefused(JoinedNames(names.first(i + 1)));
            if (make && onMakeError) onMakeError(std::strerror(error), root / JoinedNames(names.first(i + 1)));
            return Folder{UniqueFd(), error};
        }
        folder.fd = std::move(next);
    }
    return folder;
}

std::optional<std::vector<std::uint8_t>> ReadFileAt(int folder, const std::string& name, const std::string& shown) {
    // Not blocking on a pipe someone left there; anything but a plain file is refused below.
    UniqueFd file(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) throw LinkRefused(shown);
        throw Failure("open", shown, errno);
    }
    // Asks the open descriptor, not the name, so the kind checked belongs to the very file that is
    // read.
    struct stat info {};
    if (fstat(file.get(), &info) != 0) throw Failure("look at", shown, errno);
    if (S_ISDIR(info.st_mode)) throw std::runtime_error(shown + " is a folder");
    if (!S_ISREG(info.st_mode)) throw std::runtime_error(shown + " is not a plain file");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw Failure("read", shown, errno);
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void WriteFileAt(int folder, const std::string& name, const char* data, std::size_t size, const std::string& shown) {
    // A link in the file's place is refused (the rename below would only replace the link itself).
    if (KindOf(folder, name, shown) == S_IFLNK) throw LinkRefused(shown);
    const std::string temp = name + ".tmp";
    // A temp file left by an interrupted write would make O_EXCL fail, so it goes first.
    if (unlinkat(folder, temp.c_str(), 0) != 0 && errno != ENOENT) throw Failure("replace", shown + ".tmp", errno);
    UniqueFd file(openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file) throw Failure("open for writing", shown + ".tmp", errno);
    // write may take less than asked: if it takes 6 of 10 bytes, the next round sends 4 from data
    // + 6.
    for (size_t written = 0; written < size;) {
        const ssize_t put = write(file.get(), data + written, size - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            const int error = errno;
            unlinkat(folder, temp.c_str(), 0);
            throw Failure("write", shown + ".tmp", error);
        }
        written += static_cast<size_t>(put);
    }
    // close can report a late write error; the rename is then skipped and the old file stays.
    // release keeps the destructor from closing the number again.
    if (close(file.release()) != 0 || renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        const int error = errno;
        unlinkat(folder, temp.c_str(), 0);
        throw Failure("replace", shown, error);
    }
}

bool RemoveFileAt(int folder, const std::string& name, const std::string& shown) {
    if (unlinkat(folder, name.c_str(), 0) == 0) return true;
    if (errno == ENOENT) return false;
    if (errno == EISDIR) throw std::runtime_error(shown + " is a folder");
    throw Failure("delete", shown, errno);
}

bool RemoveTreeAt(int folder, const std::string& name, const std::string& shown) {
    const mode_t kind = KindOf(folder, name, shown);
    if (kind == 0) return false;
    if (kind != S_IFDIR) return RemoveFileAt(folder, name, shown);
    UniqueFd inner(openat(folder, name.c_str(), kFolderFlags));
    if (!inner) throw Failure("open", shown, errno);  // replaced by a link meanwhile: ENOTDIR, not followed
    // AT_REMOVEDIR needs an empty folder; an entry added after the listing makes it fail, and what
    // was deleted by then stays deleted.
    RemoveContent(inner.get(), shown);
    if (unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) throw Failure("delete", shown, errno);
    return true;
}

}  // namespace kit
