/*
 * Turns a timeline CSV into typed rows and stops at the first line that breaks the format.
 * ReadTimeline opens the file and passes the stream to ParseTimeline, which checks the header,
 * then splits and converts line by line.
 */
#include "app/balance/TimelineCsv.h"

#include <charconv>
#include <fstream>

namespace balance {

namespace {
constexpr const char* kHeader = "time,event,name,money,progression";

// Empty fields are kept: "a,,b" gives three and an empty line gives one. Quotes have no special
// meaning, so a comma ends a field wherever it stands.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',') fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

template <class Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so "12x" would yield 12;
    // comparing the end pointer rejects such leftovers.
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}
}  // namespace

Timeline ParseTimeline(std::istream& in, const std::string& source) {
    Timeline timeline{source, {}};
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw TimelineError(source + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        // getline keeps the carriage return of Windows line ends, which would spoil the header
        // comparison and the last number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != kHeader) fail(std::string("expected the header '") + kHeader + "'");
            continue;
        }
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 5) fail("expected 5 fields, found " + std::to_string(fields.size()));
        TimelineRow row;
        row.event = fields[1];
        row.name = fields[2];
        if (!ParseNumber(fields[0], row.time) || row.time < 0.0) fail("bad time '" + fields[0] + "'");
        if (!ParseNumber(fields[3], row.money)) fail("bad money '" + fields[3] + "'");
        if (!ParseNumber(fields[4], row.progression)) fail("bad progression '" + fields[4] + "'");
        if (row.event.empty()) fail("empty event");
        // Equal times pass, so several events may share one moment.
        if (!timeline.rows.empty() && row.time < timeline.rows.back().time) fail("time goes backwards");
        timeline.rows.push_back(std::move(row));
    }
    if (number == 0) throw TimelineError(source + ": empty file, expected the header '" + kHeader + "'");
    return timeline;
}

Timeline ReadTimeline(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw TimelineError(file.string() + ": cannot be read");
    return ParseTimeline(in, file.string());
}

}  // namespace balance
