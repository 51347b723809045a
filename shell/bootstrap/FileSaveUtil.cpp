/*
 * Stores named texts and byte blocks as files in the app's data folder, with the name and the text
 * each optionally in Base64. Every operation on a file first gets its path from PathOf, and an
 * empty path means the error is already logged and the caller stops. Saving goes through
 * WriteWhole, whose exceptions are caught and logged, so callers get no result to check. Loading
 * goes through ReadWhole. The encoding flags are not recorded in the file, so a load must pass the
 * same ones as the save.
 */
#include "shell/bootstrap/FileSaveUtil.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/DamagedFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/bootstrap/ExtensionMethod.h"

namespace shell {

namespace fs = std::filesystem;
using engine::Debug;

namespace {

// Applied to plain names only: no separator of either platform style, no NUL and no dot entry, so
// the joined path stays directly in the data folder.
bool IsSafePlainName(const std::string& name) {
    if (name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Writes beside the file, then renames over it.
void WriteWhole(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // In the same folder as the target, so the rename does not cross file systems. If writing
    // fails, the earlier file is still intact, though the temporary one may remain.
    const fs::path temporary = path.string() + ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot open " + temporary.string() + " for writing");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out before the last check, so a write error such as a full disk
        // throws here instead of being lost in the destructor. The block then closes the stream
        // before the rename.
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::error_code ec;
    // The error code overload keeps a missing or unreachable path from throwing; both count as no
    // file.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, which stays distinct from nullopt.
    return text.str();
}

void LogSaveFailure(const std::exception& e) {
    Debug::LogError(std::string("[FileSaveUtil - Save] ") + e.what() + "\n\n" + engine::CaptureStackTrace(1));
}

}  // namespace

fs::path FileSaveUtil::DataFolder() {
    if (!engine::Application::persistentDataPath.empty()) return engine::Application::persistentDataPath;
    return engine::PlayerPrefs::ResolveDataDir(std::nullopt);
}

// Base64 can contain '/', which would split the path, so it becomes '_', and '+' becomes '-'. The
// name "ÿ" encodes to "/wA=" and is stored as "_wA=". Changing this mapping would make existing
// files unfindable.
std::string FileSaveUtil::EncodedFileName(const std::string& fileName) {
    std::string name = ExtensionMethod::EncodeToBase64(fileName);
    for (char& c : name) {
        if (c == '/') c = '_';
        else if (c == '+') c = '-';
    }
    return name;
}

// The operation name serves only the log text. Encoded names skip the plain-name check because
// their separators have already been replaced.
fs::path FileSaveUtil::PathOf(const std::string& fileName, bool useEncodeFileName, const char* operation) {
    if (fileName.empty()) {
        Debug::LogError(std::string("[Marrowind.Core.FileSaveUtil.") + operation + "] 파일명이 비어있습니다.");
        return {};
    }
    if (!useEncodeFileName && !IsSafePlainName(fileName)) {
        Debug::LogError(std::string("[Marrowind.Core.FileSaveUtil.") + operation + "] the file name '" + fileName +
                        "' would leave the data folder; nothing was done");
        return {};
    }
    return DataFolder() / (useEncodeFileName ? EncodedFileName(fileName) : fileName);
}

void FileSaveUtil::Save(const std::string& fileName, const std::string& data, bool useEncodeFileName, bool useEncodeData) {
    const fs::path path = PathOf(fileName, useEncodeFileName, "Save");
    if (path.empty()) return;
    // Only a warning: the empty file is still written and replaces earlier content.
    if (data.empty()) Debug::LogWarning("[Marrowind.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다.");
    try {
        WriteWhole(path, useEncodeData ? ExtensionMethod::EncodeToBase64(data) : data);
    } catch (const std::exception& e) {
        LogSaveFailure(e);
    }
}

// Returns an empty string for a bad name, a missing file, undecodable text and a file that really
// is empty; a caller that must tell a missing file apart can use LoadBytes.
std::string FileSaveUtil::Load(const std::string& fileName, bool useEncodeFileName, bool useEncodeData) {
    const fs::path path = PathOf(fileName, useEncodeFileName, "Load");
    if (path.empty()) return {};
    auto text = ReadWhole(path);
    if (!text) return {};
    if (!useEncodeData) return *text;
    auto decoded = ExtensionMethod::TryDecodeFromBase64(*text);
    if (!decoded) {
        Debug::LogWarning("[Marrowind.Core.FileSaveUtil.Load] " + path.filename().string() + " is not Base64 text; read as empty");
        return {};
    }
    return *decoded;
}

// Only the name can be encoded here; the bytes are written as they are.
void FileSaveUtil::SaveBytes(const std::string& fileName, const std::vector<unsigned char>& data, bool useEncodeFileName) {
    const fs::path path = PathOf(fileName, useEncodeFileName, "Save");
    if (path.empty()) return;
    if (data.empty()) Debug::LogWarning("[Marrowind.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다.");
    try {
        WriteWhole(path, std::string(data.begin(), data.end()));
    } catch (const std::exception& e) {
        LogSaveFailure(e);
    }
}

// Gives nullopt for a bad name or an unreadable file and an empty vector for an empty file.
std::optional<std::vector<unsigned char>> FileSaveUtil::LoadBytes(const std::string& fileName, bool useEncodeFileName) {
    const fs::path path = PathOf(fileName, useEncodeFileName, "Load");
    if (path.empty()) return std::nullopt;
    auto bytes = ReadWhole(path);
    if (!bytes) return std::nullopt;
    return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

// Renames a file the caller has found unusable, so that a later save does not overwrite it.
// Returns the new path, or an empty one when there was nothing to move or the move failed; only
// the failed move logs an error of its own.
fs::path FileSaveUtil::MoveAside(const std::string& fileName, bool useEncodeFileName, const std::string& why) {
    const fs::path path = PathOf(fileName, useEncodeFileName, "Load");
    std::error_code ec;
    // Looks at the entry itself without following links, so a link whose target is gone still
    // counts as present and is moved.
    if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return {};
    const engine::MovedAside moved = engine::MoveDamagedAside(path);
    if (moved.path.empty()) {
        Debug::LogError("[Marrowind.Core.FileSaveUtil] " + fileName + " " + why + ", and it could not be kept: " + moved.error);
        return {};
    }
    Debug::LogWarning("[Marrowind.Core.FileSaveUtil] " + fileName + " " + why + "; kept as " + moved.path.filename().string());
    return moved.path;
}

}  // namespace shell
