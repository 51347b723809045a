#pragma once
// Readable names for the cases of parametrised suites. GoogleTest takes only letters, digits and '_' in
// a case name and, without a name generator, numbers the cases and shows their bytes; so every
// INSTANTIATE_TEST_SUITE_P names its cases through these, from a `name` member (ByName) or from the
// case's values (Spelled).
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tests {
namespace detail {

// The word for a sign that can tell two values apart ("-1" and "1", "1.5" and "15").
inline const char* SignWord(char c) {
    switch (c) {
        case '-': return "minus";
        case '+': return "plus";
        case '.': return "dot";
        case ',': return "comma";
        case ':': return "colon";
        case ';': return "semicolon";
        case '#': return "hash";
        case '%': return "percent";
        case '\'': return "quote";
        case '"': return "dquote";
        case '\\': return "backslash";
        case '/': return "slash";
        case '(': return "lparen";
        case ')': return "rparen";
        case '[': return "lbracket";
        case ']': return "rbracket";
        case '{': return "lbrace";
        case '}': return "rbrace";
        case '<': return "lt";
        case '>': return "gt";
        case '|': return "bar";
        case '~': return "tilde";
        case '!': return "bang";
        case '?': return "question";
        case '*': return "star";
        case '=': return "equals";
        case '&': return "and";
        case '@': return "at";
        case '$': return "dollar";
        case '^': return "caret";
        case '`': return "backtick";
        case '\n': return "newline";
        case '\t': return "tab";
        default: return nullptr;
    }
}

// One character of UTF-8 text from `at`, which it moves past; a stray byte stands for itself.
inline char32_t NextCodePoint(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || at + length > text.size()) return text[at++] & 0xFF;
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (text[at + i] & 0x3F);
    at += length;
    return code;
}

// Runs of letters and digits are kept; other characters outside ASCII and control characters become
// "u" and their code in hex. ASCII signs become words when `spellSigns`, else they only separate, as
// spaces and '_' always do. The words are joined by '_'.
inline std::string Compose(std::string_view text, bool spellSigns) {
    std::vector<std::string> words;
    bool inWord = false;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum) {
            if (!inWord) words.emplace_back();
            words.back() += static_cast<char>(c);
            inWord = true;
            continue;
        }
        inWord = false;
        if (c == ' ' || c == '_') continue;
        const char* sign = c < 0x80 ? SignWord(static_cast<char>(c)) : nullptr;
        if (sign && !spellSigns) continue;
        if (sign) {
            words.emplace_back(sign);
        } else if (c >= 0x80 || c < 0x20 || c == 0x7F) {
            char code[16];
            std::snprintf(code, sizeof code, "u%04X", static_cast<unsigned>(c));
            words.emplace_back(code);
        }
    }
    if (words.empty()) return "empty";
    std::string name = words[0];
    for (size_t i = 1; i < words.size(); ++i) name += "_" + words[i];
    return name;
}

}  // namespace detail

// A case's description as a name: "scaled, no condition" is "scaled_no_condition"; "" is "empty".
inline std::string CaseName(std::string_view description) { return detail::Compose(description, false); }

// A value as a name, every sign spelled out so that different values keep different names:
// "-1.5" is "minus_1_dot_5", "#,##0" is "hash_comma_hash_hash_0", "가" is "uAC00".
inline std::string Spelled(std::string_view text) { return detail::Compose(text, true); }

// A number as a name: its shortest exact text, spelled ("1e+30" is "1e_plus_30", -0.0 is "minus_0").
template <class Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>)
std::string Spelled(Number value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Spelled(std::string_view(text, static_cast<size_t>(end - text)));
}

// Name generator for cases that carry a `name`: the 4th argument of INSTANTIATE_TEST_SUITE_P.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace tests
