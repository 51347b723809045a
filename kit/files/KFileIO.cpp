/*
 * Runs file operations under a data root and a cache root, chosen by an override, the environment
 * or the home folder. A file operation first passes its relative path through Resolve, which
 * refuses bad paths and splits the rest into folder names and a last name. OpenFolder then walks
 * the folder names from the root, and the read, write or remove acts on the last name within the
 * opened folder. Text and byte calls share the Read and Write helpers, and the image calls sit on
 * top of the byte calls. Failures caught on the way are logged and reported as false or an absent
 * value.
 */
#include "kit/files/KFileIO.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "kit/files/FolderWalk.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "KFileIO";

std::optional<fs::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so it can not produce an empty root.
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
}

// Tries HOME, then the user's record in the password database, and falls back to the current
// folder so that there is an answer even without either.
fs::path HomeDir() {
    if (auto home = FromEnvironment("HOME")) return *home;
    // getpwuid_r puts the strings of the record into this buffer, so pw_dir is valid only while it
    // lives; the return below copies the text into a path first.
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    // A return of 0 alone does not mean success: for an unknown user the call also returns 0 but
    // leaves found null.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return fs::current_path();
}

// The XDG rules: an override, else the XDG variable when it is absolute, else the home default.
fs::path AppFolder(const char* overrideVariable, const char* xdgVariable, const fs::path& homeDefault) {
    // The override is used as it stands, while the other two get the application's folder
    // appended. With HOSPITAL_DATA_DIR=/srv/h the data path is /srv/h/KFileIO; with
    // XDG_DATA_HOME=/srv it is /srv/hospital/KFileIO.
    if (auto dir = FromEnvironment(overrideVariable)) return *dir;
    if (auto xdg = FromEnvironment(xdgVariable); xdg && xdg->is_absolute()) return *xdg / "hospital";
    return HomeDir() / homeDefault / "hospital";
}

// Never destroyed: catalogs may still save while the process exits.
std::optional<fs::path>& DataOverride() {
    static auto* root = new std::optional<fs::path>();
    return *root;
}
std::optional<fs::path>& CacheOverride() {
    static auto* root = new std::optional<fs::path>();
    return *root;
}

void Warn(const std::string& message) { engine::Debug::LogWarning(message); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Handed to OpenFolder wherever folders may be created, so that a folder that can not be made is
// reported with its path.
void WarnMakeError(const std::string& error, const fs::path& folder) {
    Warn(engine::Format("Exception: {0}\n{1}", error, folder.string()));
}

// A relative path checked and split, with the root it is under.
struct Target {
    std::vector<std::string> names;  // never empty for a file
    fs::path root;
    fs::path full;
    std::string relative() const { return JoinedNames(names); }
    // The names above the last one: for "a/b/c.txt" these are a and b, and leaf() is c.txt. With
    // no names the subtraction would wrap around, which is why Resolve refuses an empty list. The
    // span points into names, so it must not outlive the Target.
    std::span<const std::string> folders() const { return std::span(names).first(names.size() - 1); }
    const std::string& leaf() const { return names.back(); }
};

void WarnRefused(const std::string& relativePath, const std::string& why) {
    Warn("KFileIO refused the path <" + relativePath + ">: " + why);
}

// The names of a path that must name an entry inside the root, or nothing (with a warning). The root
// itself is refused: deleting or emptying "" would take the whole KFileIO folder with it.
std::optional<Target> Resolve(const std::string& relativePath, bool isTemp) {
    // An absent result means a refused path, while an empty list means the root itself; the two
    // get different warnings.
    auto names = NamesInside(relativePath);
    if (!names) {
        WarnRefused(relativePath, "it must be relative and stay inside its folder");
        return std::nullopt;
    }
    if (names->empty()) {
        WarnRefused(relativePath, "it names the folder itself, not a file or folder in it");
        return std::nullopt;
    }
    const fs::path root = isTemp ? KFileIO::cachePath() : KFileIO::dataPath();
    // The full path is used only in warnings. The operations themselves work from root and names,
    // so that the walk can check each folder on the way.
    return Target{*names, root, root / relativePath};
}

}  // namespace

