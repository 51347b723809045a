#pragma once
// The app's local file store: small files in the persistent data folder, with the file name and the
// content optionally stored as ExtensionMethod::EncodeToBase64 of themselves.
//
// A name never leaves the data folder: an encoded name uses "-" and "_" where Base64 has "+" and "/",
// and a plain name that holds a folder separator, is "." or "..", or is absolute is refused with an error.
// A file is replaced whole (written beside it, then renamed over it), so a killed process leaves the old
// file or the new one, never half of one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class FileSaveUtil {
public:
    static void Save(const std::string& fileName, const std::string& data, bool useEncodeFileName, bool useEncodeData);
    // Empty when the file does not exist (or cannot be decoded, which is logged as a warning).
    static std::string Load(const std::string& fileName, bool useEncodeFileName, bool useEncodeData);
    static void SaveBytes(const std::string& fileName, const std::vector<unsigned char>& data, bool useEncodeFileName);
    static std::optional<std::vector<unsigned char>> LoadBytes(const std::string& fileName, bool useEncodeFileName);

    // The file's path, or empty when the name is empty or refused (the reason is logged as an error).
    static std::filesystem::path PathOf(const std::string& fileName, bool useEncodeFileName, const char* operation);
    // The name on disk: the encoded name with "-" and "_" for "+" and "/".
    static std::string EncodedFileName(const std::string& fileName);
    // Keeps a damaged file for inspection: renames it to "<name on disk>.damaged-<UTC time>" and logs where
    // it went. Answers the new path, or empty when there was nothing to move or it could not be moved.
    static std::filesystem::path MoveAside(const std::string& fileName, bool useEncodeFileName, const std::string& why);
    // The persistent data folder: Application::persistentDataPath, else the default data folder.
    static std::filesystem::path DataFolder();
};

}  // namespace shell
