#include "kit/files/KFileIO.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "KFileIO";

std::optional<fs::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
}

fs::path HomeDir() {
    if (auto home = FromEnvironment("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return fs::current_path();
}

// The XDG rules: an override, else the XDG variable when it is absolute, else the home default.
fs::path AppFolder(const char* overrideVariable, const char* xdgVariable, const fs::path& homeDefault) {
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

// Refuses a path that is absolute or that leaves its root once "." and ".." are resolved.
bool StaysInside(const fs::path& relative) {
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return false;
    const fs::path normal = relative.lexically_normal();
    return normal.empty() || *normal.begin() != "..";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Writes next to the file and renames over it.
void WriteWhole(const fs::path& path, const char* data, size_t size) {
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("can not open " + temp.string() + " for writing");
        out.write(data, static_cast<std::streamsize>(size));
        out.flush();
        if (!out) throw std::runtime_error("can not write " + temp.string());
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error("can not replace " + path.string());
    }
}

template <class Bytes>
Bytes ReadWhole(const fs::path& path) {
    if (fs::is_directory(path)) throw std::runtime_error(path.string() + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("can not open " + path.string());
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("can not read " + path.string());
    return bytes;
}

}  // namespace

fs::path KFileIO::dataPath() {
    return (DataOverride() ? *DataOverride() : AppFolder("HOSPITAL_DATA_DIR", "XDG_DATA_HOME", fs::path(".local") / "share")) / kFolder;
}

fs::path KFileIO::cachePath() {
    return (CacheOverride() ? *CacheOverride() : AppFolder("HOSPITAL_CACHE_DIR", "XDG_CACHE_HOME", ".cache")) / kFolder;
}

void KFileIO::SetRoots(const fs::path& dataRoot, const fs::path& cacheRoot) {
    DataOverride() = dataRoot.empty() ? std::nullopt : std::optional<fs::path>(dataRoot);
    CacheOverride() = cacheRoot.empty() ? std::nullopt : std::optional<fs::path>(cacheRoot);
}

std::optional<fs::path> KFileIO::GetPath(const std::string& relativePath, bool isTemp, bool createPath) {
    const fs::path relative(relativePath);
    if (!StaysInside(relative)) {
        Warn("KFileIO refused the path <" + relativePath + ">: it must be relative and stay inside its folder");
        return std::nullopt;
    }
    const fs::path path = (isTemp ? cachePath() : dataPath()) / relative;
    if (createPath) {
        // A relative path with a dot names a file: its folder is made, not the file itself.
        const fs::path folder = relativePath.find('.') != std::string::npos ? path.parent_path() : path;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec) Warn(engine::Format("Exception: {0}\n{1}", ec.message(), folder.string()));
        }
    }
    return path;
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
    auto path = GetPath(relativePath, inTemp, false);
    if (!path) return false;
    try {
        if (!fs::exists(*path)) return true;
        if (fs::is_directory(*path)) throw std::runtime_error(path->string() + " is a folder");
        fs::remove(*path);
        return !fs::exists(*path);
    } catch (const std::exception& error) {
        Warn(engine::Format("DeleteFile error: {0}\n{1}", error.what(), relativePath));
        return false;
    }
}

bool KFileIO::EmptyFolder(const std::string& relativePath, bool inTemp) {
    auto path = GetPath(relativePath, inTemp, false);
    if (!path) return false;
    try {
        if (!fs::exists(*path)) return true;
        fs::remove_all(*path);
        return !fs::exists(*path);
    } catch (const std::exception& error) {
        Warn(engine::Format("EmptyFolder error: {0}\n{1}", error.what(), relativePath));
        return false;
    }
}

std::optional<std::string> KFileIO::ReadText(const std::string& fileName, bool inTemp) {
    auto path = GetPath(fileName, inTemp, true);
    if (!path) return std::nullopt;
    try {
        if (!fs::exists(*path)) return std::nullopt;
        return ReadWhole<std::string>(*path);
    } catch (const std::exception& error) {
        Warn(engine::Format("ReadText error: {0}\n{1}\n{2}", error.what(), fileName, path->string()));
        return std::nullopt;
    }
}

bool KFileIO::WriteText(const std::string& fileName, const std::string& content, bool inTemp) {
    auto path = GetPath(fileName, inTemp, true);
    if (!path) return false;
    try {
        WriteWhole(*path, content.data(), content.size());
        return true;
    } catch (const std::exception& error) {
        Warn(engine::Format("WriteText error: {0}\n{1}\n{2}", error.what(), fileName, path->string()));
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> KFileIO::ReadBytes(const std::string& fileName, bool inTemp) {
    auto path = GetPath(fileName, inTemp, true);
    if (!path) return std::nullopt;
    try {
        if (!fs::exists(*path)) return std::nullopt;
        return ReadWhole<std::vector<std::uint8_t>>(*path);
    } catch (const std::exception& error) {
        // The same wording as for text, as the callers expect.
        Warn(engine::Format("ReadText error: {0}\n{1}\n{2}", error.what(), fileName, path->string()));
        return std::nullopt;
    }
}

bool KFileIO::WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes, bool inTemp) {
    auto path = GetPath(fileName, inTemp, true);
    if (!path) return false;
    try {
        WriteWhole(*path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    } catch (const std::exception& error) {
        Warn(engine::Format("WriteBytes error: {0}\n{1}\n{2}", error.what(), fileName, path->string()));
        return false;
    }
}

bool KFileIO::SaveImage(const std::string& fileName, const KTexture* tex, bool inTemp) {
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
    if (bytes.empty()) return false;
    return WriteBytes(fileName, bytes, inTemp);
}

std::shared_ptr<KTexture> KFileIO::LoadImage(const std::string& fileName, bool inTemp, bool markNonReadable) {
    auto bytes = ReadBytes(fileName, inTemp);
    if (!bytes || bytes->empty()) return nullptr;
    auto tex = std::make_shared<KTexture>(4, 4);
    if (!tex->LoadImage(*bytes, markNonReadable)) return nullptr;
    return tex;
}

}  // namespace kit