fs::path KFileIO::dataPath() {
    return (DataOverride() ? *DataOverride() : AppFolder("HOSPITAL_DATA_DIR", "XDG_DATA_HOME", fs::path(".local") / "share")) / kFolder;
}

fs::path KFileIO::cachePath() {
    return (CacheOverride() ? *CacheOverride() : AppFolder("HOSPITAL_CACHE_DIR", "XDG_CACHE_HOME", ".cache")) / kFolder;
}

void KFileIO::SetRoots(const fs::path& dataRoot, const fs::path& cacheRoot) {
    // The roots are worked out afresh on each call, so a change applies from the next operation
    // on; files under the earlier roots stay where they are.
    DataOverride() = dataRoot.empty() ? std::nullopt : std::optional<fs::path>(dataRoot);
    CacheOverride() = cacheRoot.empty() ? std::nullopt : std::optional<fs::path>(cacheRoot);
}

// Unlike Resolve, this accepts a path that names the root itself, since it only computes a path
// and perhaps makes folders; it neither reads nor deletes anything.
std::optional<fs::path> KFileIO::GetPath(const std::string& relativePath, bool isTemp, bool createPath) {
    const auto names = NamesInside(relativePath);
    if (!names) {
        WarnRefused(relativePath, "it must be relative and stay inside its folder");
        return std::nullopt;
    }
    const fs::path root = isTemp ? cachePath() : dataPath();
    if (createPath) {
        // A relative path with a dot names a file: its folder is made, not the file itself.
        std::span<const std::string> folder(*names);
        // The dot is looked for in the whole path, not just in the last name. "img/x.png" makes
        // img, "img/x" makes img and img/x, and "v1.2/x" makes only v1.2. The empty test keeps the
        // size from wrapping below zero.
        if (relativePath.find('.') != std::string::npos && !folder.empty()) folder = folder.first(folder.size() - 1);
        try {
            // The opened folder is dropped at once, as only the creation is wanted. Its result is
            // not checked, so a path can be returned although its folder could not be made.
            OpenFolder(root, folder, true, &WarnMakeError);
        } catch (const LinkRefused& link) {
            WarnRefused(relativePath, link.what());
            return std::nullopt;
        }
    }
    return root / relativePath;
}

std::string KFileIO::GetTempPath(const std::string& relativePath, bool createPath) {
    auto path = GetPath(relativePath, true, createPath);
    return path ? path->string() : std::string();
}

std::string KFileIO::GetPersistentPath(const std::string& relativePath, bool createPath) {
    auto path = GetPath(relativePath, false, createPath);
    return path ? path->string() : std::string();
}

bool KFileIO::DeleteFile(const std::string& relativePath, bool inTemp) {
    auto target = Resolve(relativePath, inTemp);
    if (!target) return false;
    try {
        // Opened without creating, so a delete never leaves new folders behind.
        Folder folder = OpenFolder(target->root, target->folders(), false);
        if (folder.fd) RemoveFileAt(folder.fd.get(), target->leaf(), target->relative());
        return true;  // gone, or its folder never was
    } catch (const LinkRefused& link) {
        // LinkRefused is caught ahead of the general handler so that a link gets the same wording
        // as any other refused path.
        WarnRefused(relativePath, link.what());
    } catch (const std::exception& error) {
        Warn(engine::Format("DeleteFile error: {0}\n{1}", error.what(), relativePath));
    }
    return false;
}

bool KFileIO::EmptyFolder(const std::string& relativePath, bool inTemp) {
    auto target = Resolve(relativePath, inTemp);
    if (!target) return false;
    try {
        Folder folder = OpenFolder(target->root, target->folders(), false);
        // The parent is opened and the last name is passed as an entry in it, because the named
        // folder is to go as well, not just its contents.
        if (folder.fd) RemoveTreeAt(folder.fd.get(), target->leaf(), target->relative());
        return true;
    } catch (const LinkRefused& link) {
        WarnRefused(relativePath, link.what());
    } catch (const std::exception& error) {
        Warn(engine::Format("EmptyFolder error: {0}\n{1}", error.what(), relativePath));
    }
    return false;
}

