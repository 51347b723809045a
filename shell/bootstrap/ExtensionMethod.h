#pragma once
// Base64 of text, as the app's local files store it: the Base64 of the text's UTF-16 little-endian bytes.
// Texts here are UTF-8; invalid UTF-8 becomes U+FFFD on the way in.
#include <optional>
#include <string>

namespace shell {

class ExtensionMethod {
public:
    static std::string EncodeToBase64(const std::string& txt);
    // The text whose UTF-16LE bytes the Base64 holds; empty when it is not Base64 of UTF-16LE bytes.
    static std::string DecodeFromBase64(const std::string& base64);
    // The same, telling a damaged text apart from an empty one.
    static std::optional<std::string> TryDecodeFromBase64(const std::string& base64);

    // Plain Base64 of bytes (standard alphabet, padded), and back; none for text that is not Base64.
    static std::string ToBase64(const std::string& bytes);
    static std::optional<std::string> FromBase64(const std::string& base64);
    // UTF-8 <-> UTF-16LE bytes; a lone surrogate or bad sequence becomes U+FFFD.
    static std::string Utf8ToUtf16Le(const std::string& utf8);
    static std::optional<std::string> Utf16LeToUtf8(const std::string& utf16le);
};

}  // namespace shell
