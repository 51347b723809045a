/*
 * Expands a composite pattern in one pass from left to right: literal text is copied, doubled
 * braces collapse to one, and each item is parsed into index, alignment and format before its
 * argument is rendered and padded. FormatArg::ToString sends the stored value to the formatter for
 * its kind. Pattern errors go through Fail, so the message quotes the whole pattern.
 */
#include "engine/core/Format.h"

#include <stdexcept>

namespace engine {
namespace {

// Limits as in .NET's composite formatting: they keep a typo from asking for a gigabyte of padding.
constexpr long kMaxIndex = 1000000;
constexpr long kMaxWidth = 1000000;

// Never returns, and the parser relies on that: the code after each call assumes the check has
// passed.
[[noreturn]] void Fail(std::string_view pattern, const std::string& what) {
    throw std::invalid_argument("Format pattern \"" + std::string(pattern) + "\": " + what);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Width of a UTF-8 text in characters, so that alignment pads Korean text as it pads ASCII.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx, so only the first byte of each character is
        // counted; a Korean syllable of three bytes adds 1.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

std::string FormatArg::ToString(std::string_view format) const {
    struct Visitor {
        std::string_view format;
        std::string operator()(long long v) const { return FormatInt(v, format); }
        std::string operator()(unsigned long long v) const { return FormatUInt(v, format); }
        std::string operator()(double v) const { return FormatNumber(v, format); }
        // Kept apart from the double overload: widened to double, 0.1f would print as
        // 0.10000000149011612 instead of 0.1.
        std::string operator()(float v) const { return FormatNumber(v, format); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(const Printer& print) const { return print(format); }
    };
    return std::visit(Visitor{format}, value_);
}

std::string Format(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    const size_t n = pattern.size();
    size_t i = 0;
    auto skipSpaces = [&]() {
        while (i < n && pattern[i] == ' ') ++i;
    };
    while (i < n) {
        char c = pattern[i];
        // An item consumes its own closing brace further down, so a '}' seen here is either half
        // of an escaped pair or a stray.
        if (c == '}') {
            if (i + 1 < n && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Fail(pattern, "unmatched '}' at position " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Remembered because i moves on while the item is parsed, and the error messages point at
        // its opening brace.
        const size_t itemStart = i++;
        if (i >= n || !IsDigit(pattern[i])) {
            Fail(pattern, "expected an argument index after '{' at position " + std::to_string(itemStart));
        }
        long index = 0;
        while (i < n && IsDigit(pattern[i])) {
            index = index * 10 + (pattern[i++] - '0');
            // Tested after every digit, so the value is still below the limit at the next
            // multiplication and cannot overflow a long.
            if (index >= kMaxIndex) Fail(pattern, "argument index too large at position " + std::to_string(itemStart));
        }
        // Spaces may follow the index, the comma and the width, but not the opening brace: "{0 ,
        // -5 }" is accepted and "{ 0}" is not.
        skipSpaces();
        long width = 0;
        bool leftAlign = false;
        if (i < n && pattern[i] == ',') {
            ++i;
            skipSpaces();
            if (i < n && pattern[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || !IsDigit(pattern[i])) {
                Fail(pattern, "expected an alignment width in the item at position " + std::to_string(itemStart));
            }
            while (i < n && IsDigit(pattern[i])) {
                width = width * 10 + (pattern[i++] - '0');
                if (width >= kMaxWidth) Fail(pattern, "alignment too large at position " + std::to_string(itemStart));
            }
            skipSpaces();
        }
        // Stays empty without a colon, which selects the default format. After a colon, spaces
        // count as part of the format.
        std::string_view itemFormat;
        if (i < n && pattern[i] == ':') {
            size_t formatStart = ++i;
            while (i < n && pattern[i] != '}') {
                if (pattern[i] == '{') {
                    Fail(pattern, "'{' inside the format of the item at position " + std::to_string(itemStart));
                }
                ++i;
            }
            itemFormat = pattern.substr(formatStart, i - formatStart);
        }
        // Must come before the next test, which reads pattern[i]; it catches a pattern that ends
        // anywhere after the index.
        if (i >= n) Fail(pattern, "unclosed '{' at position " + std::to_string(itemStart));
        if (pattern[i] != '}') {
            Fail(pattern, "unexpected '" + std::string(1, pattern[i]) + "' in the item at position " +
                              std::to_string(itemStart));
        }
        ++i;
        // Checked once the item's syntax has passed, so a malformed item is reported as such even
        // if its index is also too large.
        if (static_cast<size_t>(index) >= args.size()) {
            Fail(pattern, "argument index " + std::to_string(index) + " is out of range (" +
                              std::to_string(args.size()) + " argument" + (args.size() == 1 ? "" : "s") + ")");
        }

        std::string text;
        try {
            text = args[static_cast<size_t>(index)].ToString(itemFormat);
        } catch (const std::invalid_argument& error) {
            Fail(pattern, error.what());
        }
        size_t length = CharacterCount(text);
        // Compared before subtracting because size_t would wrap; text longer than the width is
        // kept whole. For "42", "{0,5}" puts three spaces before it and "{0,-5}" three after it.
        size_t padding = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        if (!leftAlign) out.append(padding, ' ');
        out += text;
        if (leftAlign) out.append(padding, ' ');
    }
    return out;
}

}  // namespace engine