namespace {

// Reads beneath the root, making the file's folders on the way; a missing file is no error.
template <class Bytes>
std::optional<Bytes> Read(const std::string& fileName, bool inTemp) {
    auto target = Resolve(fileName, inTemp);
    if (!target) return std::nullopt;
    try {
        Folder folder = OpenFolder(target->root, target->folders(), true, &WarnMakeError);
        // An unopened folder gives an absent result here without a further warning, whereas Write
        // treats it as an error.
        if (!folder.fd) return std::nullopt;
        auto bytes = ReadFileAt(folder.fd.get(), target->leaf(), target->relative());
        if (!bytes) return std::nullopt;
        // The bytes are already in the wanted type for ReadBytes and are moved out, sparing a copy
        // of the whole file; text has to be copied into a string.
        if constexpr (std::is_same_v<Bytes, std::vector<std::uint8_t>>) return std::move(*bytes);
        else return Bytes(bytes->begin(), bytes->end());
    } catch (const LinkRefused& link) {
        WarnRefused(fileName, link.what());
    } catch (const std::exception& error) {
        // The same wording for text and bytes, as the callers expect.
        Warn(engine::Format("ReadText error: {0}\n{1}\n{2}", error.what(), fileName, target->full.string()));
    }
    return std::nullopt;
}

// The operation name only starts the warning text, so that WriteText and WriteBytes can be told
// apart in the log.
bool Write(const char* operation, const std::string& fileName, const char* data, size_t size, bool inTemp) {
    auto target = Resolve(fileName, inTemp);
    if (!target) return false;
    try {
        Folder folder = OpenFolder(target->root, target->folders(), true, &WarnMakeError);
        // Thrown to reach the handler below, which gives this failure the same warning format as a
        // failed write; it does not leave the function.
        if (!folder.fd)
            throw std::runtime_error("the folder of " + target->relative() + " can not be opened: " + std::strerror(folder.error));
        WriteFileAt(folder.fd.get(), target->leaf(), data, size, target->relative());
        return true;
    } catch (const LinkRefused& link) {
        WarnRefused(fileName, link.what());
    } catch (const std::exception& error) {
        Warn(engine::Format(std::string(operation) + " error: {0}\n{1}\n{2}", error.what(), fileName, target->full.string()));
    }
    return false;
}

}  // namespace

std::optional<std::string> KFileIO::ReadText(const std::string& fileName, bool inTemp) {
    return Read<std::string>(fileName, inTemp);
}

bool KFileIO::WriteText(const std::string& fileName, const std::string& content, bool inTemp) {
    return Write("WriteText", fileName, content.data(), content.size(), inTemp);
}

std::optional<std::vector<std::uint8_t>> KFileIO::ReadBytes(const std::string& fileName, bool inTemp) {
    return Read<std::vector<std::uint8_t>>(fileName, inTemp);
}

bool KFileIO::WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes, bool inTemp) {
    return Write("WriteBytes", fileName, reinterpret_cast<const char*>(bytes.data()), bytes.size(), inTemp);
}

bool KFileIO::SaveImage(const std::string& fileName, const KTexture* tex, bool inTemp) {
    // Lowering the case lets "A.PNG" through. ".jpeg" or a name without an extension ends in the
    // unsupported branch.
    const std::string extension = Lower(fs::path(fileName).extension().string());
    std::vector<std::uint8_t> bytes;
    if (extension == ".png") {
        if (tex) bytes = tex->EncodeToPNG();
    } else if (extension == ".jpg") {
        if (tex) bytes = tex->EncodeToJPG();
    } else {
        Warn("Unsupported save texture to " + extension + "!");
        return false;
    }
    // No bytes means a null texture, one without readable pixels or a failed encoding. Returning
    // before the write keeps an existing file from being replaced by an empty one.
    if (bytes.empty()) return false;
    return WriteBytes(fileName, bytes, inTemp);
}

std::shared_ptr<KTexture> KFileIO::LoadImage(const std::string& fileName, bool inTemp, bool markNonReadable) {
    auto bytes = ReadBytes(fileName, inTemp);
    if (!bytes || bytes->empty()) return nullptr;
    // The 4 x 4 size is only a start: a successful LoadImage replaces both size and pixels, and
    // after a failure the texture is dropped.
    auto tex = std::make_shared<KTexture>(4, 4);
    if (!tex->LoadImage(*bytes, markNonReadable)) return nullptr;
    return tex;
}

}  // namespace kit
