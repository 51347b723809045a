#pragma once
// Text, bytes and images under the application's two private folders, each joined with "KFileIO": the
// persistent data folder and the cache folder. Relative paths come from callers and from addresses, so
// a path that is absolute or climbs out of its folder ("..") is refused with a warning and the operation
// fails; so is one that passes through a symbolic link (paths are opened name by name from the folder,
// never following a link, see FolderWalk), and a file operation on the folder itself (""). Every error
// becomes a warning and a false or absent answer; nothing is thrown.
//
// The folders: $HOSPITAL_DATA_DIR, else $XDG_DATA_HOME/hospital, else ~/.local/share/hospital (the
// preference store's folder), and $HOSPITAL_CACHE_DIR, else $XDG_CACHE_HOME/hospital, else
// ~/.cache/hospital; SetRoots overrides both (tests, tools).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/files/KTexture.h"

namespace kit {

class KFileIO {
public:
    static std::filesystem::path dataPath();
    static std::filesystem::path cachePath();
    // Both roots at once (KFileIO is joined to each); empty paths bring back the defaults.
    static void SetRoots(const std::filesystem::path& dataRoot, const std::filesystem::path& cacheRoot);

    // The full path under the cache / persistent root; empty when the relative path is refused.
    static std::string GetTempPath(const std::string& relativePath, bool createPath = false);
    static std::string GetPersistentPath(const std::string& relativePath, bool createPath = true);

    // True when the file (folder) is gone afterwards; a link there is removed itself, not what it points to.
    static bool DeleteFile(const std::string& relativePath, bool inTemp = false);
    static bool EmptyFolder(const std::string& relativePath, bool inTemp = false);

    static std::optional<std::string> ReadText(const std::string& fileName, bool inTemp = false);
    // Replaces the file whole: written beside it and renamed over it, so a crash never leaves half a file.
    static bool WriteText(const std::string& fileName, const std::string& content, bool inTemp = false);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& fileName, bool inTemp = false);
    static bool WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes, bool inTemp = false);

    // Encodes by extension: ".png" as PNG, ".jpg" as JPEG.
    static bool SaveImage(const std::string& fileName, const KTexture* tex, bool inTemp = false);
    static std::shared_ptr<KTexture> LoadImage(const std::string& fileName, bool inTemp = false,
                                               bool markNonReadable = false);

    // The full path of a relative one, or nothing (with a warning) when it is refused. With createPath the
    // folder is made: the path itself, or its parent when the path has a dot (the file operations above
    // make only the folders above their file).
    static std::optional<std::filesystem::path> GetPath(const std::string& relativePath, bool isTemp, bool createPath);
};

}  // namespace kit
