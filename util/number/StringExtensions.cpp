/*
 * Provides text operations on UTF-8 strings: digest, Base64, escaping, shortening, joining and
 * replacing. Work that counts or encodes characters goes through UTF-16 code units with ToUtf16
 * and ToUtf8, while Md5Sum, Join and ConvertClassString handle the bytes directly. EncodeToBase64
 * and DecodeFromBase64 form a pair that carries UTF-16 little-endian bytes, not the UTF-8 ones, so
 * both must keep the same byte order.
 */
#include "util/number/StringExtensions.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "util/number/Utf16.h"

namespace util {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Low byte first: "A" becomes the bytes 0x41 0x00. A character outside the basic plane takes two
// units, so four bytes.
std::string Utf16LeBytes(std::string_view text) {
    std::string bytes;
    for (char16_t unit : ToUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// '=' also gives -1, which is how the decoder refuses padding anywhere but at the end.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void NotBase64(const std::string& why) {
    throw std::invalid_argument("DecodeFromBase64: the text is not Base64 (" + why + ")");
}

// Strict Base64: whitespace is skipped, padding only at the end, and the length a multiple of four.
std::string DecodeBase64Bytes(std::string_view text) {
    std::string symbols;
    for (char c : text)
        if (!IsSpace(c)) symbols += c;
    // Measured after whitespace is dropped, so wrapped text is accepted. Positions in the error
    // below count the remaining symbols, not the original characters.
    if (symbols.size() % 4 != 0) NotBase64("its length is not a multiple of four");
    // At most two '=' count as padding; a third stays among the symbols and is refused.
    size_t padding = 0;
    while (padding < 2 && padding < symbols.size() && symbols[symbols.size() - 1 - padding] == '=') ++padding;
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < symbols.size() - padding; ++i) {
        const int value = Base64Value(symbols[i]);
        if (value < 0) NotBase64(std::string("'") + symbols[i] + "' at position " + std::to_string(i));
        // Older bits may run off the top of the unsigned buffer without effect, since only the
        // newest ones are read. "QQA=" supplies 18 bits: two bytes, 0x41 and 0x00, with the last
        // two bits dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace

std::string StringExtensions::Md5Sum(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // Hashes the UTF-8 bytes as given. OpenSSL sets length to 16 for MD5, so only that part of the
    // larger buffer is written out, as 32 hex digits.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("Md5Sum: the MD5 digest is not available");
    return Hex(digest.data(), length);
}

std::string StringExtensions::EncodeToBase64(std::string_view text) {
    const std::string bytes = Utf16LeBytes(text);
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned chunk = 0;
        // A short last chunk is filled with zero bits, and n bytes yield n + 1 symbols before '='
        // fills up to four: 0x41 0x00 gives "QQA=".
        for (size_t k = 0; k < 3; ++k)
            chunk = (chunk << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            encoded += k <= n ? kBase64Alphabet[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return encoded;
}

std::string StringExtensions::DecodeFromBase64(std::string_view base64) {
    const std::string bytes = DecodeBase64Bytes(base64);
    std::u16string units;
    // The i + 1 bound stops before an odd final byte, which is handled after the conversion.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::string text = ToUtf8(units);
    if (bytes.size() % 2 != 0) text += "\xEF\xBF\xBD";  // the half unit left over
    return text;
}

std::string StringExtensions::Unicode(std::string_view text) { return ToUtf8(ToUtf16(text)); }

std::string StringExtensions::UTF8(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string escaped;
    for (char16_t unit : ToUtf16(text)) {
        if (unit >= 32 && unit <= 126) {
            escaped += static_cast<char>(unit);
        } else {
            escaped += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) escaped += digits[(unit >> shift) & 0xF];
        }
    }
    return escaped;
}

// "my_class" becomes "MyClass", and repeated underscores act as one. Only ASCII letters are
// raised; the bytes of other UTF-8 characters pass through intact.
std::string StringExtensions::ConvertClassString(std::string_view text) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string converted;
    bool raise = true;  // the first character, and each one after a '_'
    for (char c : text) {
        if (c == '_') {
            raise = true;
            continue;
        }
        converted += raise ? upper(c) : c;
        raise = false;
    }
    return converted;
}

std::string StringExtensions::Short(std::string_view o, int length) {
    // Must come before the cast to size_t, where a negative length would turn into a huge one and
    // let the whole text through.
    if (length < 0) throw std::out_of_range("Short: length must not be negative (got " + std::to_string(length) + ")");
    const std::u16string units = ToUtf16(o);
    // The length counts UTF-16 units, not bytes. The dots come on top of it: "abcdef" cut to 3
    // gives "abc...", while a text that fits gets none.
    if (units.size() <= static_cast<size_t>(length)) return std::string(o);
    size_t cut = static_cast<size_t>(length);
    // A cut right after a high surrogate would split a pair, so that half is dropped too and the
    // result is one unit shorter.
    if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
    return ToUtf8(std::u16string_view(units).substr(0, cut)) + "...";
}

std::string StringExtensions::Join(const std::vector<std::string>& items, std::string_view delemiter) {
    // The explicit span selects the other overload; passing items itself would call this one
    // again.
    return Join(std::span<const std::string>(items), delemiter);
}

std::string StringExtensions::Join(std::span<const std::string> items, std::string_view delemiter) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so empty items still show as adjacent
        // separators.
        if (i) joined += delemiter;
        joined += items[i];
    }
    return joined;
}

std::string StringExtensions::ReplaceChar(std::string_view value, const CharReplacer& callback) {
    if (!callback || value.empty()) return std::string(value);
    std::u16string units = ToUtf16(value);
    // Runs from the end so that erasing a unit does not shift those still to be visited. The
    // callback therefore sees the units last to first, with the halves of a surrogate pair handed
    // over separately; an empty answer deletes the unit.
    for (size_t i = units.size(); i-- > 0;) {
        const std::optional<char16_t> answer = callback(units[i]);
        if (!answer) units.erase(i, 1);
        else if (*answer != units[i]) units[i] = *answer;
    }
    return ToUtf8(units);
}

}  // namespace util
