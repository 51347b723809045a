/*
 * Converts text between UTF-8, UTF-16LE bytes and Base64. Encoding runs Utf8ToUtf16Le and then
 * ToBase64; decoding runs FromBase64 and then Utf16LeToUtf8. The two directions treat bad input
 * differently: broken characters are replaced and the conversion goes on, while malformed Base64
 * or an odd byte count fails the whole decode with nullopt. The functions share no state beyond
 * constants, so the order of calls does not matter.
 */
#include "shell/bootstrap/ExtensionMethod.h"

#include <array>
#include <cstdint>

namespace shell {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char32_t kReplacement = 0xFFFD;

// Gives the 6-bit value of a Base64 character, the inverse of kAlphabet, or -1 for a character
// outside it; '=' also gives -1, so FromBase64 handles padding before calling this.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes one code point at `i` and moves past it.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this sequence length; a smaller result is an overlong
    // form and is rejected at the end.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence would run past the end. Only the lead byte is skipped, so E2 82 at the end of
    // the text gives two replacements, one for each byte.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            // Moves past the lead byte only, so the byte that broke the sequence is read again as
            // a possible start of its own.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    // The length was well formed, so the whole sequence has been skipped and gives one
    // replacement: C0 80 (overlong zero) and ED A0 80 (surrogate D800) each become a single
    // U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Expects a valid code point, which its callers ensure by replacing surrogates first. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first, whatever the byte order of the machine.
void AppendUnit(std::string& out, uint16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

std::string ExtensionMethod::Utf8ToUtf16Le(const std::string& utf8) {
    std::string out;
    // An upper bound: no input byte yields more than two output bytes.
    out.reserve(utf8.size() * 2);
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Code points above FFFF are split into a surrogate pair. For U+1F600, v is F600,
            // giving the units D83D and DE00, written as 3D D8 00 DE.
            const char32_t v = cp - 0x10000;
            AppendUnit(out, static_cast<uint16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<uint16_t>(cp));
        }
    }
    return out;
}

std::optional<std::string> ExtensionMethod::Utf16LeToUtf8(const std::string& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    const auto unitAt = [&](size_t k) {
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes[k]) | (static_cast<unsigned char>(bytes[k + 1]) << 8));
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint16_t unit = unitAt(i);
        // A high surrogate needs a whole unit after it, hence the check up to i + 3. If that unit
        // is not a low surrogate, only the high one is replaced and the next pass decodes the
        // other unit by itself.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const uint16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (low - 0xDC00)));
                // Skips the low surrogate; the loop's own step skips the high one.
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    return out;
}

std::string ExtensionMethod::ToBase64(const std::string& bytes) {
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Absent bytes of the last group stay zero and '=' marks them. The single byte 41 gives
        // "QQ==", while the text "A", being 41 00 in UTF-16LE, gives "QQA=".
        uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<std::string> ExtensionMethod::FromBase64(const std::string& text) {
    // Whitespace is allowed between groups, as the platform's decoder allows it.
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') clean += c;
    // Counted after whitespace is dropped, so line breaks do not upset the grouping. Empty text
    // passes and decodes to an empty string, not to nullopt.
    if (clean.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < clean.size(); i += 4) {
        std::array<int, 4> v{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = clean[i + static_cast<size_t>(k)];
            if (c == '=') {
                // Padding only at the very end, at most two.
                if (i + 4 != clean.size() || k < 2) return std::nullopt;
                ++padding;
                v[static_cast<size_t>(k)] = 0;
            } else {
                // A letter after '=' is refused, so "QQ=A" fails here, while "Q===" already fails
                // on its second character.
                if (padding > 0) return std::nullopt;
                v[static_cast<size_t>(k)] = SextetOf(c);
                if (v[static_cast<size_t>(k)] < 0) return std::nullopt;
            }
        }
        const uint32_t chunk = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                               (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        out += static_cast<char>((chunk >> 16) & 0xFF);
        // Each '=' takes one byte off the group: "QQA=" gives two bytes and "QQ==" one.
        if (padding < 2) out += static_cast<char>((chunk >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(chunk & 0xFF);
    }
    return out;
}

std::string ExtensionMethod::EncodeToBase64(const std::string& txt) { return ToBase64(Utf8ToUtf16Le(txt)); }

// Fails for malformed Base64 and also for an odd number of bytes: "QQ==" is valid Base64 but holds
// one byte, which is no UTF-16 unit.
std::optional<std::string> ExtensionMethod::TryDecodeFromBase64(const std::string& base64) {
    auto bytes = FromBase64(base64);
    if (!bytes) return std::nullopt;
    return Utf16LeToUtf8(*bytes);
}

std::string ExtensionMethod::DecodeFromBase64(const std::string& base64) { return TryDecodeFromBase64(base64).value_or(""); }

}  // namespace shell
