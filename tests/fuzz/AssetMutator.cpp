/*
 * Damages a text file in one to three random steps and describes each step in words. Every step
 * finds the numbers and quoted strings afresh, then swaps a number for an extreme one, copies one
 * string over another, overwrites a byte, duplicates a stretch or cuts one out. All choices come
 * from the caller's generator, so the same input and generator state repeat the same mutation with
 * the same standard library.
 */
#include "tests/fuzz/AssetMutator.h"

#include <cctype>
#include <vector>

namespace fuzz {

namespace {

// Numbers at the edges of what files, types and libraries hold.
const char* const kExtremes[] = {"2147483647", "-2147483648", "2147483648", "4294967296", "9223372036854775807",
                                 "18446744073709551616", "-9223372036854775809", "1e308", "-1e308", "1e400",
                                 "-1e400", "3.4e38", "3.5e38", "1e39", "1e-45", "1e-320", "-0", "0", "-1", "1e5",
                                 "100000", "1e9", "0.0001", "65535", "0.5", "-0.5"};

struct Span {
    size_t at;
    size_t length;
};

// Where the numbers and the quoted strings of the text are.
void Tokens(const std::string& text, std::vector<Span>& numbers, std::vector<Span>& strings) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // A backslash skips the character after it, so an escaped quote doesn't end the
            // string. That skip can carry `end` past the text, and a string may lack its closing
            // quote, so the length below is limited to what exists.
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            strings.push_back({i, std::min(end + 1, text.size()) - i});
            i = end + 1;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            // Takes any run of number characters without checking the grammar, so "1-2" is one
            // span. Digits inside strings aren't reached, because strings are consumed whole.
            size_t end = i + 1;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            numbers.push_back({i, end - i});
            i = end;
        } else {
            ++i;
        }
    }
}

// Gives a value from 0 to bound - 1. Zero is handled apart because bound - 1 would wrap around to
// the largest size_t.
size_t Below(std::mt19937_64& random, size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random);
}

}  // namespace

Mutation Mutate(const std::string& original, std::mt19937_64& random) {
    Mutation out{original, ""};
    std::string& text = out.text;
    const int count = 1 + static_cast<int>(Below(random, 3));
    for (int m = 0; m < count && !text.empty(); ++m) {
        std::vector<Span> numbers, strings;
        // Repeated for each step, since the previous one may have shifted every offset.
        Tokens(text, numbers, strings);
        const size_t kind = Below(random, 10);
        std::string step;
        // Half the draws aim at numbers and a fifth at strings. Without suitable tokens a draw
        // falls through, so a text with no numbers and fewer than two strings gets a byte change
        // instead.
        if (kind < 5 && !numbers.empty()) {
            const Span s = numbers[Below(random, numbers.size())];
            const std::string value = kExtremes[Below(random, std::size(kExtremes))];
            // Built before the replacement because it quotes the old text. Offsets refer to the
            // text as it stood at this step, not to the original.
            step = "number at " + std::to_string(s.at) + " '" + text.substr(s.at, s.length) + "' -> " + value;
            text.replace(s.at, s.length, value);
        } else if (kind < 7 && strings.size() > 1) {
            const Span to = strings[Below(random, strings.size())];
            const Span from = strings[Below(random, strings.size())];
            const std::string value = text.substr(from.at, from.length);
            step = "string at " + std::to_string(to.at) + " " + text.substr(to.at, to.length) + " -> " + value;
            text.replace(to.at, to.length, value);
        } else if (kind < 8) {
            const size_t at = Below(random, text.size());
            const char* const bytes = "{}[]\",:0123456789-.eEtrufalsn \\";
            // The bound must match the 31 characters above; a larger one could pick the
            // terminating zero or read past it.
            const char byte = bytes[Below(random, 31)];
            step = "byte at " + std::to_string(at) + " -> '" + std::string(1, byte) + "'";
            text[at] = byte;
        } else if (kind < 9) {
            const size_t at = Below(random, text.size());
            const size_t length = 1 + Below(random, std::min<size_t>(64, text.size() - at));
            // One more than the last index is allowed, so the copy can also be appended at the
            // end.
            const size_t to = Below(random, text.size() + 1);
            step = "copy of " + std::to_string(length) + " bytes from " + std::to_string(at) + " to " + std::to_string(to);
            text.insert(to, text.substr(at, length));
        } else {
            const size_t at = Below(random, text.size());
            // The text isn't empty and `at` is inside it, so at least one byte remains to cut. The
            // text may become empty, which ends the loop.
            const size_t length = 1 + Below(random, std::min<size_t>(16, text.size() - at));
            step = "cut " + std::to_string(length) + " bytes at " + std::to_string(at);
            text.erase(at, length);
        }
        out.description += (out.description.empty() ? "" : "; ") + step;
    }
    return out;
}

}  // namespace fuzz
